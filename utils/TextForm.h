#pragma once
// The form a configuration value must have: an exact number of characters,
// each from one alphabet. Checks describe what is wrong without ever quoting
// the value, since the values checked are keys and account ids.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace utils {

struct TextForm {
    size_t length;
    const char* alphabet;  // how the message names the characters
    bool (*allows)(char);

    bool Matches(std::string_view text) const;
    // "86 URL-safe base64 characters (letters, digits, - and _)"
    std::string Describe() const;
    // Null when `value` has the form, else "<setting> is not <description>".
    std::optional<std::string> Problem(std::string_view setting, std::string_view value) const;

    static const TextForm URL_SAFE_BASE64_86;
    static const TextForm LOWERCASE_HEX_16;
    static const TextForm LETTERS_AND_DIGITS_22;
    static const TextForm DIGITS_10;
};

}  // namespace utils
