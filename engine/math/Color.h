#pragma once
// Linear RGBA colour with float channels in 0..1.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // From 8-bit channels, e.g. FromBytes(255, 128, 0).
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr bool operator==(const Color&) const = default;

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color Clamped() const {
        return {std::clamp(r, 0.f, 1.f), std::clamp(g, 0.f, 1.f), std::clamp(b, 0.f, 1.f), std::clamp(a, 0.f, 1.f)};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return x + (y - x) * t;
    }
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
    // Perceived brightness (Rec. 601 weights), as a grayscale material uses.
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

    constexpr uint8_t R8() const { return ToByte(r); }
    constexpr uint8_t G8() const { return ToByte(g); }
    constexpr uint8_t B8() const { return ToByte(b); }
    constexpr uint8_t A8() const { return ToByte(a); }

    // "RRGGBB" or "RRGGBBAA", optionally with a leading '#', either letter case.
    // Anything else (wrong length, a non-hex digit) gives nullopt.
    static std::optional<Color> FromHex(std::string_view text);
    // Upper-case "RRGGBBAA" (or "RRGGBB" without alpha), no '#'; channels clamped.
    std::string ToHex(bool withAlpha = true) const;

private:
    static constexpr uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.0f + 0.5f); }
};

// Blend modes on the colour channels; alpha is multiplied in every mode so a
// transparent layer stays transparent.
constexpr Color Multiply(const Color& base, const Color& layer) {
    return base * layer;
}
constexpr Color Screen(const Color& base, const Color& layer) {
    return {1 - (1 - base.r) * (1 - layer.r), 1 - (1 - base.g) * (1 - layer.g), 1 - (1 - base.b) * (1 - layer.b),
            base.a * layer.a};
}
// Channels summed and clamped to 1.
constexpr Color Additive(const Color& base, const Color& layer) {
    return Color{base.r + layer.r, base.g + layer.g, base.b + layer.b, base.a * layer.a}.Clamped();
}
// Straight-alpha "over": layer drawn on top of base.
constexpr Color AlphaBlend(const Color& base, const Color& layer) {
    float outA = layer.a + base.a * (1 - layer.a);
    if (outA <= 0) return Color::Clear();
    auto mix = [&](float b, float l) { return (l * layer.a + b * base.a * (1 - layer.a)) / outA; };
    return {mix(base.r, layer.r), mix(base.g, layer.g), mix(base.b, layer.b), outA};
}

// Hue, saturation and value, each 0..1 (hue as a fraction of the colour wheel).
struct ColorHSV {
    float h = 0, s = 0, v = 0;
    constexpr bool operator==(const ColorHSV&) const = default;
};

// Alpha is ignored; grays have hue 0 and black also saturation 0.
ColorHSV RGBToHSV(const Color& rgb);
// Hue wraps (1.25 is 0.25); saturation and value are clamped to 0..1.
Color HSVToRGB(float h, float s, float v, float alpha = 1);
inline Color HSVToRGB(const ColorHSV& hsv, float alpha = 1) {
    return HSVToRGB(hsv.h, hsv.s, hsv.v, alpha);
}

}  // namespace engine
