#pragma once

#include "opencl/OpenCL.h"
#include "opencl/VectorTypes.h"

// Launchers of the small kernels that serve every part of the step. Like all launchers they skip an empty range,
// do not wait, and throw `cl::Error`.
namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;

/// Sets the first `count` entries of `target`.
void enqueueFillIntArray(int value, const cl::Buffer& target, int count, KyOpenCLKernelFactory& factory,
                         const cl::CommandQueue& queue, int groupSize);
void enqueueFillFloat4Array(float4 value, const cl::Buffer& target, int count, KyOpenCLKernelFactory& factory,
                            const cl::CommandQueue& queue, int groupSize);

/// Enables, for the next collision iteration, only the items that touched something in this one.
void enqueueMarkVertCollideEnable(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                                  const cl::CommandQueue& queue);
void enqueueMarkEdgeCollideEnable(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                                  const cl::CommandQueue& queue);
void enqueueMarkFaceCollideEnable(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                                  const cl::CommandQueue& queue);

/// Reads the positions of the simulated vertices into the vertex table's `simResult`. Finish the queue before using it.
void enqueueGetSimResult(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                         int groupSize);

} // namespace KyMobrixSimulation
