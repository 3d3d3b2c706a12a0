/*
 * Builds, multiplies, inverts and takes apart 4x4 transforms. Elements are stored column by
 * column, m[col * 4 + row], and points are column vectors, so translation sits in m[12] to m[14].
 * Determinant and TryInverse share one cofactor routine, and Inverse wraps TryInverse. The
 * operations return new values and leave their operands unchanged.
 */
#include "engine/math/Matrix.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Matrix4x4 Matrix4x4::RotateZ(float degrees) {
    return TRS(Vector3::Zero(), degrees, Vector3::One());
}

// Scales first, then turns about Z, then translates. With scale (2, 3) and 90 degrees, the point
// (1, 0) goes to (0, 2) before the position is added. Elements not assigned here keep their
// default-constructed value, and the result depends on those being zero.
Matrix4x4 Matrix4x4::TRS(Vector3 position, float rotationZDegrees, Vector3 scale) {
    float rad = rotationZDegrees * Mathf::Deg2Rad;
    float c = std::cos(rad);
    float s = std::sin(rad);
    Matrix4x4 r;
    r.m[0] = c * scale.x;
    r.m[1] = s * scale.x;
    r.m[4] = -s * scale.y;
    r.m[5] = c * scale.y;
    r.m[10] = scale.z;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    r.m[15] = 1;
    return r;
}

// Each result element is a row of this matrix times a column of the other. With column vectors, a
// * b therefore applies b first and a second. The separate result lets both operands be the same
// matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r.m[col * 4 + row] = m[row] * o.m[col * 4] + m[4 + row] * o.m[col * 4 + 1] + m[8 + row] * o.m[col * 4 + 2] +
                                 m[12 + row] * o.m[col * 4 + 3];
        }
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector3 r = MultiplyPoint3x4(p);
    // This is the bottom row applied to (x, y, z, 1). It is 1 for affine matrices, where dividing
    // would change nothing, and a w of 0 is left undivided to avoid infinities.
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w != 1.0f && w != 0.0f) r = r / w;
    return r;
}

namespace {

// Cofactors of a 4x4 matrix, computed in double so that large translations
// combined with small scales keep their precision. The expansion does not
// depend on the storage order: the inverse of the transpose is the transpose
// of the inverse.
struct Cofactors {
    // Already laid out as the transposed cofactors, so c[i] / det is element i of the inverse. For
    // a diagonal of 2, 4, 5, 1, c[0] is 20 and det is 40, giving 0.5.
    double c[16];
    double det;
};

Cofactors ComputeCofactors(const float* f) {
    double a[16];
    // Widen before multiplying: products of the float elements would be rounded to float first.
    for (int i = 0; i < 16; ++i) a[i] = f[i];
    Cofactors r{};
    double* inv = r.c;
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first four stored elements, reusing cofactors from above, so it must
    // follow them.
    r.det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    return r;
}

}  // namespace

// Narrowing to float can turn a small determinant into 0 although an inverse exists: a uniform
// scale of 1e-16 has determinant 1e-48. Use TryInverse to find out whether a matrix can be
// inverted.
float Matrix4x4::Determinant() const {
    return static_cast<float>(ComputeCofactors(m).det);
}

std::optional<Matrix4x4> Matrix4x4::TryInverse() const {
    Cofactors cf = ComputeCofactors(m);
    double invDet = 1.0 / cf.det;
    // The finite test also rejects a NaN determinant and one so small that its reciprocal
    // overflows.
    if (cf.det == 0.0 || !std::isfinite(invDet)) return std::nullopt;
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) {
        double v = cf.c[i] * invDet;
        // An infinite input element can give an infinite determinant, whose reciprocal 0 passes
        // the test above. Infinity times 0 is NaN, which is caught here.
        if (!std::isfinite(v)) return std::nullopt;
        r.m[i] = static_cast<float>(v);
    }
    return r;
}

// A matrix without an inverse yields a default-constructed one, with no sign of failure. Callers
// that need to know must use TryInverse.
Matrix4x4 Matrix4x4::Inverse() const {
    return TryInverse().value_or(Matrix4x4{});
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
    }
    return r;
}

// Takes the lengths of the first three columns, so signs are lost: a scale of -2 reads back as 2.
Vector3 Matrix4x4::GetLossyScale() const {
    return {Vector3{m[0], m[1], m[2]}.Length(), Vector3{m[4], m[5], m[6]}.Length(),
            Vector3{m[8], m[9], m[10]}.Length()};
}

// Reads the direction of the transformed x axis. A positive x scale cancels out in the ratio, but
// a negative one shifts the angle by half a turn.
float Matrix4x4::GetRotationZ() const {
    return std::atan2(m[1], m[0]) * Mathf::Rad2Deg;
}

// One tolerance serves all sixteen elements, so eps has to suit translations as well as rotation
// and scale terms.
bool ApproximatelyEqual(const Matrix4x4& a, const Matrix4x4& b, float eps) {
    for (int i = 0; i < 16; ++i) {
        if (!ApproximatelyEqual(a.m[i], b.m[i], eps)) return false;
    }
    return true;
}

}  // namespace engine
