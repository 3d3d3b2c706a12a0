#pragma once
#include <utility>

namespace utils {

// Two values set together, each readable and writable.
template <class TFirst, class TSecond>
struct Pair {
    Pair() = default;
    Pair(TFirst first, TSecond second) : First(std::move(first)), Second(std::move(second)) {}

    TFirst First{};
    TSecond Second{};
};

}  // namespace utils
