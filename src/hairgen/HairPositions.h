#pragma once

#include "hairgen/HairPose.h"

namespace hairgen {

struct HairGenerationState;

/// Moves every point of the state's output mesh to where the guides, the pose and the style values put it. Nothing
/// depends on the pose before. The guides have the topology that the hair was generated from.
void updateGeneratedPositions(HairGenerationState& state, const KyFacetMesh& guides, const HairPose& pose);

} // namespace hairgen
