#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyMap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

/// Aborts, which the fuzzer reports, unless the mesh that a reader gave is safe to use: every index in range and
/// every coordinate finite.
inline void checkMesh(const KyFacetMesh& mesh)
{
    const auto fail = [](const char* what) {
        std::fprintf(stderr, "the reader gave a mesh with %s\n", what);
        std::abort();
    };
    if (!mesh.hasValidIndices())
        fail("an index out of range");
    const int uvCount = mesh.getUVs() ? mesh.getUVs()->getNumValues() : 0;
    for (int facet = 0; facet < mesh.getNumFacets(); ++facet) {
        const KyFacet& record = mesh.getFacetsPtr()[facet];
        for (int corner = 0; corner < record.cornerCount(); ++corner)
            if (record.m_uvwIdx[corner] >= uvCount)
                fail("a UV index out of range");
    }
    for (const KyVec3& vertex : mesh.getVertices())
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z))
            fail("a coordinate that is not finite");
}

} // namespace Fuzz
