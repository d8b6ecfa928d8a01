#pragma once

#include "simobjects/KyDynamicsSimulationNode.h"

#include <vector>

namespace KyMobrixSimulation {

struct KyDynamicsSceneObjects;

/// Names on the status line each spring of a simulated surface that had to be lengthened to the collision offset.
/// `report` holds, for each spring, its own length if it was lengthened, else 0.
void reportSpringIssues(const KyDynamicsSceneObjects& objects, const SimulationNodes& nodes,
                        const std::vector<float>& report);

} // namespace KyMobrixSimulation
