#pragma once

#include "hairgen/TargetSurfaceMesh.h"

namespace hairgen {

/// A guide root inside a facet or on one of its edges.
struct KySysExUVTriBaryPnt {
    static constexpr quint32 interior = 0xFFFFFFFF;
    static constexpr quint32 boundary = 0xFFFFFFFE;

    int guide;
    int facet;
    /// The facet across the edge, which has a point for the same guide; `boundary` when no selected facet is there.
    quint32 other;
    KyVec2 uv; ///< Wrapped into the unit square, times `uvScale`.
};

/// The roots of the guides that take part, sorted into those on vertices and those that need a new vertex.
struct GuidePoints {
    std::vector<int> vertexToGuide;               ///< Per growth vertex; -1 for none.
    std::vector<KySysExUVTriBaryPnt> facetPoints; ///< By facet, u and v, and no two in one place.
    std::vector<bool> edgeIsHit;                  ///< Per growth edge: whether a root lies on it.
};

/// The growth mesh must be finished and have UVs.
GuidePoints locateGuidePoints(const KyFacetMesh& growthMesh, const GuideRoots& guides,
                              const TargetSurfaceSelection& selection);

} // namespace hairgen
