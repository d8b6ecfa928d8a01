#pragma once

#include "kycore/geometry/KyFacetMesh.h"

#include <vector>

class KyMobrixHairGenerationModifier;

// Both functions read what a Pre Sim generator made in its last evaluation, so bring its node up to date first.

/// What the Target Surfaces groups of a generator grow on.
struct GrowthSurfaceGroups {
    std::vector<int> guideTargetVertices; ///< Per guide, the growth-mesh vertex that is its root, or -1.
    QStringList groupNames;               ///< Material groups of the growth mesh, sorted.
    QStringList generatorNames;           ///< Material groups of the hair mesh that grow on them, in their order.
    int targetVertexCount = -1;           ///< Of the growth mesh; -1 when nothing grows on it.
    std::vector<bool> usedVertices;       ///< Per growth-mesh vertex: whether it is a guide's root.
};

GrowthSurfaceGroups collectGrowthSurfaceGroups(const KyMobrixHairGenerationModifier& modifier);

struct SimplifiedGuideCurves {
    KyFacetMeshPtr mesh;
    std::vector<int> sourceVertices; ///< Per polyline, the growth-mesh vertex that is its root.
    GrowthSurfaceGroups groups;      ///< Before the simplification.
};

/// Makes one guide for each growth-mesh vertex that shapes hair: the guides that are rooted on a vertex stay, the
/// virtual hairs become guides, and all other guides are dropped.
///
/// KY_OPERATION_FAILED_ERROR, with `result` untouched, without Target Surfaces hair and when no guide would be left;
/// with `stopWhenUnchanged`, also when the guides would stay as they are.
KyError buildSimplifiedGuideCurves(const KyMobrixHairGenerationModifier& modifier, bool stopWhenUnchanged,
                                   SimplifiedGuideCurves& result);
