/*
 * Turns strand positions into the rest state that simulation and drawing need. A caller first
 * sizes the asset with allocateGuideStrands, fills in the positions, and then calls
 * completeHairAsset, which derives the per-vertex arrays and adds the skinning data. Strands are
 * processed in parallel, each writing only its own slice of the shared arrays. When memory for the
 * guide or derived arrays runs out, the arrays are released together, so no half-allocated set is
 * left.
 */
#include "hairsim/KyHairStrandAsset.h"

#include "common/ParallelFor.h"
#include "hairsim/HairLog.h"
#include "hairsim/StrandGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace KyMobrixSimulation {

using namespace StrandFunctions;

namespace {

constexpr int strandsPerTask = 256;

/// A frame whose x axis lies along the root segment; the identity when there is no such direction.
float4 rootFrame(const float3& segment)
{
    const float3 x = NormalizeOrZero(segment);
    if (dot(x, x) == 0.0f)
        return IdentityQuaternion();

    // The squared length of the cross product is the squared sine of the angle between the unit
    // vectors. Below 0.0001 the segment lies within about 0.6 degrees of the x axis, too close for
    // a stable normal, so the y axis is used instead.
    constexpr float nearlyParallel = 0.0001f;
    float3 z = cross(x, float3{1.0f, 0.0f, 0.0f});
    if (dot(z, z) < nearlyParallel)
        z = cross(x, float3{0.0f, 1.0f, 0.0f});
    z = NormalizeOrZero(z);
    const float3 y = NormalizeOrZero(cross(z, x));
    return MakeQuaternion_from_matrix(TransposeMatrix(MatrixFromRows(x, y, z, float3{})));
}

// Carries a frame from root to tip: each segment is expressed in the frame before it, and that
// local vector then yields the next frame. Reads points[1], so it needs at least two vertices.
void computeFrames(const float4* points, int count, float4* frames, float4* refVectors)
{
    frames[0] = rootFrame(xyz(points[1] - points[0]));
    for (int i = 1; i < count; ++i) {
        const float3 local = MultQuaternionAndVector(InverseQuaternion(frames[i - 1]), xyz(points[i] - points[i - 1]));
        refVectors[i] = withW(local, 0.0f);
        frames[i] = NextStrandFrame(frames[i - 1], local);
    }
}

/// The tip, which no segment leaves, gets the shortest of the simulated segments.
void computeRestLengths(const float4* points, int count, float* restLengths)
{
    float shortest = 1e38f;
    for (int i = 0; i < count - 1; ++i) {
        restLengths[i] = length(xyz(points[i + 1] - points[i]));
        // The root segment does not count. Lengths 0.5, 2 and 1 give the tip 1, not 0.5.
        if (i > 0)
            shortest = std::min(shortest, restLengths[i]);
    }
    restLengths[count - 1] = shortest;
}

void computeThickness(const float* restLengths, int count, float* thickness)
{
    // Leaves out the last entry, which repeats another segment's length and would make the strand
    // too long.
    const float strandLength = std::accumulate(restLengths, restLengths + count - 1, 0.0f);
    if (strandLength == 0.0f)
        return;
    float t = strandLength;
    for (int i = 0; i < count; ++i) {
        t /= strandLength;
        thickness[i] = std::sqrt(std::max(1.0f - t * t, 0.0f));
    }
}

// Hair vertex v owns drawing vertices 2v and 2v + 1. A segment that starts at vertex 16 gives the
// triangles 32, 33, 34 and 34, 33, 35.
void computeTriangleIndices(std::uint32_t firstVertex, int count, std::uint32_t* indices)
{
    for (int segment = 0; segment < count - 1; ++segment)
        for (const std::uint32_t corner : {0, 1, 2, 2, 1, 3})
            *indices++ = 2 * (firstVertex + segment) + corner;
}

// Strand 3 of 16 vertices starts at vertex 48 and, with 15 segments a strand, at triangle index 3
// * 15 * 6 = 270. Thickness is computed after the rest lengths because it reads them.
void processStrand(KyHairStrandAsset& asset, int strand)
{
    const int count = asset.numVerticesPerStrand;
    const int root = strand * count;
    const float4* points = asset.strand(strand);
    computeFrames(points, count, &asset.globalRotations[root], &asset.refVectors[root]);
    computeStrandTangents(points, &asset.tangents[root], 1, count);
    computeRestLengths(points, count, &asset.restLengths[root]);
    computeThickness(&asset.restLengths[root], count, &asset.thicknessCoeffs[root]);
    computeTriangleIndices(root, count, &asset.triangleIndices[strand * (count - 1) * 6]);
}

// Stops at the first array that fails. The caller releases those already allocated.
bool allocateDerivedArrays(KyHairStrandAsset& asset)
{
    const std::size_t vertices = asset.numTotalVertices;
    return asset.strandTypes.allocate(asset.numTotalStrands) && asset.tangents.allocate(vertices) &&
           asset.restLengths.allocate(vertices) && asset.refVectors.allocate(vertices) &&
           asset.globalRotations.allocate(vertices) && asset.thicknessCoeffs.allocate(vertices) &&
           asset.triangleIndices.allocate(asset.triangleIndexCount());
}

} // namespace

// The factor 6 covers the triangle indices, the largest array. Dividing the limit avoids an
// overflow in the product: at 16 vertices a strand, up to 22369621 strands fit. The check for
// positive counts comes first and rules out a division by zero.
bool strandCountsFit(std::int64_t strandCount, std::int64_t verticesPerStrand)
{
    constexpr std::int64_t mostVertices = std::numeric_limits<std::int32_t>::max() / 6;
    return strandCount > 0 && verticesPerStrand > 0 && strandCount <= mostVertices / verticesPerStrand;
}

std::int64_t hairAssetBytes(std::int64_t strandCount, std::int64_t verticesPerStrand)
{
    // Positions, tangents, reference vectors and rest frames; rest lengths and thickness.
    constexpr std::int64_t perVertex = 4 * sizeof(float4) + 2 * sizeof(float);
    constexpr std::int64_t perSegment = 6 * sizeof(std::uint32_t);
    // Texture coordinates, root offsets, types, skinning.
    constexpr std::int64_t perStrand =
        sizeof(float2) + sizeof(float4) + sizeof(std::int32_t) + sizeof(BoneSkinningData);
    // A strand has one segment fewer than vertices, so 16 vertices pay for 15 segments.
    return strandCount * (verticesPerStrand * perVertex + (verticesPerStrand - 1) * perSegment + perStrand);
}

bool allocateGuideStrands(KyHairStrandAsset& asset, std::int64_t strandCount, std::int64_t verticesPerStrand)
{
    releaseHairAssetArrays(asset);
    // The counts are checked before anything is multiplied or allocated, which also makes the
    // narrowing to int further down lossless.
    if (!strandCountsFit(strandCount, verticesPerStrand) ||
        !asset.positions.allocate(strandCount * verticesPerStrand) || !asset.strandUV.allocate(strandCount) ||
        !asset.followRootOffsets.allocate(strandCount)) {
        releaseHairAssetArrays(asset);
        return false;
    }
    asset.numVerticesPerStrand = int(verticesPerStrand);
    asset.numTotalStrands = asset.numGuideStrands = asset.sourceStrandCount = int(strandCount);
    asset.numTotalVertices = asset.numGuideVertices = int(strandCount * verticesPerStrand);
    return true;
}

bool processHairAsset(KyHairStrandAsset& asset)
{
    if (!asset.positions || asset.numVerticesPerStrand < 2)
        return false;
    if (!allocateDerivedArrays(asset)) {
        releaseHairAssetArrays(asset);
        return false;
    }
    // Needs no locking, as no strand reads or writes another's elements.
    parallelFor(asset.numTotalStrands, strandsPerTask, [&](int strand) { processStrand(asset, strand); });
    return true;
}

KyError buildFaceBondData(KyHairStrandAsset& asset)
{
    if (!asset.skinningData.allocate(asset.numTotalStrands))
        return KY_OPERATION_FAILED_ERROR;
    // Follow strands sit directly behind their guide: with 3 per guide, the guides are strands 0,
    // 4 and 8. Only their weight is written, and the follow strands' entries stay as allocated.
    for (int guide = 0; guide < asset.numGuideStrands; ++guide)
        asset.skinningData[guide * (asset.numFollowStrandsPerGuide + 1)].boneWeight.x = 1.0f;
    return KY_NO_ERROR;
}

KyError completeHairAsset(KyHairStrandAsset& asset)
{
    if (!processHairAsset(asset)) {
        KY_HAIR_LOG("Error processing hair asset");
        return KY_OPERATION_FAILED_ERROR;
    }
    // Runs second because skinning is sized by the strand count of an asset that was processed
    // successfully.
    const KyError error = buildFaceBondData(asset);
    if (error != KY_NO_ERROR)
        KY_HAIR_LOG("Error buidling face bond data");
    return error;
}

// Moves the fields worth keeping into an empty asset and assigns that back, which frees the rest.
// The real counts and root rotations therefore survive allocateGuideStrands, which calls this
// first.
void releaseHairAssetArrays(KyHairStrandAsset& asset)
{
    KyHairStrandAsset empty;
    empty.realStrandCount = asset.realStrandCount;
    empty.realVertexCount = asset.realVertexCount;
    empty.rootRotations = std::move(asset.rootRotations);
    asset = std::move(empty);
}

} // namespace KyMobrixSimulation
