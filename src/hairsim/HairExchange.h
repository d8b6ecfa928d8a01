#pragma once

#include "opencl/OpenCL.h"

// Launchers that move a hair object's vertices between its strand buffers and its rows of the cloth solver's vertex
// table, where wind and collisions act on them. They do not wait, skip an object without strands and throw `cl::Error`.
namespace KyMobrixSimulation {

class KyDynamicsHairSimulationObject;
class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;

using HairExchangeLauncher = void(const KyDynamicsHairSimulationObject& hair, const KyDynamicsSceneObjects& objects,
                                  const cl::CommandQueue& queue, KyOpenCLKernelFactory& factory, int groupSize);

/// Hair positions become the solver's past positions.
HairExchangeLauncher enqueueUpdatePastForCollisionFromStrands;
/// Hair positions become the solver's current positions, and their way from the past ones its velocities.
HairExchangeLauncher enqueueUpdateForCollisionFromStrands;
HairExchangeLauncher enqueueCopyHairTangentsIntoNormals;
/// The hair takes position and velocity of the vertices that the solver has flagged as moved.
HairExchangeLauncher enqueueUpdateStrandsFromCollision;

/// The hair takes its target shape from the driving geometry, and its root rotations as they are after `iteration` of
/// the time step's `totalIterations` sub-frames.
void enqueueUpdateStrandsFromUnsimulated(const KyDynamicsHairSimulationObject& hair,
                                         const KyDynamicsSceneObjects& objects, float iteration, float totalIterations,
                                         const cl::CommandQueue& queue, KyOpenCLKernelFactory& factory, int groupSize);

} // namespace KyMobrixSimulation
