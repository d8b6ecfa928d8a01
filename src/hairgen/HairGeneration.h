#pragma once

#include "hairgen/TargetSurfaceMesh.h"

namespace hairgen {

struct HairGenerationState;

/// A generated mesh has fewer vertices than this.
constexpr qint64 generatedPointLimit = 0x8000000;

/// The hair that a generation starts from.
struct GuideHair {
    const KyFacetMesh& mesh; ///< At rest.
    GuideRoots roots;
    /// Whether an earlier generator made the mesh. Its hairs are then told apart by the guides they came from, so that
    /// they keep their random numbers when other guides get more or fewer hairs.
    bool isGenerated;
    int nodeGuideCount; ///< Polylines of the node's own mesh: the cage index of hairs that come from no one guide.
};

/// Builds `state.hair` and the generators anew from the state's records and correspondence.
/// Fails when the guides have no UVs or no roots, when no hair results, and, with a line in the log, when there would
/// be too much of it. The hair and the generators are then to be dropped.
KyError generateHairPolylines(HairGenerationState& state, const GuideHair& guides);

} // namespace hairgen
