#pragma once
// The C++20 standard library as the engine uses it, on every library it is
// built with. The web build's libc++ (13) has coroutines only under
// std::experimental and lacks std::bit_cast and the floating-point
// std::to_chars; this header gives them their standard names there, so the
// code that uses them reads the same everywhere. Include it instead of
// <coroutine>, <bit> and <charconv>.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <experimental/coroutine>

namespace std {

using experimental::coroutine_handle;
using experimental::coroutine_traits;
using experimental::noop_coroutine;
using experimental::noop_coroutine_handle;
using experimental::suspend_always;
using experimental::suspend_never;

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) To
    bit_cast(const From& from)
noexcept {
    To to;
    memcpy(&to, &from, sizeof(To));
    return to;
}
#endif

// The shortest text that reads back as the same float, fixed or scientific
// (whichever is shorter, fixed on a tie), as the standard's to_chars writes it.
inline to_chars_result to_chars(char* first, char* last, float value) {
    char digits[32];
    int precision = 1;
    for (; precision < 9; ++precision) {
        snprintf(digits, sizeof digits, "%.*e", precision - 1, static_cast<double>(value));
        if (strtof(digits, nullptr) == value) break;
    }
    snprintf(digits, sizeof digits, "%.*e", precision - 1, static_cast<double>(value));
    // digits: [-]d[.ddd]e[+-]xx
    const char* p = digits;
    const bool negative = *p == '-';
    if (negative) ++p;
    char mantissa[16];
    int count = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa[count++] = *p;
    const int exponent = atoi(p + 1);
    char scientific[32], fixed[64];
    int s = 0, f = 0;
    if (negative) scientific[s++] = fixed[f++] = '-';
    scientific[s++] = mantissa[0];
    if (count > 1) {
        scientific[s++] = '.';
        for (int i = 1; i < count; ++i) scientific[s++] = mantissa[i];
    }
    s += snprintf(scientific + s, sizeof scientific - s, "e%c%02d", exponent < 0 ? '-' : '+', abs(exponent));
    if (value == 0) {
        fixed[f++] = '0';
    } else if (exponent >= 0) {
        for (int i = 0; i <= (exponent > count - 1 ? exponent : count - 1); ++i) {
            if (i == exponent + 1) fixed[f++] = '.';
            fixed[f++] = i < count ? mantissa[i] : '0';
        }
    } else {
        fixed[f++] = '0';
        fixed[f++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) fixed[f++] = '0';
        for (int i = 0; i < count; ++i) fixed[f++] = mantissa[i];
    }
    const char* text = f <= s ? fixed : scientific;
    const int length = f <= s ? f : s;
    if (last - first < length) return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}

}  // namespace std
#endif
