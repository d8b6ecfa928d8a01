#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

/// Fills the collision-edge members of the spring table: each side of a triangle of the face list, once.
void buildCollisionEdges(const SimulationNodes& nodes, const KyDynamicsSceneObjects& objects,
                         KyDynamicsEdgeData& edges);

} // namespace KyMobrixSimulation
