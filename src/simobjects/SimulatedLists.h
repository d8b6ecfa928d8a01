#pragma once

#include "kycore/base/KyTypes.h"
#include "opencl/KyDynamicsSceneObjects.h"

namespace KyMobrixSimulation {

/// Makes `simEdgeData` from the springs that touch a vertex with weight; their rest lengths must have been set.
/// Leaves it null when every vertex is held. Logs and fails when there are no springs at all.
KyError copySimEdges(KyDynamicsSceneObjects& objects);

/// Lists the vertices that the solver works on, pinned ones included: those of simulated objects that have a spring,
/// and the movable points of strand hair. Reserves a result slot for each of their springs.
void buildSimulatedVertexIndices(KyDynamicsVertexData& vertices, KyDynamicsSceneObjects& objects);

/// Gives each simulated spring a slot at both ends. One with an unlisted end is taken out of `surfaceEdgeIndex`.
void assignSpringResultSlots(KyDynamicsEdgeData& springs, KyDynamicsVertexData& vertices);

} // namespace KyMobrixSimulation
