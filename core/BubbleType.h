#pragma once
#include <cstdint>

namespace core {

// Which bubble template a bubble record uses, and its default animations.
enum class BubbleType : int32_t {
    Speech = 0,
    Thoughts = 1,
    Action = 2,
};

}  // namespace core
