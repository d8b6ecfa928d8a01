/*
 * Measures the polylines of one material group, then writes them as strands of equal length into a
 * new asset. Measuring comes first because its counts size the allocation and set the stride at
 * which the strands are written. Shorter polylines are extended along their last segment, and the
 * w component marks each vertex as pinned, movable or padding.
 */
#include "hairsim/HairGroupStrands.h"

#include "hairsim/HairLog.h"
#include "kycore/geometry/KyFacetMesh.h"

#include <algorithm>

namespace KyMobrixSimulation {

using namespace StrandFunctions;

namespace {

constexpr int fewestPointsPerStrand = 4;

// Missing points become padding. Points at x = 0 and 1 in a strand of 4 give 0, 1, 1, 2, so the
// first padding segment has no length. A single point is repeated, and a polyline without points
// ends up at the origin.
void fillStrand(const KyVec3* vertices, const int* line, int pointCount, int pointsPerStrand, float4* strand)
{
    for (int i = 0; i < pointCount; ++i)
        strand[i] = withW(toFloat3(vertices[line[i]]),
                          i < STRAND_PINNED_VERTICES ? StrandVertex::pinned : StrandVertex::movable);

    const float3 zero = float3{};
    const float3 tip = pointCount > 0 ? xyz(strand[pointCount - 1]) : zero;
    const float3 step = pointCount > 1 ? tip - xyz(strand[pointCount - 2]) : zero;
    for (int i = pointCount; i < pointsPerStrand; ++i)
        strand[i] = withW(tip + step * float(i - pointCount), StrandVertex::padding);
}

} // namespace

KyError measureHairGroup(const KyFacetMesh* mesh, int groupIndex, const KyFaceGroup*& group, HairGroupCounts& counts)
{
    // Counts are cleared before the checks, so a refused call does not leave old numbers behind.
    // The group pointer is not touched when the mesh or the index is refused.
    counts = {};
    if (!mesh || groupIndex < 0)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    group = mesh->getMaterialGroup(groupIndex);
    if (!group || group->getPolylineMembers()->isEmpty())
        return KY_OPERATION_FAILED_ERROR;

    const int* offsets = mesh->getConstPolylineIndexOffsets();
    int longest = 0;
    for (const int line : *group->getPolylineMembers()) {
        // A polyline's points run from its own offset up to the next one's, so the offset array
        // needs an entry past the last line.
        const int points = offsets[line + 1] - offsets[line];
        longest = std::max(longest, points);
        counts.totalPoints += points;
    }
    counts.strands = group->getPolylineMembers()->count();
    // One usable polyline is enough: shorter ones beside it are padded later. On this failure the
    // strand and point totals are already filled in, but the strand length is still 0.
    if (longest < 2) {
        KY_HAIR_LOG(QStringLiteral("Hair has invalid point count: %1").arg(longest));
        return KY_TOO_FEW_POINTS_ERROR;
    }
    // Longest lines of 2, 5 and 6 points give strands of 4, 6 and 6.
    counts.pointsPerStrand = std::max(longest + longest % 2, fewestPointsPerStrand);
    return KY_NO_ERROR;
}

KyError measureHairGroupCounts(const KyFacetMesh* mesh, int groupIndex, HairGroupCounts& counts)
{
    const KyFaceGroup* group = nullptr;
    return measureHairGroup(mesh, groupIndex, group, counts);
}

void fillStrandPositionsFromPolylines(const KyFacetMesh& mesh, const KyFaceGroup* group, int pointsPerStrand,
                                      float4* positions)
{
    if (!group)
        return;
    const int* offsets = mesh.getConstPolylineIndexOffsets();
    for (const int line : *group->getPolylineMembers()) {
        fillStrand(mesh.getVertices().data(), mesh.getConstPolylineVertexIndices() + offsets[line],
                   offsets[line + 1] - offsets[line], pointsPerStrand, positions);
        // Strands follow the order of the group's members without gaps, so the array needs room
        // for the member count times the strand length.
        positions += pointsPerStrand;
    }
}

KyError buildHairAssetFromGroup(const KyFacetMesh* mesh, int groupIndex, KyDynamicsHairAssetData& out)
{
    if (!out.asset())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    const KyFaceGroup* group = nullptr;
    HairGroupCounts counts;
    // Measuring does not touch the asset, so a bad group leaves it as it was.
    if (const KyError error = measureHairGroup(mesh, groupIndex, group, counts))
        return error;

    KyHairStrandAsset& asset = *out.asset();
    if (!allocateGuideStrands(asset, counts.strands, counts.pointsPerStrand))
        return KY_OPERATION_FAILED_ERROR;
    fillStrandPositionsFromPolylines(*mesh, group, counts.pointsPerStrand, asset.positions.data());
    if (const KyError error = completeHairAsset(asset))
        return error;

    // The handle reports these real counts as its strand and vertex counts. Here every strand of
    // the asset counts as real.
    asset.realStrandCount = asset.numTotalStrands;
    asset.realVertexCount = asset.numTotalVertices;
    // The fill also sizes the array to one quaternion a strand.
    asset.rootRotations.fill(IdentityQuaternion(), asset.numTotalStrands);
    return KY_NO_ERROR;
}

} // namespace KyMobrixSimulation
