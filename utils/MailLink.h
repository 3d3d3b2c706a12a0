#pragma once
// A "mailto:" link with a subject and a body (RFC 6068) that the mail program
// opens as a new message. Whatever the texts hold, the link has exactly one
// recipient part, one subject and one body:
//
//   MailLink::Build(" team@fabula.game ", "Fabula [v.1.0]", "Hi &cc=x\n")
//     == "mailto:team@fabula.game?subject=Fabula%20%5Bv.1.0%5D&body=Hi%20%26cc%3Dx%0D%0A"
//
// The address is trimmed of white space, and its characters that would end
// the recipient part ("?", "#", "%", "&", "=", spaces ...) are percent-encoded.
// Subject and body are percent-encoded as UTF-8 except for the unreserved
// characters (letters, digits, "-", ".", "_", "~"): a space is "%20", never
// "+", and "&", "?", "#", "%", "=" and "+" are encoded, so a text cannot add
// a header or a parameter. Line breaks (LF, CR or CR LF) become "%0D%0A",
// the line break of a mail.
#include <string>
#include <string_view>

namespace utils {

class MailLink {
public:
    static std::string Build(std::string_view address, std::string_view subject, std::string_view body);
    // "mailto:" and the encoded, trimmed address.
    static std::string AddressPart(std::string_view address);
    // "?subject=...&body=...".
    static std::string Query(std::string_view subject, std::string_view body);
    // The UTF-8 bytes percent-encoded, unreserved characters kept, line breaks as CR LF.
    static std::string EncodeText(std::string_view text);
};

}  // namespace utils
