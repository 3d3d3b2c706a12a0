#pragma once
// Positional text formatting in the "{0} {1}" style the game's messages use.
//
//   Format("Level{0:0000}", 7)        -> "Level0007"
//   Format("[{0}] {1}", name, text)   -> "[core::App] text"
//   Format("{0:F2}", 1.5f)            -> "1.50"
//
// Supported specifiers after the colon: a run of zeros (minimum digits for
// integers, zero padded), "F"/"f" followed by the decimal count, "D"/"d"
// followed by a minimum digit count. "{{" and "}}" are literal braces. An index
// with no argument is kept as written, so a bad message never throws.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One formatted argument: either an integer, a floating value, or text.
class FormatArg {
public:
    enum class Kind { Integer, Unsigned, Floating, Text, Boolean };

    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>) FormatArg(T v)
        : _kind(Kind::Integer), _int(v) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>) FormatArg(T v)
        : _kind(Kind::Unsigned), _uint(v) {}
    template <class T>
    requires std::is_floating_point_v<T> FormatArg(T v) : _kind(Kind::Floating), _float(static_cast<double>(v)) {}
    FormatArg(bool v) : _kind(Kind::Boolean), _int(v ? 1 : 0) {}
    FormatArg(const char* v) : _kind(Kind::Text), _text(v ? v : "") {}
    FormatArg(std::string_view v) : _kind(Kind::Text), _text(v) {}
    FormatArg(const std::string& v) : _kind(Kind::Text), _text(v) {}
    template <class E>
    requires std::is_enum_v<E> FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}

    // `escapeText`: text arguments have their control characters escaped (for the log).
    void AppendTo(std::string& out, std::string_view spec, bool escapeText = false) const;

private:
    Kind _kind;
    int64_t _int = 0;
    uint64_t _uint = 0;
    double _float = 0;
    std::string_view _text;
};

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args, bool escapeText = false);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(format, list);
    }
}

// Shortest text that reads back as the same float ("0.1", "2", "1e-07").
std::string FloatToString(double value);

}  // namespace engine
