#pragma once
// UTF-8 text walked by code point, and the few facts about characters that
// text layout needs: which ones attach to the one before them, and which
// scripts break a word with a hyphen.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Reads the code point at `offset` and moves `offset` past it. A malformed
// sequence reads as U+FFFD and moves one byte. False at the end of the text.
bool Next(std::string_view text, size_t& offset, char32_t& codePoint);
// Appends a code point in UTF-8.
void Append(std::string& out, char32_t codePoint);
// Marks, joiners and variation selectors: they belong with the character
// before them and never start a line or a run of another face.
bool AttachesToPrevious(char32_t codePoint);
// Letters of the alphabetic scripts (Latin, Greek, Cyrillic, Armenian,
// Georgian) that take a hyphen when a word is broken; the ideographic and
// South-East Asian scripts break between characters without one.
bool BreaksWithHyphen(char32_t codePoint);

}  // namespace engine::utf8
