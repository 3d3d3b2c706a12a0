/*
 * Two- and three-component float arithmetic, returned by value and usable at compile time except
 * where a square root or std::fabs is needed. Binary operators build new vectors, while the
 * compound ones change their own object and return it, so they chain. The free functions rest on
 * the members: a scalar on the left is forwarded to the member product, and the vector comparisons
 * call the float one per component.
 */
#pragma once
// Plain value vectors. Components are public; operations are what the game
// and the engine need, nothing more.
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Zero is not checked: dividing by 0 gives infinities or NaN, which then spread through later
    // arithmetic.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact per component; use ApproximatelyEqual for values that come out of arithmetic.
    constexpr bool operator==(const Vector2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    // Needs no square root: to test a length against r, compare this with r * r. (3, 4) gives 25
    // here and 5 from Length.
    constexpr float SqrLength() const { return x * x + y * y; }
    // A length up to 1e-6 gives the zero vector instead of a division by almost nothing, so
    // callers must accept a result that is not of unit length. (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    Vector2 Normalized() const {
        float l = Length();
        return l > 1e-6f ? Vector2{x / l, y / l} : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: between 0 and 10, t = 0.5 gives 5 and t = 1.5 overshoots to 15.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 fits where a Vector3 is expected, with z = 0; the way back is
    // explicit because it drops z.
    constexpr Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }

    constexpr Vector2 xy() const { return {x, y}; }
    constexpr explicit operator Vector2() const { return {x, y}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? Vector3{x / l, y / l, z / l} : Vector3{};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Approximate comparisons for tests and for "did it move" checks.
inline bool ApproximatelyEqual(float a, float b, float eps = 1e-5f) {
    // The tolerance is absolute and inclusive. Near 1000 neighbouring floats lie about 6e-5 apart,
    // so the default eps accepts only equal values there; pass a larger one for large coordinates.
    return std::fabs(a - b) <= eps;
}
// Each axis is tested alone, so points eps apart on both axes pass although their distance is
// about 1.41 * eps.
inline bool ApproximatelyEqual(Vector2 a, Vector2 b, float eps = 1e-5f) {
    return ApproximatelyEqual(a.x, b.x, eps) && ApproximatelyEqual(a.y, b.y, eps);
}
inline bool ApproximatelyEqual(Vector3 a, Vector3 b, float eps = 1e-5f) {
    return ApproximatelyEqual(a.x, b.x, eps) && ApproximatelyEqual(a.y, b.y, eps) && ApproximatelyEqual(a.z, b.z, eps);
}

}  // namespace engine
