/*
 * Converts between UTF-8 bytes and code points, and sorts code points by range tests. Next walks a
 * string through an offset the caller keeps; it moves forward whenever it returns true, so a loop
 * over it ends even on broken input. Append does the reverse.
 */
#include "engine/base/Utf8.h"

namespace engine::utf8 {

bool Next(std::string_view text, size_t& offset, char32_t& codePoint) {
    if (offset >= text.size()) return false;
    const auto lead = static_cast<unsigned char>(text[offset]);
    // The top bits of the lead byte give the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // stray continuation byte gets 0 and is invalid.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && offset + static_cast<size_t>(length) <= text.size();
    for (int i = 1; valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[offset + static_cast<size_t>(i)]);
        if ((next >> 6) != 0x2) valid = false;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Four bytes can hold more than the Unicode maximum, and surrogates are not characters.
    if (!valid || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        codePoint = 0xFFFD;
        // Skipping one byte, not the claimed length, keeps what follows: E2 41 gives U+FFFD, then
        // 'A'.
        offset += 1;
        return true;
    }
    codePoint = value;
    offset += static_cast<size_t>(length);
    return true;
}

// The value is not checked, so c must be a valid code point. U+00E9 becomes C3 A9.
void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Covers the joiner itself but not the character after it, which callers must handle if they need
// it.
bool AttachesToPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) ||  // combining diacritical marks
           (c >= 0x0483 && c <= 0x0489) ||  // Cyrillic combining marks
           (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           c == 0x200D ||                                                   // zero-width joiner
           (c >= 0xFE00 && c <= 0xFE0F) ||                                  // variation selectors
           (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF);  // skin tones
}

// The multiplication and division signs sit among the Latin-1 letters and are left out. Digits and
// unlisted scripts give false.
bool BreaksWithHyphen(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) ||  // Latin-1 letters, Latin Extended
           (c >= 0x0370 && c <= 0x03FF) ||                                // Greek
           (c >= 0x0400 && c <= 0x052F) ||                                // Cyrillic
           (c >= 0x0531 && c <= 0x058F) ||                                // Armenian
           (c >= 0x10A0 && c <= 0x10FF) ||                                // Georgian
           (c >= 0x1E00 && c <= 0x1FFF);                                  // Latin and Greek extended
}

}  // namespace engine::utf8
