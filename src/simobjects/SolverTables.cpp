/*
 * Runs the table builders in the order their inputs require, then uploads the results.
 * buildSolverTables fills the object table and hangs the vertex, triangle and spring tables on it,
 * each builder reading those made before. prepareSimulatedLists comes later, once rest lengths are
 * known, and derives the reduced lists for the solver from the same tables.
 */
#include "simobjects/SolverTables.h"

#include "common/Log.h"
#include "simobjects/ObjectTable.h"
#include "simobjects/SimulatedLists.h"
#include "simobjects/SpringTable.h"
#include "simobjects/TriangleTable.h"
#include "simobjects/VertexMaterials.h"
#include "simobjects/VertexTable.h"

namespace KyMobrixSimulation {

QSharedPointer<KyDynamicsSceneObjects> buildSolverTables(SimulationNodes& nodes, const SimulationSettings& settings)
{
    auto objects = buildSceneObjects(nodes);
    objects->vertexData = buildVertexData(nodes, *objects);
    // The triangle builder reads weights and mass densities from the vertex table, and the spring
    // builder reads stiffness and damping, so the material values have to come before both.
    computeVertexMaterialParameters(*objects->vertexData, settings, nodes, *objects);
    objects->triangleData = buildTriangleData(nodes, *objects);
    objects->edgeData = buildEdgeData(nodes, *objects);
    buildVertexTriangleAdjacency(*objects->vertexData, *objects->triangleData);
    return objects;
}

void uploadSolverTables(KyDynamicsSceneObjects& objects, const cl::Context& context)
{
    uploadVertexData(*objects.vertexData, context);
    uploadTriangleData(*objects.triangleData, context);
    uploadEdgeData(*objects.edgeData, context);
    uploadSceneObjects(objects, context);
}

bool prepareSimulatedLists(KyDynamicsSceneObjects& objects, const cl::Context& context)
{
    KyDynamicsVertexData& vertices = *objects.vertexData;
    // copySimEdges treats an empty spring table as an error, so a scene without springs must
    // bypass it.
    if (objects.edgeData->springCount > 0 && copySimEdges(objects) != KY_NO_ERROR)
        return false;
    // Runs without springs as well, because free strand hair points are listed even then.
    buildSimulatedVertexIndices(vertices, objects);
    // Null when no spring has a movable end; then there are no slots to assign.
    if (objects.simEdgeData) {
        assignSpringResultSlots(*objects.simEdgeData, vertices);
        uploadEdgeData(*objects.simEdgeData, context);
    }
    uploadSimulatedVertexData(vertices, context);
    return true;
}

} // namespace KyMobrixSimulation
