/*
 * Converts colours to and from hex text and between RGB and HSV. The functions are independent and
 * keep no state. Text passes through 8-bit channels, so a round trip through hex keeps only 256
 * levels per channel, while the HSV conversions stay in float.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]);
        int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one byte: "80" gives 8 * 16 + 0 = 128.
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string Color::ToHex(bool withAlpha) const {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    uint8_t bytes[4] = {R8(), G8(), B8(), A8()};
    std::string out;
    size_t count = withAlpha ? 4 : 3;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(DIGITS[bytes[i] >> 4]);
        out.push_back(DIGITS[bytes[i] & 0xF]);
    }
    return out;
}

ColorHSV RGBToHSV(const Color& rgb) {
    float max = std::max({rgb.r, rgb.g, rgb.b});
    float min = std::min({rgb.r, rgb.g, rgb.b});
    float delta = max - min;
    ColorHSV out;
    out.v = max;
    out.s = max > 0 ? delta / max : 0.0f;
    // Grays leave here with hue 0, before delta is used as a divisor.
    if (delta <= 0) return out;
    float h;
    if (max == rgb.r) {
        h = (rgb.g - rgb.b) / delta;  // -1..1 around red
    } else if (max == rgb.g) {
        h = 2 + (rgb.b - rgb.r) / delta;
    } else {
        h = 4 + (rgb.r - rgb.g) / delta;
    }
    h /= 6;
    // Hues between magenta and red come out negative and wrap: (1, 0, 0.5) gives -0.5, then
    // -0.083, then 0.917.
    out.h = h < 0 ? h + 1 : h;
    return out;
}

Color HSVToRGB(float h, float s, float v, float alpha) {
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    // Subtracting the floor wraps negative hues as well: -0.25 becomes 0.75.
    h = std::isfinite(h) ? h - std::floor(h) : 0.0f;
    float sector = h * 6;
    // A tiny negative hue can round to exactly 1 after wrapping, making the sector 6; the
    // remainder brings it back to 0, which is red.
    int i = static_cast<int>(sector) % 6;
    float f = sector - std::floor(sector);
    // Within a sector p is the lowest channel, q falls from v to p and t rises from p to v. Hue
    // 1/12 at full saturation and value has f = 0.5, giving (1, 0.5, 0).
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        default:
            return {v, p, q, alpha};
    }
}

}  // namespace engine
