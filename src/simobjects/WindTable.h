#pragma once

#include "opencl/KyDynamicsWindData.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

struct SimulationSettings;

/// The wind table, one row for each of the records; null when there are none.
QSharedPointer<KyDynamicsWindData> buildWindData(const SimulationNodes& windNodes, float strengthScale);

/// Reads every fan anew, at the scene's time. The scale applies to wind nodes only; any other node that is used as
/// a fan has its values in its settings map, and they are taken as they are.
void updateWindData(KyDynamicsWindData& wind, const SimulationNodes& windNodes, float strengthScale);

/// The strength scale that a run starts with, and keeps while the scene stands still.
float initialWindScale(const SimulationSettings& settings);
/// The much smaller one of the stages in which the scene moves.
float animatedWindScale(const SimulationSettings& settings);

} // namespace KyMobrixSimulation
