#pragma once

#include "hairsim/StrandFunctions.h"

class KyFaceGroup;
class KyFacetMesh;

namespace KyMobrixSimulation {

/// For each polyline of `group`, the rotation of the triangle under its root from `restSurface` to the growth surface
/// that `hairMesh` is bound to now. The identity for a root that is not on a sound triangle.
///
/// Leaves `rotations` alone when the group has not `strandCount` polylines, the hair mesh has no binding of its own
/// size, or the two surfaces differ in their counts.
void computeStrandRootRotations(const KyFacetMesh* restSurface, const KyFacetMesh* hairMesh, const KyFaceGroup* group,
                                int strandCount, float4* rotations);

} // namespace KyMobrixSimulation
