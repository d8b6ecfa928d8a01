/*
 * Decides which facets and vertices of a mesh stay out of a run. Facet groups of hidden nodes and
 * switched-off surfaces are first marked in one flag per facet, then read out together with the
 * mesh's own hidden flag. A facet ruled out for several reasons is therefore listed once, and the
 * list comes out ascending.
 */
#include "simobjects/ExcludedGeometry.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KySelectionMap.h"
#include "kycore/scene/KyShape.h"
#include "simobjects/ProviderReader.h"

namespace KyMobrixSimulation {

namespace {

void markGroup(const KyFaceGroup& group, std::vector<bool>& excluded)
{
    for (const int facet : group)
        excluded[facet] = true;
}

void markGroupsOfHiddenNodes(const KyFacetMesh& mesh, const KySelectionMap& pairs, std::vector<bool>& excluded)
{
    for (int pair = 0; pair < pairs.getNumPairs(); ++pair) {
        const KyNode* node = pairs.getPairNode(pair);
        const KyFaceGroup* group = mesh.findFaceGroup(pairs.getPairGroup(pair));
        // A pair without a node or without a matching group is passed over. Either kind of
        // invisibility is enough to exclude the group.
        if (node && group && !(node->isVisible() && node->isVisibleInSimulation()))
            markGroup(*group, excluded);
    }
}

void markSurfacesSwitchedOff(const KyFacetMesh& mesh, const KyShape& shape, std::vector<bool>& excluded)
{
    const MobrixProviderPtr defaults(new KyMobrixSettingsProvider);
    for (int index = 0; index < mesh.getNumMaterialGroups(); ++index) {
        const KyFaceGroup& surface = *mesh.getMaterialGroup(index);
        const ProviderReader reader(shape.findSimulationSettingsProvider(surface.getName()), defaults);
        // A surface without a provider of its own stays in, whatever the defaults say.
        if (reader.hasOwnProvider() &&
            !reader.readProviderBool(&KyMobrixSettingsProvider::getVisibleInSimulationControl))
            markGroup(surface, excluded);
    }
}

} // namespace

std::vector<int> findExcludedFacets(const KyFacetMesh& mesh, const KyNode* node, const KyShape* shape)
{
    std::vector<bool> excluded(mesh.getNumFacets());
    if (node && node->getSelectionMap())
        markGroupsOfHiddenNodes(mesh, *node->getSelectionMap(), excluded);
    if (shape && shape->getNumSimulationProviders() > 0)
        markSurfacesSwitchedOff(mesh, *shape, excluded);

    std::vector<int> facets;
    const quint8* flags = mesh.getFacetFlagsPtr();
    for (int facet = 0, count = mesh.getNumFacets(); facet < count; ++facet) {
        if (excluded[facet] || (flags[facet] & KyFacet::Hidden))
            facets.push_back(facet);
    }
    return facets;
}

// Marks the vertices that a facet corner or, on request, a polyline point refers to, and counts
// the rest. With 10 vertices, facets on 0 to 7 and a polyline on 8, the result is 1 if polylines
// count and 2 if not.
int countUnusedVertices(const KyFacetMesh& mesh, bool polylinesCount)
{
    std::vector<bool> used(mesh.getNumVertices());
    std::for_each_n(mesh.getFacetsPtr(), mesh.getNumFacets(), [&](const KyFacet& facet) {
        for (int corner = 0; corner < facet.cornerCount(); ++corner)
            used[facet.m_vertIdx[corner]] = true;
    });
    if (polylinesCount) {
        std::for_each_n(mesh.getConstPolylineVertexIndices(), mesh.getNumPolylinePoints(),
                        [&](int vertex) { used[vertex] = true; });
    }
    return static_cast<int>(std::count(used.begin(), used.end(), false));
}

} // namespace KyMobrixSimulation
