#pragma once

#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

struct KyDynamicsSceneObjects;

/// Hands each simulated node's modifier the frame for `time`: the positions that were read back into `simResult`, as
/// object-space offsets from the record's source mesh. If any offset is not finite, that is logged, no node gets the
/// frame and the result is false.
bool storeFrameInModifiers(const KyDynamicsSceneObjects& objects, const SimulationNodes& nodes, KyTime time);

} // namespace KyMobrixSimulation
