/*
 * Moves the animated geometry and the fans for a time step and returns the scene time that the
 * result belongs to. Two of the updaters go through moveScene(), which rebuilds the meshes, copies
 * their positions into the shared vertex arrays and writes those to the device; they differ in the
 * time at which they rebuild. The third moves nothing.
 */
#include "engine/VertexUpdaters.h"

#include "common/Log.h"
#include "engine/SimulationContext.h"
#include "engine/SimulationGeometry.h"
#include "model/KyFromMemorizedController.h"
#include "simobjects/HostVectors.h"
#include "simobjects/WindTable.h"

namespace KyMobrixSimulation {
namespace {

void copyAnimatedPositions(const KyFacetMesh& mesh, KyDynamicsSceneObjects& objects, int row)
{
    KyDynamicsVertexData& vertices = *objects.vertexData;
    const int end = objects.firstVertex[row] + objects.vertexCount[row];
    for (int vertex = objects.firstVertex[row]; vertex < end; ++vertex) {
        // A vertex with a negative index has no source in the mesh and keeps its position.
        if (const int source = vertices.meshIndex[vertex]; source >= 0)
            vertices.lumoraPosition[vertex] = toFloat4(mesh.getVertices()[source]);
    }
}

/// Rebuilds every node at that time and tells the device where the scene puts its vertices. A node whose vertex count
/// has changed stays where it was.
void updateAnimatedGeometry(SimulationContext& context, KyTime time)
{
    // buildSimulationMesh() is given no time, so the scene has to stand at this one during the
    // whole loop.
    const SceneTimeGuard atStep(time);
    KyDynamicsSceneObjects& objects = *context.sceneObjects;
    for (int row = 0; row < objects.objectCount; ++row) {
        KyDynamicsSimulationNode& record = context.nodes[row];
        const KyFacetMeshPtr mesh =
            buildSimulationMesh(*record.node, objects.isSim[row], context.settings.allowResolutionChange);
        if (!mesh)
            continue;
        const int setUpCount = context.setUpVertexCounts[row];
        // The copy below uses indices into the mesh as it was at set-up; in a smaller mesh they
        // could point past the end.
        if (mesh->getNumVertices() != setUpCount) {
            KY_LOG(QString("ERROR: Geometry vertex count for \"%1\" does not match (%2!=%3). "
                           "Failed to update node for time %4.")
                       .arg(record.label, QString::number(mesh->getNumVertices()), QString::number(setUpCount),
                            QString::number(time)));
            continue;
        }
        record.sourceMesh = mesh;
        copyAnimatedPositions(*mesh, objects, row);
        record.updateHairRootRotations(*mesh, context.queue);
    }
    // One write after the loop serves all nodes; a skipped one sends its old positions again.
    objects.vertexData->lumoraPosition.write(context.queue);
}

/// The fans are read at the scene's own time, which is that of the last stored frame.
void moveScene(SimulationContext& context, KyTime time)
{
    updateAnimatedGeometry(context, time);
    if (context.windData)
        updateWindData(*context.windData, context.windNodes, animatedWindScale(context.settings));
}

} // namespace

KyTime CurrentFrameVertexUpdater::update(SimulationContext& context, KyTime)
{
    return context.settings.startTime;
}

KyTime AnimationVertexUpdater::update(SimulationContext& context, KyTime time)
{
    moveScene(context, time);
    return time;
}

KyTime ControllerVertexUpdater::update(SimulationContext& context, KyTime time)
{
    const KyTime startTime = context.settings.startTime;
    // With a start at 1600 and a length of 800, time 2000 gives 0.5. This comes before the rebuild
    // because the scene time stays at the start: only the transition differs from step to step.
    m_controller.setTransition(static_cast<float>(time - startTime) / m_transitionLength);
    moveScene(context, startTime);
    return startTime;
}

} // namespace KyMobrixSimulation
