#include "engine/skeleton/Bone.h"

#include <cmath>
#include <numbers>

namespace engine::skeleton {

namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;

// A 2x2 matrix by columns: (a, c) and (b, d).
struct Linear2 {
    float a, b, c, d;
    Linear2 operator*(const Linear2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
    }
    float Determinant() const { return a * d - b * c; }
};

float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

void Bone::UpdateWorldTransform(float rootX, float rootY, float rootScaleX, float rootScaleY) {
    // The local axes: x at rotation + shearX, y at rotation + 90 + shearY,
    // stretched by the two scales.
    float rx = (_local.rotation + _local.shearX) * DEG_TO_RAD;
    float cosX = std::cos(rx), sinX = std::sin(rx), cosY, sinY;
    if (_local.shearY == _local.shearX) {
        // Unsheared (the usual bone): the y axis is the x axis turned a quarter.
        cosY = -sinX;
        sinY = cosX;
    } else {
        float ry = (_local.rotation + 90.0f + _local.shearY) * DEG_TO_RAD;
        cosY = std::cos(ry);
        sinY = std::sin(ry);
    }
    Linear2 local{cosX * _local.scaleX, cosY * _local.scaleY, sinX * _local.scaleX, sinY * _local.scaleY};
    Linear2 root{rootScaleX, 0, 0, rootScaleY};

    if (!_parent) {
        Linear2 world = root * local;
        _a = world.a, _b = world.b, _c = world.c, _d = world.d;
        _worldX = _local.x * rootScaleX + rootX;
        _worldY = _local.y * rootScaleY + rootY;
        return;
    }

    const Bone& p = *_parent;
    Linear2 parent{p._a, p._b, p._c, p._d};
    _worldX = p._a * _local.x + p._b * _local.y + p._worldX;
    _worldY = p._c * _local.x + p._d * _local.y + p._worldY;

    // The position always follows the parent; the axes take on only the parts
    // of the parent's transform the mode allows. The skeleton's own scale and
    // flip are kept in every mode so a flipped skeleton stays flipped.
    Linear2 inherited = parent;
    switch (_data->inherit) {
        case Inherit::Normal:
            break;
        case Inherit::OnlyTranslation:
            inherited = root;
            break;
        case Inherit::NoRotationOrReflection: {
            float sx = std::sqrt(parent.a * parent.a + parent.c * parent.c);
            float sy = std::sqrt(parent.b * parent.b + parent.d * parent.d);
            inherited = {sx * Sign(rootScaleX), 0, 0, sy * Sign(rootScaleY)};
            break;
        }
        case Inherit::NoScale:
        case Inherit::NoScaleOrReflection: {
            float sx = std::sqrt(parent.a * parent.a + parent.c * parent.c);
            float sy = std::sqrt(parent.b * parent.b + parent.d * parent.d);
            float ax = std::fabs(rootScaleX), ay = std::fabs(rootScaleY);
            inherited = {sx > 1e-6f ? parent.a / sx * ax : ax, sy > 1e-6f ? parent.b / sy * ay : 0,
                         sx > 1e-6f ? parent.c / sx * ax : 0, sy > 1e-6f ? parent.d / sy * ay : ay};
            if (_data->inherit == Inherit::NoScaleOrReflection &&
                inherited.Determinant() * Sign(rootScaleX * rootScaleY) < 0) {
                inherited.b = -inherited.b;
                inherited.d = -inherited.d;
            }
            break;
        }
    }
    Linear2 world = inherited * local;
    _a = world.a, _b = world.b, _c = world.c, _d = world.d;
}

float Bone::WorldRotation() const {
    return std::atan2(_c, _a) * RAD_TO_DEG;
}
float Bone::WorldScaleX() const {
    return std::sqrt(_a * _a + _c * _c);
}
float Bone::WorldScaleY() const {
    return std::sqrt(_b * _b + _d * _d);
}

Vector2 Bone::WorldToLocal(Vector2 world) const {
    float det = _a * _d - _b * _c;
    if (std::fabs(det) < 1e-12f) return {};
    float x = world.x - _worldX, y = world.y - _worldY;
    return {(x * _d - y * _b) / det, (y * _a - x * _c) / det};
}

}  // namespace engine::skeleton
