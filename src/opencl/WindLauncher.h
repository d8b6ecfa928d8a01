#pragma once

#include "opencl/OpenCL.h"

namespace KyMobrixSimulation {

class FaceGpuBVHTree;
class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;
struct KyDynamicsWindData;

/// Lets each fan that has any strength push the simulated vertices that no face shelters from it. The tree must have
/// been built for the current positions; without one (a scene of fewer than two faces), nothing is sheltered. Does not
/// wait; throws `cl::Error`.
void enqueueApplyFan(const KyDynamicsSceneObjects& objects, const KyDynamicsWindData& wind,
                     KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, const FaceGpuBVHTree* faceTree,
                     int groupSize);

} // namespace KyMobrixSimulation
