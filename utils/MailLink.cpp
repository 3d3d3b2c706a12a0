/*
 * Builds the link by joining AddressPart and Query, which encode their texts byte by byte. The
 * separators are written raw only by these methods, so the same characters inside a text cannot be
 * taken for them.
 */
#include "utils/MailLink.h"

namespace utils {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// What RFC 6068 lets stand in an address besides the unreserved characters; "?", "#", "%", "&" and "="
// are not among them.
bool IsAddressDelimiter(unsigned char c) {
    return c == '!' || c == '$' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' ||
           c == ':' || c == '@';
}

void AppendEncoded(std::string& out, unsigned char c) {
    constexpr const char* HEX = "0123456789ABCDEF";
    // The high four bits come first: "[" is 0x5B and becomes "%5B".
    out += '%';
    out += HEX[c >> 4];
    out += HEX[c & 0xF];
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(SPACE);
    // Text of white space alone gives an empty view; past this check the search for the last
    // character must succeed.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

}  // namespace

std::string MailLink::EncodeText(std::string_view text) {
    std::string out;
    // Three characters per byte is enough for all but a lone CR or LF, which takes six; the string
    // can still grow.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a UTF-8 byte above 0x7F could be negative as a char and index outside
        // HEX.
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            // Skips the LF of a CR LF pair so that it counts as one break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "%0D%0A";
        } else if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            AppendEncoded(out, c);
        }
    }
    return out;
}

std::string MailLink::AddressPart(std::string_view address) {
    std::string out = "mailto:";
    // Only the ends are trimmed; a space inside the address becomes "%20".
    for (char byte : Trimmed(address)) {
        auto c = static_cast<unsigned char>(byte);
        if (IsUnreserved(c) || IsAddressDelimiter(c))
            out += byte;
        else
            AppendEncoded(out, c);
    }
    return out;
}

std::string MailLink::Query(std::string_view subject, std::string_view body) {
    return "?subject=" + EncodeText(subject) + "&body=" + EncodeText(body);
}

std::string MailLink::Build(std::string_view address, std::string_view subject, std::string_view body) {
    return AddressPart(address) + Query(subject, body);
}

}  // namespace utils
