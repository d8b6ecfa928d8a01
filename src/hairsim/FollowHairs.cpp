/*
 * Rebuilds a strand asset with randomly offset copies of each guide behind it. The new arrays are
 * filled from the old asset, which is replaced only at the end, so the guides stay readable
 * throughout. Each guide and its followers form one consecutive block, and strand indices are
 * computed from that block size.
 */
#include "hairsim/FollowHairs.h"

#include "hairsim/KyHairStrandAsset.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace KyMobrixSimulation {

using namespace StrandFunctions;

namespace {

/// Two unit vectors at right angles to each other and to a segment; x and y for a zero segment.
std::pair<float3, float3> axesAcross(const float3& segment)
{
    float3 d = NormalizeOrZero(segment);
    if (dot(d, d) == 0.0f)
        d = float3{0.0f, 0.0f, 1.0f};
    constexpr float mostlyAlongZ = 0.707f;
    // Either vector is at right angles to d. The choice avoids the one that could vanish: for d
    // along z, {-d.y, d.x, 0} would be zero.
    const float3 u = NormalizeOrZero(std::abs(d.z) > mostlyAlongZ ? float3{0.0f, -d.z, d.y} : float3{-d.y, d.x, 0.0f});
    return {u, cross(d, u)};
}

void copyStrandWithOffset(const float4* guide, int count, const float3& offset, float tipSeparation, float4* strand)
{
    // The first point moves by the plain offset. With 16 points and a separation of 0.5, the last
    // moves by 1 + 0.5 * 15 / 16, about 1.47 times that.
    for (int k = 0; k < count; ++k)
        strand[k] = withW(xyz(guide[k]) + offset * (1.0f + tipSeparation * float(k) / float(count)), guide[k].w);
}

} // namespace

bool generateFollowHairs(KyHairStrandAsset& asset, int followHairsPerGuide, float tipSeparationFactor,
                         float maxRadiusAroundGuideHair)
{
    // Widened before the multiplication, so that a product too large for an int reaches
    // strandCountsFit() intact.
    const std::int64_t strandCount = (std::int64_t(followHairsPerGuide) + 1) * asset.numGuideStrands;
    const int points = asset.numVerticesPerStrand;
    if (followHairsPerGuide < 1 || !asset.positions || points < 2 || !strandCountsFit(strandCount, points))
        return false;

    KyHairStrandAsset grown;
    if (!allocateGuideStrands(grown, strandCount, points)) {
        releaseHairAssetArrays(asset);
        return false;
    }

    // The default seed makes repeated calls draw the same sequence.
    std::mt19937 random;
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (int guide = 0; guide < asset.numGuideStrands; ++guide) {
        // The old and the new block sizes differ: going from 2 to 4 followers, guide 3 is read
        // from strand 9 and written to strand 15.
        const int from = guide * (asset.numFollowStrandsPerGuide + 1);
        const int to = guide * (followHairsPerGuide + 1);
        const float4* guidePoints = asset.strand(from);
        const auto [u, w] = axesAcross(xyz(guidePoints[1] - guidePoints[0]));

        for (int strand = to; strand <= to + followHairsPerGuide; ++strand) {
            // The first strand of a block gets a zero offset and so remains the guide itself.
            const float radius = strand == to ? 0.0f : maxRadiusAroundGuideHair;
            const float alongW = radius * spread(random);
            const float alongU = radius * spread(random);
            const float3 offset = w * alongW + u * alongU;
            copyStrandWithOffset(guidePoints, points, offset, tipSeparationFactor, grown.strand(strand));
            // The fourth component carries the index of the block's guide strand in the new asset.
            grown.followRootOffsets[strand] = withW(offset, float(to));
            if (asset.strandUV)
                grown.strandUV[strand] = asset.strandUV[from];
        }
    }

    // Room was requested for all strands as if they were guides, so the guide counts must come
    // from the old asset.
    grown.numGuideStrands = asset.numGuideStrands;
    grown.numGuideVertices = asset.numGuideVertices;
    grown.sourceStrandCount = asset.sourceStrandCount;
    grown.realStrandCount = asset.realStrandCount;
    grown.realVertexCount = asset.realVertexCount;
    grown.numFollowStrandsPerGuide = followHairsPerGuide;
    asset = std::move(grown);
    return true;
}

} // namespace KyMobrixSimulation
