// What a parameter set offers to a viewer of its guides.

#include "hairbuilder/HBParameters.h"

using namespace HB;

namespace {

/// The corners of the triangles that the image admits. Empty without an image or a texel map.
HBBitList admittedVertices(const HBMesh* mesh, const HBMapImage* image, const HBTexelMap* texelMap)
{
    if (!mesh || !image || !texelMap)
        return {};
    HBBitList admitted(mesh->vertices.size(), false);
    // The texel map only limits the count here; its texels are not read.
    const std::size_t triangleCount = std::min(mesh->triangleCount(), texelMap->texels.size());
    for (std::size_t triangle = 0; triangle < triangleCount; ++triangle) {
        // A vertex shared by several triangles is admitted as soon as one of them is.
        for (int corner = 0; corner < 3 && image->admits(triangle); ++corner)
            admitted[mesh->triangleVertex(triangle, corner)] = true;
    }
    return admitted;
}

void widenDepthRange(const V3f& low, const V3f& high, const M44f& view, float& nearest, float& farthest)
{
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of `corner` choose between low and high for x, y and z: 5, binary 101, gives
        // high x, low y, high z.
        const V3f point(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z);
        // The view looks down its negative z axis, so points in front have a positive depth.
        // Corners behind the eye are skipped: of view z values -2 and 3, only the first counts, as
        // depth 2.
        const float depth = -(point * view).z;
        if (depth > 0) {
            nearest = std::min(nearest, depth);
            farthest = std::max(farthest, depth);
        }
    }
}

} // namespace

// A guide is enabled when the mesh vertex it belongs to touches an admitted triangle. The line
// indices are rebuilt to match, so `HBGuideSet::drawLines` shows just the enabled guides.
void HBParameters::selectGuidesByDensityMap()
{
    const HBMapImageList* images = updateFaceMasks(hairsDensityMap);
    std::vector<HBBitList> admitted;
    for (std::size_t mesh = 0; mesh < meshes.size(); ++mesh) {
        const HBMapImage* image = images && mesh < images->size() ? (*images)[mesh].get() : nullptr;
        // Every mesh gets an entry, an empty one if it is disabled or lacks an image, so that mesh
        // indices stay valid here.
        admitted.push_back(admittedVertices(enabledMesh(mesh), image, findTexelMap(mesh)));
    }

    guides.lineIndices.clear();
    guides.lineStarts.clear();
    guides.enabled.assign(guides.guides.strandCount(), false);
    for (std::size_t guide = 0; guide < std::min(guides.enabled.size(), guides.guideMeshIndex.size()); ++guide) {
        const std::uint32_t mesh = guides.guideMeshIndex[guide];
        if (mesh >= admitted.size() || !isSet(admitted[mesh], guides.guideVertexIndex[guide]))
            continue;
        guides.enabled[guide] = true;
        guides.lineStarts.push_back(std::uint32_t(guides.lineIndices.size()));
        guides.guides.appendSegments(guide, guides.lineIndices);
    }
    // The closing entry lets the indices of the n-th enabled guide run from `lineStarts[n]` to
    // `lineStarts[n + 1]`. Guides of 5 and 3 points give 0, 8, 12. With no guide enabled the list
    // stays empty.
    if (!guides.lineStarts.empty())
        guides.lineStarts.push_back(std::uint32_t(guides.lineIndices.size()));
}

// Leaves the former local curves in place when there are no guides at all.
void HBParameters::buildLocalGuideCurves()
{
    const HBCurveSet& curves = guides.guides;
    if (curves.vertexOffsets.empty())
        return;
    localGuideCurves = std::make_unique<HBCurveSet>();
    localGuideCurves->vertexOffsets = {0};
    localGuideSources.clear();
    localGuideVertices.clear();

    for (std::uint32_t guide = 0; guide < curves.strandCount(); ++guide) {
        // An empty `enabled` list means that all guides count.
        if (!guides.enabled.empty() && !isSet(guides.enabled, guide))
            continue;
        localGuideCurves->appendStrand(curves, guide);
        // Maps the compacted strands back to their guides: with guides 0 and 2 enabled, strand 1
        // comes from guide 2.
        localGuideSources.push_back(guide);
        // Undoes the root's frame, which leaves the guide relative to its own root. A guide
        // without a stored frame keeps its coordinates.
        const M44f toRootSpace = guide < guides.rootFrames.size() ? guides.rootFrames[guide].inverse() : M44f();
        for (std::uint32_t vertex = curves.vertexOffsets[guide]; vertex < curves.vertexOffsets[guide + 1]; ++vertex)
            localGuideVertices.push_back(curves.vertices[vertex] * toRootSpace);
    }
    localGuideCurves->buildLineIndices();
    localGuideCurves->updateLengths();
}

void HBParameters::depthRange(bool enabledOnly, const M44f& view, float& nearOut, float& farOut) const
{
    constexpr float farAway = 99999;
    // These starting values survive when nothing lies in front of the eye, so a near value above
    // the far one means an empty range.
    nearOut = farAway;
    farOut = 0;
    for (std::size_t index = 0; index < meshes.size(); ++index) {
        const HBMesh* mesh = enabledOnly ? enabledMesh(index) : meshes[index].get();
        // Bounds with min above max hold nothing and are skipped; a flat mesh still counts.
        if (mesh && mesh->boundsMin.x <= mesh->boundsMax.x)
            widenDepthRange(mesh->boundsMin, mesh->boundsMax, view, nearOut, farOut);
    }
    const V3f& low = guides.bboxMin;
    const V3f& high = guides.bboxMax;
    // The guides' box counts whatever `enabledOnly` says, but only if it has some extent along all
    // three axes.
    if (low.x < high.x && low.y < high.y && low.z < high.z)
        widenDepthRange(low, high, view, nearOut, farOut);
}
