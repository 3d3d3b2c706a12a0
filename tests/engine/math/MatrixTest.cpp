/*
 * Checks the 4x4 matrix against hand-worked points and against its own identities, such as a
 * product with the inverse giving the identity. Matrices act on column vectors, so in a product
 * the right factor is applied first; TRS, parent times local and the storage order all rest on
 * that. A shared table of transforms feeds the composition and inverse tests, the latter with each
 * pair of rows.
 */
#include "engine/math/Matrix.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The rotation is in degrees about z, counter-clockwise when positive.
struct TrsCase {
    Vector3 position;
    float rotation;
    Vector3 scale;
};

// The rows mix mirrored, tiny and large scales. None may have a zero scale, because the inverse
// test needs each product to be invertible.
const TrsCase TRS_CASES[] = {
    {{0, 0, 0}, 0, {1, 1, 1}},
    {{3, -2, 1}, 30, {2, 0.5f, 1}},
    {{-100, 250, 0}, -135, {-1, 3, 2}},
    {{0.25f, 0.5f, -4}, 90, {0.01f, 40, 1}},
};

TEST(MatrixTest, TrsEqualsTheProductOfItsParts) {
    for (const TrsCase& c : TRS_CASES) {
        Matrix4x4 expected =
            Matrix4x4::Translate(c.position) * Matrix4x4::RotateZ(c.rotation) * Matrix4x4::Scale(c.scale);
        EXPECT_TRUE(ApproximatelyEqual(Matrix4x4::TRS(c.position, c.rotation, c.scale), expected, 1e-4f));
    }
}

TEST(MatrixTest, MultiplyPointScalesThenRotatesThenTranslates) {
    Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, 90, {2, 3, 1});
    // (1, 1) scaled to (2, 3), turned a quarter counter-clockwise to (-3, 2), then moved.
    EXPECT_TRUE(ApproximatelyEqual(m.MultiplyPoint({1, 1, 0}), Vector3{7, 22, 0}));
    EXPECT_TRUE(ApproximatelyEqual(m.MultiplyPoint3x4({1, 1, 0}), Vector3{7, 22, 0}));
    // A vector is a direction, so it is scaled and turned but not moved.
    EXPECT_TRUE(ApproximatelyEqual(m.MultiplyVector({1, 1, 0}), Vector3{-3, 2, 0}));
}

TEST(MatrixTest, ParentTimesLocalAppliesLocalFirst) {
    Matrix4x4 parent = Matrix4x4::TRS({5, 0, 0}, 0, {2, 2, 1});
    Matrix4x4 local = Matrix4x4::TRS({1, 0, 0}, 0, {1, 1, 1});
    // The local matrix takes the origin to x = 1, then the parent gives 1 * 2 + 5 = 7; the other
    // order would give 6.
    EXPECT_TRUE(ApproximatelyEqual((parent * local).MultiplyPoint({0, 0, 0}), Vector3{7, 0, 0}));
}

TEST(MatrixTest, InverseUndoesTrsProductsWithNonUniformScale) {
    for (const TrsCase& a : TRS_CASES) {
        for (const TrsCase& b : TRS_CASES) {
            // Turning between two uneven scales produces shear, so the product is in general no
            // TRS and can't be inverted by taking it apart.
            Matrix4x4 world =
                Matrix4x4::TRS(a.position, a.rotation, a.scale) * Matrix4x4::TRS(b.position, b.rotation, b.scale);
            Matrix4x4 inverse = world.Inverse();
            EXPECT_TRUE(ApproximatelyEqual(world * inverse, Matrix4x4::Identity(), 1e-3f));
            EXPECT_TRUE(ApproximatelyEqual(inverse * world, Matrix4x4::Identity(), 1e-3f));
            Vector3 p{1.5f, -2, 0.5f};
            EXPECT_TRUE(ApproximatelyEqual(inverse.MultiplyPoint(world.MultiplyPoint(p)), p, 1e-3f));
        }
    }
}

TEST(MatrixTest, InverseOfAGeneralMatrix) {
    Matrix4x4 m;
    // In column-major order the bottom row is 0, 1, 0, 2, so an inverse that assumes 0, 0, 0, 1
    // there fails.
    const float values[16] = {2, 0, 1, 0, 1, 3, 0, 1, 0, 1, 4, 0, 1, 0, 0, 2};
    for (int i = 0; i < 16; ++i) m.m[i] = values[i];
    ASSERT_NE(m.Determinant(), 0);
    EXPECT_TRUE(ApproximatelyEqual(m * m.Inverse(), Matrix4x4::Identity(), 1e-5f));
}

TEST(MatrixTest, DeterminantIsTheAreaScale) {
    // 2 * -3 * 0.5 = -3; position and rotation don't change the determinant.
    EXPECT_FLOAT_EQ(Matrix4x4::TRS({4, 5, 6}, 37, {2, -3, 0.5f}).Determinant(), -3);
    EXPECT_FLOAT_EQ(Matrix4x4::Identity().Determinant(), 1);
}

TEST(MatrixTest, SingularMatrixHasNoInverse) {
    Matrix4x4 flat = Matrix4x4::TRS({1, 2, 0}, 45, {0, 1, 1});
    EXPECT_FALSE(flat.TryInverse().has_value());
    // Inverse has no other sign of failure than this default matrix; TryInverse tells it apart.
    EXPECT_EQ(flat.Inverse(), Matrix4x4{});
}

TEST(MatrixTest, DecomposesTrs) {
    Matrix4x4 m = Matrix4x4::TRS({3, 4, 5}, 120, {2, 0.5f, 1});
    EXPECT_TRUE(ApproximatelyEqual(m.GetPosition(), Vector3{3, 4, 5}));
    EXPECT_NEAR(m.GetRotationZ(), 120, 1e-4f);
    EXPECT_TRUE(ApproximatelyEqual(m.GetLossyScale(), Vector3{2, 0.5f, 1}));
}

TEST(MatrixTest, StorageIsColumnMajor) {
    Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
    // The index is column * 4 + row, so row 0 of column 3 is 12.
    EXPECT_EQ(m.m[12], 7);
    EXPECT_EQ(m(0, 3), 7);
    EXPECT_EQ(m.Transposed()(3, 0), 7);
}

}  // namespace
}  // namespace engine
