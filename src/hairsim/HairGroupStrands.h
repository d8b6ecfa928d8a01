#pragma once

// Turns the polylines of one material group of a hair mesh into strands of one length.

#include "hairsim/HairAssetHandles.h"

class KyFaceGroup;
class KyFacetMesh;

namespace KyMobrixSimulation {

struct HairGroupCounts {
    int strands = 0;
    /// The longest polyline's, raised to an even number of at least 4 as the length constraints need it.
    int pointsPerStrand = 0;
    int totalPoints = 0; ///< Without padding.
};

/// Fails for a missing mesh or group, a group without polylines, and, logging it, one without a single segment.
KyError measureHairGroup(const KyFacetMesh* mesh, int groupIndex, const KyFaceGroup*& group, HairGroupCounts& counts);
KyError measureHairGroupCounts(const KyFacetMesh* mesh, int groupIndex, HairGroupCounts& counts);

/// Writes `pointsPerStrand` positions for each polyline of the group; none may be longer. The first two points are
/// pinned. Padding begins on the last point and continues the last segment.
void fillStrandPositionsFromPolylines(const KyFacetMesh& mesh, const KyFaceGroup* group, int pointsPerStrand,
                                      float4* positions);

/// Fills the new, empty asset of `out` with the group's strands, their rest state and unturned roots.
KyError buildHairAssetFromGroup(const KyFacetMesh* mesh, int groupIndex, KyDynamicsHairAssetData& out);

} // namespace KyMobrixSimulation
