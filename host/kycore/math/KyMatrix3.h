#pragma once

#include "kycore/math/KyVec3.h"

class KyQuat;

/// An affine transform for row vectors: rows 0 to 2 are the images of the axes and row 3 is the translation.
/// `a * b` applies a first. The default one is the identity.
class KyMatrix3
{
public:
    /// The identity, or all zeros.
    explicit KyMatrix3(bool identity = true);
    KyMatrix3(const KyVec3& xAxis, const KyVec3& yAxis, const KyVec3& zAxis, const KyVec3& translation = {})
        : m_rows{xAxis, yAxis, zAxis, translation}
    {}

    static KyMatrix3 translation(const KyVec3& offset);
    static KyMatrix3 rotation(const KyQuat& rotation);
    static KyMatrix3 scaling(const KyVec3& factors);

    const KyVec3& row(int index) const { return m_rows[index]; }
    KyVec3 getTrans() const { return m_rows[3]; }

    /// Transforms a point.
    KyVec3 multVec(const KyVec3& point) const { return multDir(point) + m_rows[3]; }
    /// Transforms a difference of points.
    KyVec3 multDir(const KyVec3& v) const { return m_rows[0] * v.x + m_rows[1] * v.y + m_rows[2] * v.z; }

    KyMatrix3 operator*(const KyMatrix3& then) const;
    bool operator==(const KyMatrix3& other) const;
    bool operator!=(const KyMatrix3& other) const { return !(*this == other); }

    bool isIdentity() const { return *this == KyMatrix3(); }
    double determinant() const;
    bool isInvertible() const;
    /// The identity when there is no inverse.
    KyMatrix3 inverse() const;

private:
    KyVec3 m_rows[4];
};
