#pragma once

#include "kycore/math/KyMatrix3.h"

#include <Imath/ImathMatrix.h>

/// A 4 by 4 matrix for row vectors, with the translation in the fourth row; `getValue` gives the order that OpenGL
/// takes. The default one is the identity, and so is the `inverse` of a singular one.
class KyMatrix4 : public Imath::M44f
{
public:
    using Imath::M44f::M44f;
    KyMatrix4() = default;
    KyMatrix4(const Imath::M44f& other) : Imath::M44f(other) {}
    explicit KyMatrix4(const KyMatrix3& affine)
    {
        for (int row = 0; row < 4; ++row)
            affine.row(row).copyTo(x[row]);
    }

    KyVec3 multPntMatrix(const KyVec3& point) const { return point * *this; }
};
