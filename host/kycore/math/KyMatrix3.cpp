/*
 * Builds, composes and inverts affine transforms held as four rows. Both `isInvertible` and
 * `inverse` rely on the one local `invert`, so they agree on which matrices have an inverse.
 */
#include "kycore/math/KyMatrix3.h"

#include "kycore/math/KyQuat.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<KyMatrix3> invert(const KyMatrix3& matrix)
{
    const double determinant = matrix.determinant();
    if (determinant == 0)
        return std::nullopt;

    const Imath::V3d a(matrix.row(0)), b(matrix.row(1)), c(matrix.row(2)), t(matrix.row(3));
    // Each quotient is perpendicular to two of the rows and has dot product 1 with the third,
    // which makes it a column of the inverse. For scaling by (2, 4, 5) the determinant is 40 and
    // the first column is (20, 0, 0) / 40 = (0.5, 0, 0).
    const Imath::V3d columns[] = {b.cross(c) / determinant, c.cross(a) / determinant, a.cross(b) / determinant};
    KyVec3 rows[4];
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            rows[row][column] = static_cast<float>(columns[column][row]);
        // A point p maps to p * A + t, so the way back has to carry the translation -t through the
        // inverted axes.
        rows[3][column] = static_cast<float>(-t.dot(columns[column]));
    }
    // A tiny determinant can give entries too large for a float, and NaN input gets past the zero
    // test above; both count as not invertible.
    if (!std::all_of(rows, rows + 4, [](const KyVec3& row) { return row.isFinite(); }))
        return std::nullopt;
    return KyMatrix3(rows[0], rows[1], rows[2], rows[3]);
}

} // namespace

KyMatrix3::KyMatrix3(bool identity)
{
    if (identity)
        m_rows[0].x = m_rows[1].y = m_rows[2].z = 1;
}

KyMatrix3 KyMatrix3::translation(const KyVec3& offset)
{
    return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, offset};
}

KyMatrix3 KyMatrix3::rotation(const KyQuat& rotation)
{
    return {rotation.multVec({1, 0, 0}), rotation.multVec({0, 1, 0}), rotation.multVec({0, 0, 1})};
}

KyMatrix3 KyMatrix3::scaling(const KyVec3& factors)
{
    return {{factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z}};
}

KyMatrix3 KyMatrix3::operator*(const KyMatrix3& then) const
{
    // The axis rows are directions, so only the fourth row picks up the translation of `then`.
    return {then.multDir(m_rows[0]), then.multDir(m_rows[1]), then.multDir(m_rows[2]), then.multVec(m_rows[3])};
}

bool KyMatrix3::operator==(const KyMatrix3& other) const
{
    return std::equal(m_rows, m_rows + 4, other.m_rows);
}

double KyMatrix3::determinant() const
{
    return Imath::V3d(m_rows[0]).dot(Imath::V3d(m_rows[1]).cross(Imath::V3d(m_rows[2])));
}

bool KyMatrix3::isInvertible() const
{
    return invert(*this).has_value();
}

KyMatrix3 KyMatrix3::inverse() const
{
    return invert(*this).value_or(KyMatrix3());
}
