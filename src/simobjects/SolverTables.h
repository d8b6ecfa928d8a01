#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

struct SimulationSettings;

/// Runs the builders in their order: the object table with its vertex, triangle and spring tables, on the host.
QSharedPointer<KyDynamicsSceneObjects> buildSolverTables(SimulationNodes& nodes, const SimulationSettings& settings);

/// Puts those four tables on the device.
void uploadSolverTables(KyDynamicsSceneObjects& objects, const cl::Context& context);

/// Once the rest lengths are set: builds and uploads the simulated springs, if there are springs at all, and the
/// simulated-vertex lists, which are empty when nothing can move. False, with the reason logged, when that fails.
bool prepareSimulatedLists(KyDynamicsSceneObjects& objects, const cl::Context& context);

} // namespace KyMobrixSimulation
