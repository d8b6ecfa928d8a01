/*
 * Derives tangents, ribbon edges and side vertices from strand positions with the strand kernels'
 * own vector functions. Vertices lie strand after strand, so with 16 vertices per strand, strand 2
 * starts at index 32. Tangents from computeStrandTangents have the layout that computeRibbonPoints
 * reads.
 */
#include "hairsim/StrandGeometry.h"

#include "kycore/math/KyQuat.h"

#include <cmath>

namespace KyMobrixSimulation {

using namespace StrandFunctions;

void computeStrandTangents(const float4* positions, float4* tangents, int strandCount, int verticesPerStrand)
{
    const float3 none = float3{};
    for (int strand = 0; strand < strandCount; ++strand) {
        const int root = strand * verticesPerStrand;
        const int tip = root + verticesPerStrand - 1;
        float3 arriving = none;
        for (int i = root; i <= tip; ++i) {
            // Positions (0,0,0), (1,0,0), (1,1,0) give the tangents (1,0,0), (0.71,0.71,0),
            // (0,1,0): the missing segment at either end counts as zero.
            const float3 leaving = i < tip ? NormalizeOrZero(xyz(positions[i + 1] - positions[i])) : none;
            tangents[i] = withW(NormalizeOrZero(arriving + leaving), 0.0f);
            arriving = leaving;
        }
    }
}

void computeRibbonPoints(int count, KyVec3* points, const float4* positions, const float4* tangents)
{
    constexpr float eyeDepth = -100.0f;
    constexpr float halfWidth = 0.05f;
    for (int i = 0; i < count; ++i) {
        const float3 position = xyz(positions[i]);
        // The view runs along z, so a tangent parallel to z has no side and both edges fall on the
        // position.
        const float3 view = NormalizeOrZero(float3{0.0f, 0.0f, position.z - eyeDepth});
        const float3 side = NormalizeOrZero(cross(xyz(tangents[i]), view)) * halfWidth;
        points[2 * i] = toVec3(position - side);
        points[2 * i + 1] = toVec3(position + side);
    }
}

float3 segmentSideVertex(const float3& a, const float3& b, float angle)
{
    constexpr float shortestSegment = 1e-6f;
    const float segmentLength = length(b - a);
    // Dividing by a length near zero would give no usable direction.
    if (segmentLength < shortestSegment)
        return a + float3{0.001f, 0.0f, 0.0f};

    const float3 direction = (b - a) / segmentLength;
    // A segment of length 2 has a height of 1.73. It starts at a right angle to y, and turning y
    // onto the segment keeps that angle.
    const KyVec3 heightAcrossY(0.5f * std::sqrt(3.0f) * segmentLength, 0.0f, 0.0f);
    const KyVec3 height = KyQuat::getRotationTo(KyVec3(0, 1, 0), toVec3(direction)).multVec(heightAcrossY);
    return (a + b) * 0.5f + MultQuaternionAndVector(MakeQuaternion(angle, direction), toFloat3(height));
}

} // namespace KyMobrixSimulation
