#pragma once

#include "hairsim/StrandArray.h"
#include "hairsim/StrandFunctions.h"
#include "kycore/base/KyTypes.h"

#include <QVector>

namespace KyMobrixSimulation {

/// The w of a strand position.
namespace StrandVertex {
constexpr float movable = 1.0f;
constexpr float pinned = 0.0f;
constexpr float padding = -1.0f;
} // namespace StrandVertex

/// A group of strands of equal vertex count, and the rest state derived from their positions.
/// Vertex v of strand s is element `s * numVerticesPerStrand + v` of every per-vertex array.
struct KyHairStrandAsset {
    float4* strand(int index) { return positions.data() + std::size_t(index) * numVerticesPerStrand; }
    const float4* strand(int index) const { return positions.data() + std::size_t(index) * numVerticesPerStrand; }
    /// Two triangles a segment.
    std::size_t triangleIndexCount() const { return std::size_t(numVerticesPerStrand - 1) * numTotalStrands * 6; }
    /// Whether the arrays that processHairAsset derives are there.
    bool isProcessed() const { return positions && triangleIndices; }

    StrandArray<float4> positions; ///< Per vertex; w is a StrandVertex value.
    StrandArray<float2> strandUV;  ///< Per strand.
    /// Per vertex: the segment that arrives at it, in the frame of the vertex before. Zero for a root.
    StrandArray<float4> refVectors;
    StrandArray<float4> globalRotations; ///< Per vertex: its rest frame.
    StrandArray<float4> tangents;        ///< Per vertex.
    /// Per strand: the offset from its guide, with the guide's strand index in w.
    StrandArray<float4> followRootOffsets;
    StrandArray<std::int32_t> strandTypes; ///< Per strand; all 0.
    StrandArray<float> thicknessCoeffs;    ///< Per vertex; for drawing.
    StrandArray<float> restLengths;        ///< Per vertex: of the segment that leaves it.
    /// For drawing, over a strip of two drawing vertices a hair vertex.
    StrandArray<std::uint32_t> triangleIndices;
    StrandArray<BoneSkinningData> skinningData; ///< Per strand.

    int numTotalStrands = 0;
    int numTotalVertices = 0;
    int numVerticesPerStrand = 0;
    int numGuideStrands = 0;
    int numGuideVertices = 0;
    int numFollowStrandsPerGuide = 0;
    int sourceStrandCount = 0; ///< Before any filler strands.
    /// The strands and vertices that have rows in the cloth solver.
    int realStrandCount = 0;
    int realVertexCount = 0;

    /// Per strand: how its root has turned from the rest pose. Empty unless the asset was built from a mesh.
    QVector<float4> rootRotations;
};

/// Whether every index into so many strands, drawing indices included, fits an int.
bool strandCountsFit(std::int64_t strandCount, std::int64_t verticesPerStrand);

/// The bytes that the arrays of an asset of so many guide strands take once it is processed and bound.
std::int64_t hairAssetBytes(std::int64_t strandCount, std::int64_t verticesPerStrand);

/// Replaces the asset's arrays by zeroed guide strands with their texture coordinates and root offsets.
/// False, with the arrays released, when the counts do not fit or there is no memory.
bool allocateGuideStrands(KyHairStrandAsset& asset, std::int64_t strandCount, std::int64_t verticesPerStrand);

/// Derives the rest state from the positions. False without strands of at least two vertices, and, with the arrays
/// released, when there is no memory.
bool processHairAsset(KyHairStrandAsset& asset);

/// Binds every guide strand wholly to bone 0.
KyError buildFaceBondData(KyHairStrandAsset& asset);

/// processHairAsset and buildFaceBondData, logging which of them failed.
KyError completeHairAsset(KyHairStrandAsset& asset);

/// Frees every array and zeroes all counts but the real ones.
void releaseHairAssetArrays(KyHairStrandAsset& asset);

} // namespace KyMobrixSimulation
