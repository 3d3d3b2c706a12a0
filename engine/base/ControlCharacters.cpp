/*
 * Walks UTF-8 text one sequence at a time to find, test for or escape characters that do not show.
 * The three text functions share one loop: DecodeOne reads the sequence at the current position,
 * IsControlCharacter judges its code point, and the position moves on by the decoded length. They
 * differ on an ill-formed byte: it ends the search as a find, makes the only-controls test false,
 * or is escaped by itself.
 */
#include "engine/base/ControlCharacters.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

struct Decoded {
    char32_t code = 0;
    size_t length = 1;
    bool valid = false;
};

// One UTF-8 sequence at the start of `text` (not empty); overlong forms,
// surrogates and values past U+10FFFF are ill-formed.
Decoded DecodeOne(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return {};
    // The mask keeps the payload bits of the lead byte. For C2 85 the length is 2 and the mask
    // 0x1F, leaving 2; shifted by 6 and joined with 5 it gives U+0085.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length. A code below its entry is an overlong form, such as C0 80, which spells 0
    // in two bytes.
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length, true};
}

void AppendEscape(std::string& out, char32_t c) {
    char buffer[16];
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    // From 0x80 up the form with braces is used, so U+0085 cannot be mistaken for an ill-formed
    // byte 0x85, which is written with \x.
    if (c < 0x80)
        std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(c));
    else
        std::snprintf(buffer, sizeof buffer, "\\u{%04X}", static_cast<unsigned>(c));
    out += buffer;
}

}  // namespace

bool IsControlCharacter(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // C0, DEL, C1 (U+0085 next line among them)
    switch (c) {
        case 0x00AD:  // soft hyphen
        case 0x061C:  // Arabic letter mark
        case 0x180E:  // Mongolian vowel separator
        case 0xFEFF:  // zero-width no-break space
            return true;
        default:
            break;
    }
    return (c >= 0x200B && c <= 0x200F) ||  // zero-width space, joiners, LRM, RLM
           (c >= 0x2028 && c <= 0x202E) ||  // line and paragraph separators, embeddings and overrides
           (c >= 0x2060 && c <= 0x206F) ||  // word joiner, invisible operators, isolates, deprecated formats
           (c >= 0xFFF9 && c <= 0xFFFB);    // interlinear annotation
}

bool OnlyControlCharacters(std::string_view text) {
    // Without this the loop would not run and empty text would count as all controls.
    if (text.empty()) return false;
    for (size_t at = 0; at < text.size();) {
        const Decoded d = DecodeOne(text.substr(at));
        if (!d.valid || !IsControlCharacter(d.code)) return false;
        at += d.length;
    }
    return true;
}

std::optional<std::string> FindControlCharacter(std::string_view text) {
    char buffer[32];
    for (size_t at = 0; at < text.size();) {
        Decoded d = DecodeOne(text.substr(at));
        if (!d.valid) {
            // The cast to uint8_t comes first because char may be signed: 0xC3 would otherwise
            // widen to 0xFFFFFFC3.
            std::snprintf(buffer, sizeof buffer, "byte 0x%02X", static_cast<unsigned>(static_cast<uint8_t>(text[at])));
            return std::string(buffer);
        }
        if (IsControlCharacter(d.code)) {
            std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(d.code));
            return std::string(buffer);
        }
        at += d.length;
    }
    return std::nullopt;
}

std::string EscapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        Decoded d = DecodeOne(text.substr(at));
        if (!d.valid) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(text[at])));
            out += buffer;
            // Only one byte is skipped, so a good character after a broken lead byte survives: C3
            // 41 gives \xC3 and then A.
            at += 1;
            continue;
        }
        if (IsControlCharacter(d.code))
            AppendEscape(out, d.code);
        else
            out.append(text.substr(at, d.length));
        at += d.length;
    }
    return out;
}

}  // namespace engine
