#pragma once
// 4x4 float matrix for object transforms.
//
// Storage is column-major: element (row, col) lives at m[col * 4 + row], so
// each column is four consecutive floats (the layout graphics back-ends
// upload). Vectors are columns and multiply on the right: a world matrix is
// parent * local, and (A * B).MultiplyPoint(p) applies B first, then A.
#include <optional>

#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};  // all zeros; use Identity() for a neutral transform

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr bool operator==(const Matrix4x4&) const = default;

    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    static constexpr Matrix4x4 Translate(Vector3 t) {
        Matrix4x4 r = Identity();
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static constexpr Matrix4x4 Scale(Vector3 s) {
        Matrix4x4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        r.m[15] = 1;
        return r;
    }
    // Counter-clockwise about +z (x towards y) for positive angles.
    static Matrix4x4 RotateZ(float degrees);
    // Translate(position) * RotateZ(rotationZ) * Scale(scale), built directly.
    static Matrix4x4 TRS(Vector3 position, float rotationZDegrees, Vector3 scale);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Matrix4x4& operator*=(const Matrix4x4& o) { return *this = *this * o; }

    // Full projective transform of a point (divides by w when it is not 1).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Point through the upper 3x4 only: the fast path for affine matrices.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction: the upper 3x3 only, translation ignored.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    float Determinant() const;
    // General 4x4 inverse; nullopt when the matrix is singular (e.g. a zero scale).
    std::optional<Matrix4x4> TryInverse() const;
    // As TryInverse, but a singular matrix gives the all-zero matrix, which maps
    // every point to the origin rather than producing infinities.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;

    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Lengths of the basis columns: exact for TRS products without shear.
    Vector3 GetLossyScale() const;
    // Angle of the x basis column about z, in degrees (-180..180].
    float GetRotationZ() const;
    constexpr bool IsIdentity() const { return *this == Identity(); }
};

bool ApproximatelyEqual(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f);

}  // namespace engine
