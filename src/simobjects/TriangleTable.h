#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

/// The triangle table. Also writes the objects' face ranges, and shares each facet's rest area and mass out among its
/// corners in the vertex table, which must have its material.
QSharedPointer<KyDynamicsTriangleData> buildTriangleData(const SimulationNodes& nodes, KyDynamicsSceneObjects& objects);

/// Fills the vertex table's `attachedFaces`.
void buildVertexTriangleAdjacency(KyDynamicsVertexData& vertices, const KyDynamicsTriangleData& faces);

} // namespace KyMobrixSimulation
