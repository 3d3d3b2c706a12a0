/*
 * Checks a setting's text against a fixed length and a set of allowed characters, and words the
 * complaint when it does not fit. Each form pairs a length with a character test and a description
 * of it, which Describe puts into the message.
 */
#include "utils/TextForm.h"

#include <algorithm>

namespace utils {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsUrlSafeBase64(char c) {
    return IsLetterOrDigit(c) || c == '-' || c == '_';
}
bool IsLowercaseHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

}  // namespace

const TextForm TextForm::URL_SAFE_BASE64_86{86, "URL-safe base64 characters (letters, digits, - and _)",
                                            &IsUrlSafeBase64};
const TextForm TextForm::LOWERCASE_HEX_16{16, "lowercase hexadecimal digits", &IsLowercaseHex};
const TextForm TextForm::LETTERS_AND_DIGITS_22{22, "letters and digits", &IsLetterOrDigit};
const TextForm TextForm::DIGITS_10{10, "decimal digits", &IsDigit};

bool TextForm::Matches(std::string_view text) const {
    // The length counts bytes and is needed for empty text too, which all_of alone would accept.
    return text.size() == length && std::all_of(text.begin(), text.end(), allows);
}

std::string TextForm::Describe() const {
    return std::to_string(length) + " " + alphabet;
}

std::optional<std::string> TextForm::Problem(std::string_view setting, std::string_view value) const {
    if (Matches(value)) return std::nullopt;
    // The message names the setting but leaves its value out, as in "key is not 10 decimal
    // digits".
    return std::string(setting) + (value.empty() ? " is empty; it must be " : " is not ") + Describe();
}

}  // namespace utils
