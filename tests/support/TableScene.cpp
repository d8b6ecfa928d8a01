/*
 * Turns scene nodes into solver records, the records into host tables, and the tables into device
 * buffers that cloth steps run on. Nodes get their modifier, providers and weights first, since
 * `addRecord` reads the type and geometry at the time of the call. `prepare` must come before
 * `stepCloth` and `positions`, which work on the shared device's queue.
 */
#include "support/TableScene.h"

#include "kycore/geometry/KySimpleOctree.h"
#include "kycore/scene/KyBuildGeometryFilter.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixSettingsProvider.h"
#include "opencl/ClothLaunchers.h"
#include "simobjects/SolverTables.h"
#include "support/SolverDevice.h"

using namespace KyMobrixSimulation;

KyNode* TableScene::addNode(const QString& name, const KyFacetMeshPtr& mesh, ObjectType type)
{
    KyNode* node = KyFacetShape::createMeshNode(name, mesh);
    kyScene->addNode(node);
    auto* modifier = new KyMobrixModifier;
    modifier->setSimulationObjectType(type);
    node->getObject()->addModifier(modifier);
    return node;
}

KyMobrixSettingsProvider& TableScene::addProvider(KyNode* node, const QString& surface)
{
    auto* provider = new KyMobrixSettingsProvider;
    KyShape::getCurrentShapeForNode(node)->insertSimulationSettingsProvider(surface, provider);
    return *provider;
}

// The node must already carry a modifier, as one from `addNode` does. Entry i of the list becomes
// the weight of vertex i.
void TableScene::setWeights(KyNode* node, ModifierWeights which, const std::vector<double>& weights)
{
    const KyWeightMapPtr map(new KyWeightMap(static_cast<int>(weights.size())));
    for (int vertex = 0; vertex < map->getNumWeights(); ++vertex)
        map->setFloatWeight(vertex, weights[vertex]);
    KyMobrixModifier::findOn(node)->setWeights(which, map);
}

KyDynamicsSimulationNode& TableScene::addRecord(KyNode* node, QVariantMap nodeSettings)
{
    KyMobrixModifier* modifier = KyMobrixModifier::findOn(node);
    const int type = modifier ? modifier->getSimulationObjectType() : KyMobrixModifier::StaticSurface;
    // A node without a modifier counts as a static surface and so is not simulated by default. A
    // dynamic one passed with "isSim" false keeps false, but a passed "objType" is overwritten
    // below.
    const bool isSim = nodeSettings.value("isSim", type != KyMobrixModifier::StaticSurface).toBool();
    nodeSettings.insert({{"objType", type}, {"isSim", isSim}});

    KyNoFilterBuildGeometryFilter filter;
    KyVertexMeshPtr built;
    node->getObject()->buildShallowCopyFilteredGeometry(*node, filter, built);
    records.append({node, nodeSettings, KyShape::getCurrentShapeForNode(node), qobject_cast<KyFacetMesh*>(built.get()),
                    isSim, modifier});
    return records.last();
}

KyDynamicsSimulationNode& TableScene::addAddOnRecord(KyNode* node, int parentIndex)
{
    KyDynamicsSimulationNode& addOn = addRecord(node);
    // Looked up only after the add-on is appended, since growing the list may move its records and
    // leave an earlier reference dangling.
    const KyDynamicsSimulationNode& parent = records.at(parentIndex);
    KySimpleOctree tree;
    tree.setupTree(parent.workingMesh->getConstVerticesPtr());
    tree.addVertices(parent.workingMesh->getNumVertices());
    addOn.isAddOn = true;
    addOn.parentIndex = parentIndex;
    addOn.matchParentVertices(parent, &tree);
    return addOn;
}

void TableScene::build()
{
    objects = buildSolverTables(records, settings);
}

bool TableScene::prepare()
{
    SolverDevice& device = solverDevice();
    build();
    uploadSolverTables(*objects, device.context);
    // Filled by the call but not used here.
    std::vector<float> extendedEdges;
    enqueueSetEdgeRests(*objects, device.factory, device.queue, extendedEdges);
    return prepareSimulatedLists(*objects, device.context);
}

void TableScene::stepCloth(int steps) const
{
    auto& [factory, context, queue] = solverDevice();
    // A run eases the springs into their scaled rest lengths over its first sub-frames; these steps start there.
    enqueueApproachEdgeRests(*objects, 1, factory, queue, groupSize);
    // Forces are integrated once a step, while normals and springs are redone in each iteration:
    // 10 steps of 4 iterations make 10 integrations and 40 spring passes.
    for (int step = 0; step < steps; ++step) {
        enqueueUpdateUnmorphedPositions(*objects, factory, 1, 1, queue, groupSize);
        enqueueIntegrateForces(*objects, factory, queue, settings, groupSize);
        for (int iteration = 0; iteration < settings.iterations; ++iteration) {
            enqueueSimulatedVertNormals(groupSize, *objects, factory, queue);
            enqueueSpringSim(*objects, factory, queue, groupSize);
            enqueueSumSprings(*objects, settings, factory, queue, groupSize);
        }
        // Waits for the device, so a step's work is complete before the next is enqueued.
        queue.finish();
    }
}

std::vector<float4> TableScene::positions() const
{
    return readBuffer<float4>(solverDevice().queue, vertices().currentPosition.device);
}
