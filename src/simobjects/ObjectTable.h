#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

/// The object table, one row a record, filled from the records' settings maps. It owns no other table yet.
QSharedPointer<KyDynamicsSceneObjects> buildSceneObjects(const SimulationNodes& nodes);

} // namespace KyMobrixSimulation
