#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

/// The table of all springs and collision edges; needs the vertex and triangle tables. Also counts the springs at
/// each vertex. Rest lengths are left to the device.
///
///     o-----o-----o     stretch  along every edge
///     | \ / |           shear    across both diagonals of a quad
///     | / \ |           bend     between vertices two edges apart
///     o-----o
///
/// Two vertices share at most one spring: the first of these kinds that has any stiffness there. Stretch and shear
/// springs come first, then the bend springs, each part sorted by its ends.
QSharedPointer<KyDynamicsEdgeData> buildEdgeData(const SimulationNodes& nodes, KyDynamicsSceneObjects& objects);

} // namespace KyMobrixSimulation
