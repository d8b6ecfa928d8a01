/*
 * Checks the order of matrix factors and edge cases of inverses, rotations and texture
 * coordinates.
 */
#include "kycore/math/KyFastMath.h"
#include "kycore/math/KyMatrix3.h"
#include "kycore/math/KyQuat.h"

#include <gtest/gtest.h>

TEST(Matrix, AppliesLeftFactorFirstAndInverts)
{
    const KyMatrix3 transform = KyMatrix3::scaling({2, 3, -1}) * KyMatrix3::rotation(KyQuat({0, 1, 0}, KY_PI / 2)) *
                                KyMatrix3::translation({10, 20, 30});
    // Scaling gives (2, 3, -1), the quarter turn about y (-1, 3, -2), and the translation (9, 23,
    // 28).
    const KyVec3 moved = transform.multVec({1, 1, 1});

    EXPECT_TRUE(moved.equals({9, 23, 28}, 1e-5f)) << moved;
    EXPECT_TRUE(transform.inverse().multVec(moved).equals({1, 1, 1}, 1e-5f));
}

TEST(Matrix, TinyScaleHasAnInverseButZeroHasNone)
{
    // The determinant is about 1e-18, so a fixed threshold such as 1e-12 would reject this matrix.
    EXPECT_TRUE(KyMatrix3::scaling({1e-6f, 1e-6f, 1e-6f}).isInvertible());
    EXPECT_FALSE(KyMatrix3::scaling({1, 0, 1}).isInvertible());
    EXPECT_TRUE(KyMatrix3::scaling({1, 0, 1}).inverse().isIdentity());
}

TEST(Quat, TurnsOneDirectionIntoAnotherEvenWhenOpposite)
{
    // Opposite directions have a zero cross product, which gives no axis to turn about.
    for (const KyVec3& to : {KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0, -1, 0)})
        EXPECT_TRUE(KyQuat::getRotationTo({0, 2, 0}, to).multVec({0, 1, 0}).equals(to, 1e-6f)) << to;
}

TEST(FastMath, WrapsTextureCoordinatesButKeepsTheFarEdge)
{
    EXPECT_EQ(KyFastMath::collapseToUnitSpace(1), 1);
    EXPECT_EQ(KyFastMath::collapseToUnitSpace(2.25f), 0.25f);
    EXPECT_EQ(KyFastMath::collapseToUnitSpace(-0.25f), 0.75f);
}
