/*
 * Builds the simulation record of one scene node and keeps track of how its vertices relate to the
 * source mesh. The constructor settles whether the node is hair, facets or other polylines, drops
 * unused geometry, then counts the local vertices and maps them back to the source.
 * matchParentVertices can later merge vertices with those of a parent, which lowers vertexCount
 * but not localVertexCount.
 */
#include "simobjects/KyDynamicsSimulationNode.h"

#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KySimpleOctree.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "model/KyMobrixModifier.h"
#include "simobjects/ExcludedGeometry.h"
#include "simobjects/HairShape.h"
#include "simobjects/KyDynamicsHairGroup.h"

namespace KyMobrixSimulation {

namespace {

/// The vertex of the tree that coincides with `point`, or -1.
int coincidingVertex(const KySimpleOctree& vertices, const KyVec3& point)
{
    constexpr float tolerance = 1.0000001e-6f;
    // Starts far above the tolerance, so a search that finds nothing yields -1.
    float distance = 1e38f;
    int index = -1;
    vertices.findClosestVertex(point, distance, index);
    return distance <= tolerance ? index : -1;
}

} // namespace

KyDynamicsSimulationNode::KyDynamicsSimulationNode(KyNode* sceneNode, const QVariantMap& nodeSettings,
                                                   KyShape* nodeShape, const KyFacetMeshPtr& mesh, bool simulate,
                                                   KyMobrixModifier* nodeModifier)
    : label(sceneNode ? sceneNode->getLabel() : QString()), node(sceneNode), settings(nodeSettings), shape(nodeShape),
      sourceMesh(mesh), workingMesh(mesh), restMesh(mesh)
{
    if (simulate && nodeModifier) {
        modifier = nodeModifier;
        objectType = modifier->getSimulationObjectType();
        for (size_t map = 0; map < weightMaps.size(); ++map)
            weightMaps[map] = modifier->getWeights(modifierWeightsTable[map].which);
    }

    if (nodeModifier && mesh && mesh->getNumPolylines() > 0) {
        // If the polylines are hair but no group comes of them, the record falls back on its
        // facets, if it has some.
        polylineObject = !hasHairGenerationModifier(qobject_cast<KyFacetShape*>(shape));
        if (!polylineObject)
            findHairGroups(simulate);
    }

    // Hair is solved from its groups alone, whatever else the mesh holds.
    hasFacets = hairGroups.isEmpty() && mesh && mesh->getNumFacets() > 0 && mesh->getNumVertices() > 0;
    if (hasFacets)
        removeUnusedVertices();

    // Read only now, because removeUnusedVertices clears hasFacets if every facet is excluded.
    hasVertices = hasFacets || polylineObject || !hairGroups.isEmpty();
    if (!hasFacets && !polylineObject)
        workingMesh.reset();
    // The counts come first, since mapLocalToSource sizes its table by localVertexCount.
    updateVertexCounts();
    mapLocalToSource();
}

/// Makes `workingMesh` a copy without what takes no part, unless that is nothing.
void KyDynamicsSimulationNode::removeUnusedVertices()
{
    const std::vector<int> excluded = findExcludedFacets(*sourceMesh, node, shape);
    const int excludedCount = static_cast<int>(excluded.size());
    if (excludedCount == sourceMesh->getNumFacets()) {
        hasFacets = false;
        return;
    }

    const auto changes = QSharedPointer<KyIndexChangeSet>::create();
    KyFacetMeshPtr reduced;
    // Facets are removed from a copy, so sourceMesh keeps the numbering that localToSource refers
    // to.
    if (excludedCount > 0) {
        reduced = sourceMesh->makeCopy();
        reduced->beginEdit();
        reduced->removeFacetList(excludedCount, excluded.data(), changes.data());
        reduced->finishEdit();
    } else if (const int unused = countUnusedVertices(*sourceMesh, polylineObject); unused > 0) {
        kyApp->statusLine(
            QStringLiteral("Found %1 unused vert(s) on the geometry of node \"%2\". Removing unused vert(s) from sim.")
                .arg(QString::number(unused), label));
        reduced = sourceMesh->removeUnusedVertices(changes.data());
    }
    if (!reduced)
        return;

    workingMesh = reduced;
    // Kept only if there is a vertex map; without it mapLocalToSource has nothing to invert.
    if (changes->getChangeMap(KyIndexChangeSet::Vertices))
        changeSet = changes;
}

void KyDynamicsSimulationNode::updateVertexCounts()
{
    localVertexCount = workingMesh ? workingMesh->getNumVertices() : 0;
    for (const auto& group : qAsConst(hairGroups)) {
        // Groups follow the mesh's vertices one after another: without a mesh, groups of 50 and 24
        // vertices get offsets 0 and 50, and the total is 74.
        group->vertexOffset = localVertexCount;
        localVertexCount += group->vertexCount();
    }
    // Matched vertices are the parent's, so they do not count as the record's own.
    vertexCount = localVertexCount - matchedPairs.size();
    if (!hairGroups.isEmpty())
        mapHairPointsToSource();
}

void KyDynamicsSimulationNode::mapLocalToSource()
{
    if (!changeSet)
        return;
    // Inverts the map: if vertex 1 of 4 was removed, the new indices 0, -1, 1, 2 become the
    // sources 0, 2, 3. Removed vertices are passed over by their negative index.
    const KyIndexChangeMap& sourceToLocal = *changeSet->getChangeMap(KyIndexChangeSet::Vertices);
    localToSource.fill(0, localVertexCount);
    for (int source = 0; source < sourceToLocal.getMapSize(); ++source) {
        if (const int local = sourceToLocal.getNewIndex(source); local >= 0 && local < localVertexCount)
            localToSource[local] = source;
    }
}

// Fills parentMap with two kinds of entry: the complement of a parent's vertex, which is negative
// even for vertex 0, or the vertex's number among those left. If local vertex 1 of 4 coincides
// with the parent's vertex 7, the map is 0, -8, 1, 2 and vertexCount becomes 3. `parentVertices`
// must not be null. On false nothing has changed.
bool KyDynamicsSimulationNode::matchParentVertices(const KyDynamicsSimulationNode& parent,
                                                   const KySimpleOctree* parentVertices)
{
    const auto* facetShape = qobject_cast<const KyFacetShape*>(shape);
    if (!facetShape || !facetShape->getFacetMesh() || !workingMesh)
        return false;

    // A modifier may have given the built mesh more vertices than the shape's own has.
    const KyFacetMesh& shapeMesh = *facetShape->getFacetMesh();
    matchedToParent = true;
    matchedPairs.clear();
    parentMap.resize(workingMesh->getNumVertices());
    for (int local = 0; local < parentMap.size(); ++local) {
        const int source = sourceIndex(local);
        const int match =
            source < shapeMesh.getNumVertices() ? coincidingVertex(*parentVertices, shapeMesh.getVertex(source)) : -1;
        if (match >= 0 && match < parent.vertexCount) {
            parentMap[local] = ~match;
            matchedPairs.append({match, source});
        } else {
            // Closes the gaps left by the matches so far, which keeps the record's own vertices
            // consecutive.
            parentMap[local] = local - matchedPairs.size();
        }
    }
    // Must come after the loop, as vertexCount depends on the number of matched pairs.
    updateVertexCounts();
    return true;
}

// The first group speaks for the whole record, so its groups must be of one kind.
int KyDynamicsSimulationNode::hairKind() const
{
    return hairGroups.isEmpty() ? NoHair : hairGroups.first()->kind;
}

bool KyDynamicsSimulationNode::isHair() const
{
    return hairKind() == StrandHair;
}

} // namespace KyMobrixSimulation
