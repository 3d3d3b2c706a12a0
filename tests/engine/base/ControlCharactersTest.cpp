/*
 * Checks how text is made fit to show on one line: control and invisible characters, and bytes
 * that are not valid UTF-8, become visible escapes while other text, Cyrillic included, passes
 * unchanged. Tables of cases drive the escaping functions directly; the log tests then capture
 * entries to see the same escapes applied to messages.
 */
#include "engine/base/ControlCharacters.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct EscapeCase {
    std::string text;
    std::string escaped;
    // Names just the first offender: "\r\t" gives U+000D, though both characters are escaped.
    std::string found;  // FindControlCharacter, empty when none
};

TEST(ControlCharacters, EscapesWhatReadsDifferentlyThanItLooksAndKeepsTheRest) {
    const EscapeCase cases[] = {
        {"plain text", "plain text", ""},
        {"Привет, мир", "Привет, мир", ""},
        {"a\nb", "a\\nb", "U+000A"},
        {"\r\t", "\\r\\t", "U+000D"},
        {"\x1b[31mred", "\\x1B[31mred", "U+001B"},
        {std::string("nul\0!", 5), "nul\\x00!", "U+0000"},
        {"del\x7f", "del\\x7F", "U+007F"},
        {"next\xC2\x85line", "next\\u{0085}line", "U+0085"},
        {"\xE2\x80\xAEtxt.exe", "\\u{202E}txt.exe", "U+202E"},
        {"\xE2\x81\xA6iso\xE2\x81\xA9", "\\u{2066}iso\\u{2069}", "U+2066"},
        {"line\xE2\x80\xA8sep", "line\\u{2028}sep", "U+2028"},
        {"zero\xE2\x80\x8Bwidth", "zero\\u{200B}width", "U+200B"},
        {"cut \xC3", "cut \\xC3", "byte 0xC3"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF", "byte 0xC0"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80", "byte 0xED"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(FindControlCharacter(c.text).value_or(""), c.found) << c.escaped;
    }
}

// True needs at least one character and no visible one, so empty text is false.
TEST(ControlCharacters, ATextOfControlCharactersOnlyShowsNothing) {
    const struct {
        std::string text;
        bool nothing;
    } cases[] = {
        {"\xE2\x80\x8B", true},                        // a zero-width space
        {"\xE2\x80\xAE\xE2\x81\xA6\n\xC2\xAD", true},  // an override, an isolate, a line break, a soft hyphen
        {"", false},                                   // no text at all
        {" ", false},                                  // a space is the table's blank
        {"\xE2\x80\x8Bok", false},
        {"\xC3", false},  // an ill-formed byte is no control character
    };
    // The failure message prints the text escaped, since these cases would otherwise look blank.
    for (const auto& c : cases) EXPECT_EQ(OnlyControlCharacters(c.text), c.nothing) << EscapeControlCharacters(c.text);
}

TEST(LogEscaping, AMessageHandedOverWholeStaysOnOneLine) {
    ScopedLogCapture log;
    Log::Warning(std::string("key 'a\n[E] forged'"));
    // Asserted, not expected: reading entry 0 of an empty list would be undefined.
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].message, "key 'a\\n[E] forged'");
}

// The break after "Usage:" belongs to the format and stays; the one inside argument {0} turns into
// a backslash and "n".
TEST(LogEscaping, AFormatKeepsItsOwnLineBreaksAndEscapesItsArguments) {
    ScopedLogCapture log;
    Log::Info("Usage:\n  {0} ({1})", std::string("run\n[E] forged"), 3);
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].message, "Usage:\n  run\\n[E] forged (3)");
}

}  // namespace
}  // namespace engine
