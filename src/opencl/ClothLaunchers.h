#pragma once

#include "opencl/OpenCL.h"

#include <vector>

// Launchers of the cloth step. They skip an empty range, do not wait unless they say so, and throw `cl::Error`.
namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;
struct SimulationSettings;

/// Sets every spring's rest length and shape length from the rest shape and waits until the spring table's host
/// arrays hold them. `extendedEdges` gets, per spring, its own length if it had to be raised to the collision offset,
/// else 0.
void enqueueSetEdgeRests(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                         std::vector<float>& extendedEdges);

/// Sets the rest lengths that the simulated springs pull to `share` (0 to 1) of the way from their shape lengths to
/// their scaled ones; nothing when the two are the same.
void enqueueApproachEdgeRests(const KyDynamicsSceneObjects& objects, float share, KyOpenCLKernelFactory& factory,
                              const cl::CommandQueue& queue, int groupSize);

/// Blends the animated positions to sub-frame `iteration` (from 1) of `total` and moves the vertices of weight 0 there.
void enqueueUpdateUnmorphedPositions(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                     int iteration, int total, const cl::CommandQueue& queue, int groupSize);

/// Advances the surface vertices by their velocity, then adds gravity to it.
void enqueueIntegrateForces(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                            const cl::CommandQueue& queue, const SimulationSettings& settings, int groupSize);

/// Computes `pastNormal` from the past positions when `usePast` is set, else `vertNormal` from the current ones.
void enqueueVertNormals(int groupSize, bool usePast, const KyDynamicsSceneObjects& objects,
                        KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

/// Renews `vertNormal` of the simulated objects only, which is enough while the colliders stand still.
void enqueueSimulatedVertNormals(int groupSize, const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                 const cl::CommandQueue& queue);

/// Writes every simulated spring's force into the result slots of its two ends.
void enqueueSpringSim(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                      const cl::CommandQueue& queue, int groupSize);

/// Moves every surface vertex by the sum of its slots, the pull of its animation and the air. With `keepHeldFirm`, a
/// vertex that a collider or a pinned vertex has moved in this step (`vHeldFirm`) stays where that put it.
void enqueueSumSprings(const KyDynamicsSceneObjects& objects, const SimulationSettings& settings,
                       KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize,
                       bool keepHeldFirm = false);

/// One pass of velocity smoothing, over entry `group` of `velocitySmoothingGroups`.
void enqueueVelSmoothSurface(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue, int group);

/// One pass of surface smoothing, over entry `group` of `surfaceSmoothingGroups`.
void enqueueVolSmoothSurface(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue, int group);

} // namespace KyMobrixSimulation
