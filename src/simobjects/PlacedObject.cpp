/*
 * Ties each record in the vertex table to its rows there, for the builders that turn local vertex
 * indices into table rows.
 */
#include "simobjects/PlacedObject.h"

#include "kycore/scene/KyShape.h"

namespace KyMobrixSimulation {

KySimulationSettingsProvider* PlacedObject::findProvider(const QString& materialGroup) const
{
    return record.shape ? record.shape->findSimulationSettingsProvider(materialGroup) : nullptr;
}

// The result refers to the records in nodes, which must outlive it and stay where they are in
// memory.
std::vector<PlacedObject> placedObjects(const SimulationNodes& nodes, const KyDynamicsSceneObjects& objects)
{
    std::vector<PlacedObject> placed;
    for (int id = 0; id < nodes.size(); ++id) {
        const KyDynamicsSimulationNode& record = nodes[id];
        if (!record.isInVertexTable())
            continue;
        // With -1, rowOf ignores parentMap and simply adds the local index to firstRow.
        const int parentFirstRow = record.isJoinedToParent() ? objects.firstVertex[record.parentIndex] : -1;
        placed.push_back(
            {record, id, objects.isSim[id] != 0, objects.firstVertex[id], objects.vertexCount[id], parentFirstRow});
    }
    return placed;
}

} // namespace KyMobrixSimulation
