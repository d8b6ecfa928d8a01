#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

struct SimulationSettings;

/// Gives every vertex the mean of the settings of the faces around it, scaled by the weight maps, and makes
/// stiffness and damping proportional to density, so that heavy and light cloth stretch alike under their own weight.
/// Also fills the smoothing groups and `dynamicVertexCount`.
void computeVertexMaterialParameters(KyDynamicsVertexData& vertices, const SimulationSettings& settings,
                                     const SimulationNodes& nodes, const KyDynamicsSceneObjects& objects);

} // namespace KyMobrixSimulation
