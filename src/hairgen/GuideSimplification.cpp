/*
 * Turns the hair of the last evaluation into a mesh of guides that are each rooted on a growth
 * vertex. `collectGrowthSurfaceGroups` first inverts the vertex-to-style tables into one vertex
 * per guide. From that, the guides to keep and the virtual hairs to add are chosen, and both are
 * written as polylines into an emptied copy of the guide mesh. A list of root vertices grows in
 * step with the polylines and is renumbered when the mesh is optimized, so the two must be filled
 * in the same order.
 */
#include "hairgen/GuideSimplification.h"

#include "hairbuilder/HBTypes.h"
#include "hairgen/HairGenerationState.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "hairgen/SurfacePoints.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyObject.h"

using namespace hairgen;

namespace {

struct NewGuide {
    QString material;
    VirtualGuide curve;
};

const KyFacetMesh* findGuideMesh(const KyModifier& modifier)
{
    const auto* object = qobject_cast<const KyObject*>(modifier.getElementParent());
    return object ? KyFacetShape::getFacetMeshForNode(object->getNode()) : nullptr;
}

// Needs an entry in `groups` for each guide, which `buildSimplifiedGuideCurves` ensures by
// comparing the counts first. Guides with fewer than two points have no segment and are left out.
std::vector<int> findKeptGuides(const KyFacetMesh& guides, const GrowthSurfaceGroups& groups)
{
    const int* offsets = guides.getConstPolylineIndexOffsets();
    std::vector<int> kept;
    for (int guide = 0; guide < guides.getNumPolylines(); ++guide) {
        if (groups.guideTargetVertices[guide] >= 0 && offsets[guide + 1] - offsets[guide] >= 2)
            kept.push_back(guide);
    }
    return kept;
}

/// The first virtual hair of each growth-mesh vertex that no guide is rooted on.
std::vector<NewGuide> findNewGuides(const HairGenerationState& state, std::vector<bool> usedVertices)
{
    std::vector<NewGuide> found;
    for (const KyMobrixTgtSurfaceSystemGenerator& generator : state.generators) {
        if (!generator.styleCurves())
            continue;
        for (VirtualGuide& curve : generator.styleCurves()->virtualGuides()) {
            // A negative vertex turns into a huge number in the cast and is skipped by the same
            // test.
            if (std::size_t(curve.vertex) >= usedVertices.size() || usedVertices[curve.vertex])
                continue;
            // Marked in the function's own copy, so that later curves and generators pass this
            // vertex over while the caller's list stays as it was.
            usedVertices[curve.vertex] = true;
            // A single point would make no segment, so a second one is added a short way along the
            // normal.
            if (curve.points.size() == 1)
                curve.points.push_back(curve.points.front() + curve.normal * HB::minimumLength);
            found.push_back({generator.name(), std::move(curve)});
        }
    }
    return found;
}

// The source's vertex and UV indices are used unchanged. This works because `target` comes from
// `startEmptyCopy`, which keeps the vertices and UVs of the source.
void copyGuide(const KyFacetMesh& source, int guide, KyFacetMesh& target)
{
    const int first = source.getConstPolylineIndexOffsets()[guide];
    target.activateFaceGroup(source.getConstPolylineGroupIndices()[guide]);
    target.activateMaterial(source.getConstPolylineMaterialIndices()[guide]);
    target.addPolyline(source.getConstPolylineIndexOffsets()[guide + 1] - first,
                       source.getConstPolylineVertexIndices() + first, source.getConstPolylineUVIndices() + first,
                       source.getConstPolylineFlags()[guide]);
}

void addGuide(const NewGuide& guide, KyFacetMesh& target)
{
    std::vector<int> vertices;
    std::vector<int> uvs;
    for (const KyVec3& point : guide.curve.points) {
        vertices.push_back(target.addVertex(point));
        uvs.push_back(target.getUVs()->appendPnt2Value({}));
    }
    target.activateFaceGroup(0);
    target.activateMaterial(guide.material);
    target.addPolyline(int(vertices.size()), vertices.data(), uvs.data());
}

/// A copy under edit, with the vertices, groups and a UV map of its own, but no facets or polylines.
KyFacetMeshPtr startEmptyCopy(const KyFacetMesh& source)
{
    // The copy gets its own UV set because `addGuide` appends to it, which must not reach the
    // source mesh.
    const KyUVSetPtr uvs(new KyUVSet);
    uvs->copyFrom(*source.getUVs());
    KyFacetMeshPtr copy = source.makeCopy();
    copy->beginEdit();
    copy->removeAllFacets();
    copy->removeAllPolylines();
    copy->setUVList(uvs);
    return copy;
}

SimplifiedGuideCurves optimize(const KyFacetMesh& mesh, const std::vector<int>& sourceVertices)
{
    KyIndexChangeSet changes;
    SimplifiedGuideCurves optimized;
    optimized.mesh = mesh.createOptimizedLineMesh(&changes);
    optimized.sourceVertices.assign(optimized.mesh->getNumPolylines(), -1);
    for (int line = 0; line < mesh.getNumPolylines(); ++line) {
        if (const int moved = changes.getChangeMap(KyIndexChangeSet::Polylines)->getNewIndex(line); moved >= 0)
            optimized.sourceVertices[moved] = sourceVertices[line];
    }
    return optimized;
}

} // namespace

GrowthSurfaceGroups collectGrowthSurfaceGroups(const KyMobrixHairGenerationModifier& modifier)
{
    const HairGenerationState& state = modifier.generationState();
    GrowthSurfaceGroups groups;
    groups.guideTargetVertices.assign(state.hair.guideCount, -1);
    for (const KyMobrixTgtSurfaceSystemGenerator& generator : state.generators) {
        if (!generator.styleCurves())
            continue;
        const KyFacetMesh& growthMesh = *state.correspondence.baseMesh;
        groups.targetVertexCount = growthMesh.getNumVertices();
        groups.usedVertices.resize(groups.targetVertexCount);
        groups.generatorNames.append(generator.name());
        // A generator that names no groups uses the whole growth mesh.
        groups.groupNames +=
            generator.surfaceGroups().isEmpty() ? growthMesh.getMaterialGroupNames() : generator.surfaceGroups();

        for (int vertex = 0; vertex < groups.targetVertexCount; ++vertex) {
            const int style = generator.styleCurves()->vertexToStyle()[vertex];
            // Styles from `guideCount` up are not guides of the mesh. When a guide serves several
            // vertices, the last becomes its root here and all of them count as used.
            if (style >= 0 && style < state.hair.guideCount) {
                groups.guideTargetVertices[style] = vertex;
                groups.usedVertices[vertex] = true;
            }
        }
    }
    groups.groupNames.removeDuplicates();
    groups.groupNames.sort();
    return groups;
}

KyError buildSimplifiedGuideCurves(const KyMobrixHairGenerationModifier& modifier, bool stopWhenUnchanged,
                                   SimplifiedGuideCurves& result)
{
    const HairGenerationState& state = modifier.generationState();
    const KyFacetMesh* guides = findGuideMesh(modifier);
    // The counts must agree, as the guide numbers in the state are used as indices into this mesh.
    if (!state.hair.outputMesh || !guides || guides->getNumPolylines() != state.hair.guideCount || !hasUVs(*guides))
        return KY_OPERATION_FAILED_ERROR;

    GrowthSurfaceGroups groups = collectGrowthSurfaceGroups(modifier);
    const std::vector<int> kept = findKeptGuides(*guides, groups);
    const std::vector<NewGuide> added = findNewGuides(state, groups.usedVertices);
    // With 5 guides, all kept and none added, `stopWhenUnchanged` ends the work here; with 4 kept,
    // it goes on.
    if (added.empty() && (kept.empty() || (stopWhenUnchanged && int(kept.size()) == guides->getNumPolylines())))
        return KY_OPERATION_FAILED_ERROR;

    const KyFacetMeshPtr mesh = startEmptyCopy(*guides);
    std::vector<int> sourceVertices;
    for (const int guide : kept) {
        copyGuide(*guides, guide, *mesh);
        sourceVertices.push_back(groups.guideTargetVertices[guide]);
    }
    for (const NewGuide& guide : added) {
        addGuide(guide, *mesh);
        sourceVertices.push_back(guide.curve.vertex);
    }
    mesh->finishEdit();
    result = optimize(*mesh, sourceVertices);
    // Must follow `optimize`, whose assignment replaces the whole result.
    result.groups = std::move(groups);
    return KY_NO_ERROR;
}
