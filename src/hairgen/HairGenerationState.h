#pragma once

#include "hairfollow/KyTriCorrespondence.h"
#include "hairgen/GuideSplines.h"
#include "hairgen/KyMobrixHairGenerationSettings.h"
#include "hairgen/KyMobrixTgtSurfaceSystemGenerator.h"

namespace hairgen {

/// The result of one generation. Its topology is fixed; every evaluation moves its points.
///
/// Stored simulation frames refer to these vertices by index, so their number and order must not change from one
/// version to the next: the guide mesh's vertices, then the added points polyline by polyline.
struct GeneratedHair {
    /// Null when nothing was generated. Root Radius groups come first, each guide followed by its hairs; then Target
    /// Surfaces groups.
    KyFacetMeshPtr outputMesh;
    /// The same mesh at rest, without clumps, tweaks and scale: what a later generator grows from.
    KyFacetMeshPtr baseMesh;
    QVector<KyTriBaryPnt> roots;          ///< Per polyline, on the growth mesh.
    QVector<KyTriBaryPnt> evaluatedRoots; ///< The same on the growth mesh as it is subdivided.
    /// Per polyline: where a Root Radius hair stands beside its guide, each coordinate from -1 to 1.
    std::vector<KyVec2> hairOffsets;
    GuideSplines splines;
    int guideCount = 0; ///< The guides' polyline count where Target Surfaces groups grow from them, else 0.
};

/// All that a generation modifier keeps from one evaluation to the next.
struct HairGenerationState {
    GenerationRecords records;
    /// One for each Target Surfaces record, in their order.
    std::vector<KyMobrixTgtSurfaceSystemGenerator> generators;
    /// Its base mesh is the growth mesh. The revision is the modifier's own, and grows with each generation.
    KyTriCorrespondence correspondence;
    GeneratedHair hair;
};

} // namespace hairgen
