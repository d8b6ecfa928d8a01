/*
 * Supplies the strand tests with polylines of known shape, a short way from polylines to a
 * simulable asset, and matchers that compare float4 values within a tolerance.
 */
#pragma once

#include "hairsim/HairGroupStrands.h"
#include "support/Meshes.h"

#include <gmock/gmock.h>

namespace KyMobrixSimulation {

using Polyline = std::vector<KyVec3>;

inline void PrintTo(const float4& v, std::ostream* out)
{
    *out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

/// Compares x, y and z of a float4.
MATCHER_P2(IsAt, expected, tolerance, "")
{
    // The comparison includes equality, so a tolerance of 0 asks for an exact match; NaN never
    // matches.
    return length(xyz(arg) - StrandFunctions::toFloat3(expected)) <= tolerance;
}

/// Compares all four components.
MATCHER_P(IsFloat4, expected, "")
{
    return length(arg - expected) < 1e-5f;
}

/// Points 2 cm apart along X.
inline Polyline straightStrand(int pointCount, const KyVec3& root = {})
{
    Polyline points;
    for (int i = 0; i < pointCount; ++i)
        points.push_back(root + KyVec3(2.0f * float(i), 0, 0));
    return points;
}

/// A helix that winds down the Y axis.
inline Polyline curledStrand(int pointCount, const KyVec3& root = {})
{
    Polyline points;
    // At i = 0 all three terms vanish, so the curl starts exactly at the root.
    for (float i = 0; i < float(pointCount); ++i)
        points.push_back(root + KyVec3(2.0f * std::sin(0.7f * i), -1.5f * i, 2.0f - 2.0f * std::cos(0.7f * i)));
    return points;
}

inline Polyline withPointDoubled(Polyline points, int index)
{
    // The temporary copies the point before the insertion shifts the elements. The index must name
    // an existing point.
    points.insert(points.begin() + index, KyVec3(points[index]));
    return points;
}

inline KyDynamicsHairSimableAsset assetOf(const std::vector<Polyline>& lines)
{
    KyDynamicsHairAssetData handle;
    // ASSERT_EQ cannot be used in a function that returns a value.
    EXPECT_EQ(buildHairAssetFromGroup(Meshes::polylines(lines), 0, handle), KY_NO_ERROR);
    return KyDynamicsHairSimableAsset(handle);
}

} // namespace KyMobrixSimulation
