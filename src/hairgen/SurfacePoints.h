#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyTriBaryPnt.h"
#include "kycore/math/KyFastMath.h"

#include <array>

namespace hairgen {

/// Whether the mesh has a two-dimensional UV map with values in it.
inline bool hasUVs(const KyFacetMesh& mesh)
{
    const KyMap* uvs = mesh.getUVs();
    return uvs && uvs->getType() == KyMap::FLOAT2_MAP && uvs->getNumValues() > 0;
}

inline KyVec2 collapseToUnitSquare(const KyVec2& uv)
{
    return {KyFastMath::collapseToUnitSpace(uv.x), KyFastMath::collapseToUnitSpace(uv.y)};
}

/// Mixes the values at a triangle's corners; the third corner has the weight that the other two leave.
template <class Value>
Value mixCorners(const std::array<Value, 3>& corners, float b0, float b1)
{
    return corners[0] * b0 + corners[1] * b1 + corners[2] * (1.0f - (b0 + b1));
}

/// The corner that outweighs both others; the first when none does.
inline int heaviestCorner(float b0, float b1)
{
    const float b2 = 1.0f - (b0 + b1);
    if (b2 > b0 && b2 > b1)
        return 2;
    return b1 > b0 && b1 > b2 ? 1 : 0;
}

/// The entries of a per-vertex array at the corners of the triangle that a bound point lies in.
template <class Element>
std::array<KyVec3, 3> cornerValues(const KyFacetMesh& mesh, const Element* perVertex, const KyTriBaryPnt& point)
{
    const KyFacet& facet = mesh.getFacetsPtr()[point.facet()];
    const auto at = [&](int k) { return KyVec3(perVertex[facet.triangleVertex(point.half(), k)]); };
    return {at(0), at(1), at(2)};
}

inline std::array<KyVec3, 3> cornerPositions(const KyFacetMesh& mesh, const KyTriBaryPnt& point)
{
    return cornerValues(mesh, mesh.getVertices().data(), point);
}

/// The mesh must have UVs; a corner without one counts as (0, 0).
inline std::array<KyVec2, 3> cornerUVs(const KyFacetMesh& mesh, const KyTriBaryPnt& point)
{
    const KyFacet& facet = mesh.getFacetsPtr()[point.facet()];
    const auto at = [&](int k) {
        return mesh.getUVs()->getPnt2Value(facet.m_uvwIdx[KyFacet::cornerOfHalf(point.half(), k)]);
    };
    return {at(0), at(1), at(2)};
}

inline KyVec3 positionAt(const KyFacetMesh& mesh, const KyTriBaryPnt& point)
{
    return mixCorners(cornerPositions(mesh, point), point.b0, point.b1);
}

inline KyVec2 uvAt(const KyFacetMesh& mesh, const KyTriBaryPnt& point)
{
    return mixCorners(cornerUVs(mesh, point), point.b0, point.b1);
}

inline float triangleArea(const std::array<KyVec3, 3>& corners)
{
    return 0.5f * (corners[0] - corners[2]).cross(corners[0] - corners[1]).length();
}

} // namespace hairgen
