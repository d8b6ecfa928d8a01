/*
 * Sets up one simulation run on an OpenCL device: scene nodes become records, records become
 * solver tables, and the tables feed the collision trees and the enqueued device work. Each set-up
 * step relies on what the one before it left in the context, above all `nodes` and `sceneObjects`,
 * whose rows share one index. Device exceptions are caught inside the steps and become a logged
 * failure and an error result. The context then serves either the simulation itself or a test that
 * selects the vertices colliding at the start, and that test leaves stored frames alone.
 */
#include "engine/SimulationContext.h"

#include "common/Log.h"
#include "engine/KyMobrixEngine.h"
#include "engine/NodeGathering.h"
#include "engine/SettingsMaps.h"
#include "engine/SimulationGeometry.h"
#include "engine/SpringReport.h"
#include "kycore/geometry/KyIndexList.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyShape.h"
#include "model/KyFromMemorizedController.h"
#include "opencl/ClothLaunchers.h"
#include "opencl/CollisionLaunchers.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/KyOpenCLKernelFactory.h"
#include "opencl/OpenCLErrors.h"
#include "opencl/SkinOfCells.h"
#include "opencl/VolumePreparation.h"
#include "simobjects/SolverTables.h"
#include "simobjects/WindTable.h"

namespace KyMobrixSimulation {
namespace {

/// A vertex's collision sphere, as a share of half its shortest spring.
constexpr float vertexSphereScale = 0.84f;

/// The fewest items of which a collision tree can be built.
constexpr int minimumTreeLeaves = 2;

// Call it only inside a catch block, because it describes the exception being handled. The result
// is always false.
bool logFailure()
{
    KY_LOG(describeCurrentException());
    return false;
}

/// Logs the exception being handled, and gives its cause for the user.
QString describeSetUpFailure()
{
    const QString cause = describeCurrentException();
    KY_LOG(cause);
    return cause;
}

/// The points of lines get their mass from the faces that they share, so on a surface of lines alone none can move.
QString findLinesOnlyFault(const SimulationNodes& records)
{
    // Stops at the first record at fault. A surface that mixes lines with at least some faces
    // passes, and so does an add-on.
    for (const KyDynamicsSimulationNode& record : records) {
        if (record.polylineObject && !record.hasFacets && !record.isAddOn)
            return KyMobrixEngine::tr("The surface \"%1\" cannot be simulated: it is made of lines alone, whose points "
                                      "have no mass without faces. Faces, or the hair modifiers for its lines, let it "
                                      "move.")
                .arg(record.label);
    }
    return {};
}

QString noFrameText()
{
    return KyMobrixEngine::tr("Nothing would be simulated: for the current frame, Stabilization Time and "
                              "Initialization Time are both 0, and no bone is away from its memorized pose.");
}

/// Adds the flagged rows of a simulated object to the selection of its base mesh; false when there are none.
bool selectCollidedVertices(KyVertexMesh& mesh, const KyDynamicsSceneObjects& objects, int row,
                            const std::vector<int>& flags)
{
    // The list is gathered first so that a mesh without hits never enters a selection edit and
    // keeps its selection untouched.
    KyIndexList collided;
    for (int i = 0; i < objects.vertexCount[row]; ++i) {
        // Flags and tables are indexed by vertex over the whole scene. If a row starts at 200, its
        // sixth vertex (i = 5) is entry 205, and `meshIndex[205]` names the vertex of the base
        // mesh to select.
        const int vertex = objects.firstVertex[row] + i;
        const int meshIndex = objects.vertexData->meshIndex[vertex];
        // Table vertices without a counterpart in this mesh, marked by a negative or too large
        // index, are skipped.
        if (flags[vertex] != 0 && meshIndex >= 0 && meshIndex < mesh.getNumVertices())
            collided.addIndex(meshIndex);
    }
    if (collided.isEmpty())
        return false;
    mesh.beginVertexSelectionEdit();
    mesh.selectVerticesByIndexList(collided, true);
    mesh.finishVertexSelectionEdit();
    return true;
}

} // namespace

QString SimulationContext::volumeFaultText(const VolumeFault& fault) const
{
    // A negative row means that no single volume is to blame, so this text names none. It must be
    // tested before the next check, which would return an empty text for it.
    if (fault.cause == VolumeFault::OutOfMemory && fault.row < 0)
        return KyMobrixEngine::tr("The volumes cannot be filled with cells: the memory ran out while preparing them.");
    if (fault.row < 0 || fault.row >= int(sceneObjects->name.size()))
        return {};
    const QString name = sceneObjects->name[fault.row];
    // Turned into a string so that one `arg` call can fill all places at once. With chained calls,
    // a name that itself contains "%2" would be filled in by the next one.
    const QString cellSize = QString::number(sceneObjects->cellSize[fault.row]);
    switch (fault.cause) {
    case VolumeFault::LatticeTooLarge:
        return KyMobrixEngine::tr("The volume \"%1\" cannot be filled with cells: at a Cell Size of %2 its lattice is "
                                  "too large for the device. A larger Cell Size helps.")
            .arg(name, cellSize);
    case VolumeFault::NoSkin:
        return KyMobrixEngine::tr("The volume \"%1\" cannot be filled with cells: none of its simulated surfaces is "
                                  "skin, so nothing would bound them.")
            .arg(name);
    case VolumeFault::NoCells:
        return KyMobrixEngine::tr("The volume \"%1\" has no cells: it is nowhere thicker than its Cell Size of %2, "
                                  "or it is not closed. A smaller Cell Size helps a closed mesh.")
            .arg(name, cellSize);
    case VolumeFault::OutOfMemory:
        return KyMobrixEngine::tr("The volume \"%1\" cannot be filled with cells: the memory ran out while preparing "
                                  "them at a Cell Size of %2. A larger Cell Size helps.")
            .arg(name, cellSize);
    case VolumeFault::CrowdedFrames:
        return KyMobrixEngine::tr("The volume \"%1\" cannot be filled with cells: so much of its skin lies on parts "
                                  "too thin for cells %2 apart, each of its vertices there carried by many cells, that "
                                  "their lists would pass %3 entries. A smaller Cell Size, which gives those parts "
                                  "cells of their own, helps.")
            .arg(name, cellSize, QString::number(mostSkinRiders));
    case VolumeFault::None: break;
    }
    return {};
}

// The settings are copied, so the node counts that `initObjects` writes into them do not reach the
// caller's. The factory is only referenced and must outlive the context.
SimulationContext::SimulationContext(KyOpenCLKernelFactory& kernelFactory, const SimulationSettings& runSettings)
    : factory(kernelFactory), settings(runSettings), queue(kernelFactory.getContext(), kernelFactory.getDevice())
{}

SimulationContext::~SimulationContext()
{
    // Releasing a queue does not wait for it, and its transfers may still use the tables. Too late for errors.
    clFinish(queue());
}

KyError SimulationContext::initObjects(const QList<KyNode*>& sceneNodes, const QVariantList& nodeSettings)
{
    const SceneTimeGuard atStart(settings.startTime);
    if (settings.startFromMemorizedPose && settings.poseTransitionTime > 0)
        poseController = std::make_unique<KyFromMemorizedController>();

    const GatheredNodes gathered = gatherNodes(sceneNodes, nodeSettings, settings, poseController.get());
    // A controller that leads no bone is dropped, because `storesAFrame` takes its mere presence
    // as a reason to store frames. The gathering must therefore come before that test.
    if (poseController && poseController->getNumControls() < 1)
        poseController.reset();
    if (gathered.simulated.isEmpty())
        return KY_NOTHING_TO_DO_ERROR;

    // The last moment to refuse the run without losing anything.
    if (!settings.selectStartingCollision) {
        // The first fault found decides the text. All of these tests have to stay ahead of
        // `readyForNewFrames`, after which the stored frames are lost.
        if (!storesAFrame())
            m_refusal = noFrameText();
        else if (const QString fault = findHairSettingsFault(gathered.simulated); !fault.isEmpty())
            m_refusal = invalidSettingsText(fault);
        else
            m_refusal = findLinesOnlyFault(gathered.simulated);
        if (!m_refusal.isEmpty())
            return KY_OPERATION_FAILED_ERROR;
        readyForNewFrames(gathered.simulated);
    }

    // Only the simulated records are in the list while rest shapes and hair assets are built. The
    // colliders follow afterwards, so they get neither, and the simulated records take the first
    // rows.
    nodes = gathered.simulated;
    if (!buildRestShapesAndHairAssets())
        return KY_OPERATION_FAILED_ERROR;
    nodes += gathered.colliders;
    // A record without a source mesh still gets an entry, 0, so that the counts stay aligned with
    // the records.
    for (const KyDynamicsSimulationNode& record : nodes)
        setUpVertexCounts.push_back(record.sourceMesh ? record.sourceMesh->getNumVertices() : 0);
    windNodes = gathered.fans;
    settings.nodeCount = nodes.size();
    settings.windNodeCount = windNodes.size();
    return KY_NO_ERROR;
}

bool SimulationContext::storesAFrame() const
{
    // False only when all four reasons are absent: for example, current frame only, initialization
    // time 0, no pose controller and stabilization time 0.
    return !settings.currentFrameOnly || settings.initializationTime > 0 || poseController ||
           settings.stabilizationTime >= 1;
}

bool SimulationContext::buildRestShapesAndHairAssets()
{
    KyFilterBuildMobrixSimulationGeometry filter;
    for (KyDynamicsSimulationNode& record : nodes) {
        const SceneTimeGuard atStart(settings.startTime);
        record.buildRestShapeMesh(settings.startTime, &filter);
        // The first hair at fault ends the set-up. Its text goes to `m_failure` and not to
        // `m_refusal`, because in a simulating run the stored frames are already gone by now.
        if (KyDynamicsSimulationNode::HairAssetFault fault; !record.buildHairAssets(&fault)) {
            m_failure = hairFaultText(record.label, fault);
            return false;
        }
    }
    return true;
}

QString SimulationContext::hairFaultText(const QString& name, const KyDynamicsSimulationNode::HairAssetFault& fault)
{
    using Fault = KyDynamicsSimulationNode::HairAssetFault;
    switch (fault.cause) {
    case Fault::OtherStrands:
        return KyMobrixEngine::tr("The hair \"%1\" cannot be simulated: its base shape has other strands in the "
                                  "material group \"%2\" than the scene has. A Simulation Base Shape of the start "
                                  "frame helps.")
            .arg(name, fault.materialGroup);
    case Fault::NotBuilt:
        return KyMobrixEngine::tr("The hair \"%1\" cannot be simulated: the strands of the material group \"%2\" "
                                  "could not be built (%3).")
            .arg(name, fault.materialGroup, kyApp->getErrorMessage(fault.error));
    case Fault::None: break;
    }
    return {};
}

// Creates `sceneObjects`, which `hasVolumes`, `hasDynamics` and the later steps dereference
// without a null check, so none of them may be used before this has succeeded.
bool SimulationContext::prepareObjects()
try {
    sceneObjects = buildSolverTables(nodes, settings);
    windData = buildWindData(windNodes, initialWindScale(settings));
    uploadSolverTables(*sceneObjects, factory.getContext());
    return createHairObjects();
} catch (...) {
    m_failure = describeSetUpFailure();
    return false;
}

bool SimulationContext::prepareVolumes()
try {
    VolumeFault fault;
    if (prepareVolumetricObjects(*sceneObjects, factory, queue, fault))
        return true;
    m_failure = volumeFaultText(fault);
    if (fault.cause == VolumeFault::NoSkin || fault.cause == VolumeFault::NoCells)
        KY_LOG("Cell Population Failed - Zero Interior Cells and/or Zero Surface Cells identified.");
    // The text is empty when the fault names no cause or a row outside the tables, and then there
    // is nothing to log.
    if (!m_failure.isEmpty())
        KY_LOG(m_failure);
    return false;
} catch (...) {
    m_failure = describeSetUpFailure();
    return false;
}

bool SimulationContext::prepareCollisions()
try {
    std::vector<float> extendedSprings;
    enqueueSetEdgeRests(*sceneObjects, factory, queue, extendedSprings);
    reportSpringIssues(*sceneObjects, nodes, extendedSprings);
    // With a shortest spring of 2 units the radius is 0.84 * 1 = 0.84. The spheres at the two ends
    // of a spring then add up to at most 1.68 of its 2 units and do not overlap at that length.
    calcVertexSphereRadii(*sceneObjects, vertexSphereScale, factory);
    if (!prepareSimulatedLists(*sceneObjects, factory.getContext()))
        return false;

    enqueueVertNormals(groupSize, false, *sceneObjects, factory, queue);
    createTrees();
    // Tested after `createTrees`, since the edge tree exists only when edge-edge collision is on
    // and there are enough edges.
    if (edgeTree)
        fill(sceneObjects->edgeData->enableByOther, sceneObjects->edgeData->itemCount, 0);
    fill(sceneObjects->triangleData->enableByOther, sceneObjects->triangleData->itemCount, 0);
    fill(sceneObjects->vertexData->enableByOther, sceneObjects->vertexData->simulatedVertexCount, 0);
    // Waits for the device, so the preparation has really finished when this returns true.
    queue.finish();
    return true;
} catch (...) {
    m_failure = describeSetUpFailure();
    return false;
}

// A tree that the run does not need, or has too few items for, stays null, and users of the face,
// vertex and edge trees have to test for that.
void SimulationContext::createTrees()
{
    const cl::Context& context = factory.getContext();
    const KyDynamicsSceneObjects& objects = *sceneObjects;
    // A tree needs two leaves. A scene of one face has nothing that could meet it but its own corners, and one of a
    // single edge nothing that could meet that edge.
    if (objects.triangleData->faceList.size() >= minimumTreeLeaves)
        faceTree = std::make_unique<FaceGpuBVHTree>(objects.triangleData->faceList.size(), context, groupSize);
    // Volumes need the vertex tree even when continuous collision is off.
    if ((settings.enableCCDCollision || hasVolumes()) && objects.vertexData->vertexCount >= minimumTreeLeaves)
        vertexTree = std::make_unique<VertexGpuBVHTree>(objects.vertexData->vertexCount, context, groupSize);
    // Edge-edge collision counts only together with continuous collision; its own switch alone
    // creates no tree.
    if (settings.enableCCDCollision && settings.enableCCDCollisionEdgeEdge && objects.edgeData->itemCount > 0 &&
        objects.edgeData->collisionEdges.size() >= minimumTreeLeaves)
        edgeTree = std::make_unique<EdgeGpuBVHTree>(objects.edgeData->collisionEdges.size(), context, groupSize);
    if (hasVolumes())
        cellTree = std::make_unique<CellGpuBVHTree>(objects.volumeData->cellCount, context, groupSize);
}

KyError SimulationContext::selectStartingCollisions()
try {
    std::vector<int> flags(sceneObjects->vertexData->vertexCount);
    // Without a face tree there are fewer than two faces to collide with, which is reported as
    // nothing found and not as an error.
    if (!faceTree)
        return KY_NOT_FOUND_ERROR;
    // The queue runs in order, so the sequence matters: positions of the first sub-frame, then
    // normals and bounds, then the tree, and last the test that fills `flags`.
    enqueueUpdateUnmorphedPositions(*sceneObjects, factory, 1, settings.subFrames, queue, groupSize);
    updateNormalsAndBounds();
    faceTree->build(*sceneObjects, factory, queue);
    enqueueCalcCollideAtStart(flags, *faceTree, groupSize, *sceneObjects, factory, queue);

    bool found = false;
    for (int row = 0; row < nodes.size(); ++row) {
        KyVertexMesh* mesh = nodes[row].shape ? nodes[row].shape->getGeometry() : nullptr;
        // Colliders take part in the test, but only simulated meshes get a selection. The `|=`
        // calls the function for every such mesh; a short-circuiting `||` with `found` first would
        // stop selecting after the first hit.
        if (mesh && sceneObjects->isSim[row])
            found |= selectCollidedVertices(*mesh, *sceneObjects, row, flags);
    }
    return found ? KY_NO_ERROR : KY_NOT_FOUND_ERROR;
} catch (...) {
    // Unlike the set-up steps, this only logs the cause and leaves `m_failure` as it was.
    logFailure();
    return KY_OPERATION_FAILED_ERROR;
}

} // namespace KyMobrixSimulation
