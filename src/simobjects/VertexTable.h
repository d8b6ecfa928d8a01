#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

/// The vertex table with its rows laid out, their positions and their neighbourhoods, but no material yet.
/// Writes the objects' vertex ranges, and the records' row maps and `mapUsable`. A record whose meshes do not fit
/// together is logged and gets no rows, and neither do its add-ons.
QSharedPointer<KyDynamicsVertexData> buildVertexData(SimulationNodes& nodes, KyDynamicsSceneObjects& objects);

} // namespace KyMobrixSimulation
