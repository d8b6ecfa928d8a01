/*
 * Keeps a guide curve for each vertex of the growth meshes, with the tables, frames, rest shape,
 * box and colours that go with it. `setMeshes` and `updateRootFrames` walk the meshes in the same
 * order and skip null ones, which is what makes their guide numbers agree. `resetGuides` makes its
 * strands from the root frames, so these must be up to date before it runs.
 */
#include "hairbuilder/HBGuideSet.h"

#include "hairbuilder/HBMath.h"
#include "hairbuilder/StrandColours.h"

using namespace HB;

namespace {

constexpr int defaultGuidePoints = 5;

constexpr V3f guideRootColour(0, 0.6f, 0.7f);
constexpr V3f guideTipColour(0.1f, 1, 1);
/// A selected guide loses its blue.
constexpr V3f selectionFilter(1, 1, 0);

HBMeshSnapshot takeSnapshot(const HBMesh& mesh, std::uint32_t meshIndex)
{
    HBMeshSnapshot snapshot;
    // Each vertex records the mesh's place in the full list, null meshes included, not the number
    // of its snapshot.
    snapshot.meshIndices.assign(mesh.vertices.size(), meshIndex);
    snapshot.positions.reserve(mesh.vertices.size());
    for (const HBVertex& vertex : mesh.vertices)
        snapshot.positions.push_back(vertex.position);
    snapshot.triangleIndices = mesh.triangles;
    return snapshot;
}

} // namespace

HBGuideSet& HBGuideSet::operator=(const HBGuideSet& other)
{
    // Copying first and then moving leaves this set untouched if the copy throws. It also drops
    // this set's own entries and rest shape, which the check above prevents for self-assignment.
    if (this != &other)
        *this = HBGuideSet(other);
    return *this;
}

std::uint64_t HBGuideSet::setMeshes(const HBMeshList& meshes)
{
    meshSnapshots.clear();
    indexBases.clear();
    vertexBases.clear();
    meshOrdinals.assign(meshes.size(), 0);

    // The sums have 64 bits so that `checkedCount` sees them unwrapped. Meshes of 4 vertices, null
    // and 3 vertices give the vertex bases 0 and 4, the ordinals 0, 0 and 1, and 7 guides.
    std::uint64_t indexCount = 0;
    std::uint64_t vertexCount = 0;
    for (std::uint32_t index = 0; index < meshes.size(); ++index) {
        if (!meshes[index])
            continue;
        meshOrdinals[index] = std::uint32_t(meshSnapshots.size());
        meshSnapshots.emplace_back(takeSnapshot(*meshes[index], index));
        indexBases.push_back(checkedCount(indexCount));
        vertexBases.push_back(checkedCount(vertexCount));
        indexCount += meshes[index]->triangles.size();
        vertexCount += meshes[index]->vertices.size();
    }
    return vertexCount;
}

bool HBGuideSet::hasStrandPerGuide() const
{
    for (std::size_t k = 0; k < meshSnapshots.size(); ++k) {
        // A snapshot with base 4 and 3 vertices needs at least 7 strands.
        if (!meshSnapshots[k] || vertexBases[k] + meshSnapshots[k]->positions.size() > guides.strandCount())
            return false;
    }
    return !meshSnapshots.empty() && guides.hasLengths();
}

void HBGuideSet::storeRestShape()
{
    restVertices = guides.vertices;
    restSegmentLengths = guides.segmentLengths;
    restStrandLengths = guides.strandLengths;
}

void HBGuideSet::restoreRestShape()
{
    // All three sizes are compared before anything is assigned, so the shape is restored whole or
    // not at all.
    if (restVertices.size() != guides.vertices.size() || restSegmentLengths.size() != guides.segmentLengths.size() ||
        restStrandLengths.size() != guides.strandLengths.size())
        return;
    guides.vertices = restVertices;
    guides.segmentLengths = restSegmentLengths;
    guides.strandLengths = restStrandLengths;
}

void HBGuideSet::clearRestShape()
{
    releaseStorage(restVertices);
    releaseStorage(restSegmentLengths);
    releaseStorage(restStrandLengths);
}

void HBGuideSet::updateBoundingBox()
{
    // With no enabled guide the box keeps these starting bounds.
    bboxMin = V3f(emptyBound);
    bboxMax = V3f(-emptyBound);
    for (std::size_t guide = 0; guide < guides.strandCount(); ++guide) {
        if (!isSet(enabled, guide))
            continue;
        for (std::uint32_t vertex = guides.vertexOffsets[guide]; vertex < guides.vertexOffsets[guide + 1]; ++vertex)
            widenBox(bboxMin, bboxMax, guides.vertices[vertex]);
    }
}

void HBGuideSet::updateRootFrames(const HBMeshList& meshes)
{
    rootFrames.clear();
    for (const auto& mesh : meshes) {
        // The test for null sits in the loop condition, so a null mesh adds no frames.
        for (std::size_t vertex = 0; mesh && vertex < mesh->vertices.size(); ++vertex)
            rootFrames.push_back(mesh->vertexFrame(vertex));
    }
}

void HBGuideSet::resetGuides(float step, bool all)
{
    const bool keepsUnselected = !all && selectedFlags.size() == rootFrames.size();
    HBCurveSet result;
    result.vertexOffsets = {0};
    for (std::size_t guide = 0; guide < rootFrames.size(); ++guide) {
        // A guide beyond the old strands has no shape to keep and is made anew even if unselected.
        if (keepsUnselected && !selectedFlags[guide] && guide < guides.strandCount()) {
            result.appendStrand(guides, guide);
            continue;
        }
        // With a step of 2 the points lie at 0, 2, 4, 6 and 8 on the y axis of the root frame.
        for (int k = 0; k < defaultGuidePoints; ++k)
            result.vertices.push_back(V3f(0, float(k) * step, 0) * rootFrames[guide]);
        result.finishStrand();
    }
    // The strands were built apart because `appendStrand` still read the old ones. Only offsets
    // and vertices are replaced.
    guides.vertexOffsets = std::move(result.vertexOffsets);
    guides.vertices = std::move(result.vertices);
}

void HBGuideSet::updateColours()
{
    if (guides.vertices.empty() || guides.vertexOffsets.empty())
        return;
    // Settled before the fill below, which makes `hasColours` true. Disabled guides would
    // otherwise stay black.
    const bool colourAll = !guides.hasColours();
    if (colourAll)
        guides.colours.assign(guides.vertices.size(), V3f(0));

    for (std::uint32_t guide = 0; guide < guides.strandCount(); ++guide) {
        if (!colourAll && !isSet(enabled, guide))
            continue;
        // Each guide has its own seed, so skipping disabled guides does not change the jitter of
        // the others.
        HBRandom random(seedOffset + guide);
        const V3f jitter = drawColourJitter(random);
        const V3f filter = isSet(selectedFlags, guide) ? selectionFilter : V3f(1);
        // The jitter comes after the filter, so it is all that a selected guide has in its blue
        // channel.
        colourStrand(guides, guide, [&](float t) { return mix(guideRootColour, guideTipColour, t) * filter + jitter; });
    }
}
