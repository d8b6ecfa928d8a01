#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyTriBaryPnt.h"

#include <vector>

namespace hairgen {

/// Facets are triangulated, and roots found again, in the UV square times this.
constexpr float uvScale = 1024;

/// Where the guide polylines grow; one entry of each list a guide.
struct GuideRoots {
    QVector<KyTriBaryPnt> locations; ///< On the growth mesh.
    std::vector<quint8> growthGroups;
};

/// Which guides and facets make a target surface.
struct TargetSurfaceSelection {
    QStringList surfaceGroups; ///< Material groups of the growth mesh; empty for all.
    quint8 growthGroupId = 0;  ///< Guides take part by this, whatever their material group.
    float snapTolerance = 0;   ///< A root within this many centimetres of a vertex takes that vertex.
};

/// The part of a growth mesh that guides cover, triangulated so that every guide root is a vertex.
///
///     +-------+       +-------+
///     |       |       | `. .' |     o  guide root
///     |   o   |  =>   |   o   |
///     |       |       | .' `. |
///     +-------+       +-------+
struct TargetSurface {
    /// All the growth mesh's vertices, then the inserted roots. UVs are wrapped into the unit square, and each facet's
    /// cage index is the growth facet it was cut from. Null when the guides cover nothing.
    KyFacetMeshPtr mesh;
    std::vector<int> vertexToGuide; ///< -1 for a vertex that is no guide's root.
};

/// Of guides with the same root only one gets the vertex. Cut facets run counter-clockwise in UV space, and a facet
/// whose UVs span no area is lost.
TargetSurface buildTargetSurfaceMesh(const KyFacetMesh& growthMesh, const GuideRoots& guides,
                                     const TargetSurfaceSelection& selection);

} // namespace hairgen
