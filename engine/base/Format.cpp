/*
 * Expands numbered placeholders such as "{0:F2}" into text. FormatArgs walks the format once from
 * left to right, copies plain text, and hands each valid placeholder's specifier to
 * FormatArg::AppendTo, which appends to the same output string. Inserted text is not scanned
 * again, so braces inside an argument stay as they are.
 */
#include "engine/base/Format.h"

#include <cmath>
#include <cstdio>

#include "engine/base/ControlCharacters.h"
#include "engine/base/StandardLibrary.h"

namespace engine {

namespace {

// The sign is taken off first, so zeros go between it and the digits and it does not count towards
// the minimum: "-7" with 4 gives "-0007". Longer numbers are not cut.
void AppendPadded(std::string& out, std::string digits, size_t minDigits) {
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (negative) out += '-';
    if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// Empty text and text with a non-digit both give 0, so a bare "D" adds no padding.
size_t ParseCount(std::string_view s) {
    size_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

}  // namespace

std::string FloatToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Narrowed back to float, because 0.1f held as a double would otherwise print the extra digits
    // of its widened value. to_chars writes no terminator, hence the end pointer.
    auto result = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    return std::string(buf, result.ptr);
}

// A specifier that the argument's kind does not know falls through to the plain form; text and
// booleans ignore it altogether.
void FormatArg::AppendTo(std::string& out, std::string_view spec, bool escapeText) const {
    const bool zeros = !spec.empty() && spec.find_first_not_of('0') == std::string_view::npos;
    const char letter = spec.empty() ? '\0' : spec[0];
    switch (_kind) {
        case Kind::Text:
            if (escapeText)
                out += EscapeControlCharacters(_text);
            else
                out += _text;
            return;
        case Kind::Boolean:
            out += _int ? "True" : "False";
            return;
        case Kind::Integer:
        case Kind::Unsigned: {
            std::string digits = _kind == Kind::Integer ? std::to_string(_int) : std::to_string(_uint);
            if (zeros) {
                AppendPadded(out, digits, spec.size());
            } else if (letter == 'D' || letter == 'd') {
                AppendPadded(out, digits, ParseCount(spec.substr(1)));
            } else if (letter == 'F' || letter == 'f') {
                // The empty specifier writes the plain digits, and the decimals are then added as
                // zeros: 7 gives "7.00" for "F" and "7" for "F0". Large integers stay exact, as
                // they do not pass through a double.
                AppendTo(out, {});
                size_t decimals = spec.size() > 1 ? ParseCount(spec.substr(1)) : 2;
                if (decimals > 0) out += '.' + std::string(decimals, '0');
            } else {
                out += digits;
            }
            return;
        }
        case Kind::Floating: {
            if (letter == 'F' || letter == 'f') {
                size_t decimals = spec.size() > 1 ? ParseCount(spec.substr(1)) : 2;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), _float);
                out += buf;
            } else if (zeros) {
                char buf[64];
                // Rounds to a whole number before padding: 6.7 with "000" gives "007".
                std::snprintf(buf, sizeof buf, "%.0f", _float);
                AppendPadded(out, buf, spec.size());
            } else {
                out += FloatToString(_float);
            }
            return;
        }
    }
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args, bool escapeText) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            out += format.substr(i);
            break;
        }
        std::string_view inside = format.substr(i + 1, close - i - 1);
        std::string_view indexText = inside.substr(0, inside.find(':'));
        // Without a colon indexText is the whole of `inside`, so the sizes match and the specifier
        // is empty. "0:F2" splits into "0" and "F2".
        std::string_view spec = indexText.size() < inside.size() ? inside.substr(indexText.size() + 1) : "";
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // from_chars stops at the first non-digit, so the end pointer is checked too: "1x" is
        // refused and copied with its braces.
        if (ec != std::errc() || ptr != indexText.data() + indexText.size() || indexText.empty() ||
            index >= args.size()) {
            out += format.substr(i, close - i + 1);
        } else {
            args[index].AppendTo(out, spec, escapeText);
        }
        i = close;
    }
    return out;
}

}  // namespace engine
