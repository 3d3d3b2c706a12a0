#pragma once
// Characters that change how text reads without being seen: C0 and C1
// controls (newlines included), DEL, line and paragraph separators, zero-width
// and other invisible format characters, and the bidirectional embeddings,
// overrides and isolates. Text that comes from data and reaches the log or
// another program is escaped or refused on them, so it cannot start a line of
// its own or reorder what a reader sees.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

bool IsControlCharacter(char32_t c);

// Whether `text` holds characters and every one is a control character: it
// would show nothing at all.
bool OnlyControlCharacters(std::string_view text);

// The first control character of `text` as "U+0085" (or an ill-formed UTF-8
// byte as "byte 0xC3"); nothing when there is none.
std::optional<std::string> FindControlCharacter(std::string_view text);

// `text` with every control character written as an escape ("\n", "\t",
// "\x1B", "\u{202E}") and every ill-formed UTF-8 byte as "\xNN".
std::string EscapeControlCharacters(std::string_view text);

}  // namespace engine
