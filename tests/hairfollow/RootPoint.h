/*
 * Lets tests print, match and locate barycentric roots.
 */
#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyTriBaryPnt.h"

#include <gmock/gmock.h>

inline void PrintTo(const KyTriBaryPnt& root, std::ostream* out)
{
    *out << '{' << root.triangle << ", " << root.b0 << ", " << root.b1 << '}';
}

MATCHER_P3(IsRoot, triangle, b0, b1, "")
{
    // The third weight needs no check of its own, since it follows from the other two.
    return arg.triangle == triangle && std::abs(arg.b0 - b0) < 1e-5 && std::abs(arg.b1 - b1) < 1e-5;
}

/// Where a bound root lies on its mesh.
inline KyVec3 rootPoint(const KyFacetMesh& mesh, const KyTriBaryPnt& root)
{
    // Weights refer to the corners of one half of a facet, so the half has to be resolved before
    // the vertex.
    const auto corner = [&](int k) {
        return mesh.getVertex(mesh.getFacetsPtr()[root.facet()].triangleVertex(root.half(), k));
    };
    return corner(0) * root.b0 + corner(1) * root.b1 + corner(2) * root.b2();
}
