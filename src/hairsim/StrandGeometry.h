#pragma once

#include "hairsim/StrandFunctions.h"

namespace KyMobrixSimulation {

/// Unit tangents with w = 0: along the end segments at both ends, and halfway between the two segments elsewhere.
void computeStrandTangents(const float4* positions, float4* tangents, int strandCount, int verticesPerStrand);

/// Writes two points for each of `count` positions: the edges of a ribbon 0.1 cm wide that faces along z.
void computeRibbonPoints(int count, KyVec3* points, const float4* positions, const float4* tangents);

/// The third corner of an equilateral triangle on the segment from `a` to `b`, swung `angle` radians about it.
float3 segmentSideVertex(const float3& a, const float3& b, float angle);

} // namespace KyMobrixSimulation
