#pragma once
// Nine-way placement inside a rectangle (text alignment, a layout group's child alignment).
namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0, 0.5 or 1 across (left to right) and down (top to bottom).
constexpr float AnchorFractionX(TextAnchor a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
constexpr float AnchorFractionY(TextAnchor a) {
    return static_cast<int>(a) / 3 * 0.5f;
}

}  // namespace engine::ui
