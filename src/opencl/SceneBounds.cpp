/*
 * Finds the smallest axis-aligned box around the current mesh vertices or volume cells and writes
 * it to a buffer of the scene objects. Both entry points go through one helper, which either hands
 * the work to a device algorithm or runs a plain loop as host functions on the same queue.
 */
#include "opencl/SceneBounds.h"

#include "opencl/ComputeAlgorithms.h"
#include "opencl/HostLaunch.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"

#include <cstring>
#include <memory>

// Last, since it defines the address spaces away.
#include "opencl/kernels/kyopencldefines.h"

namespace KyMobrixSimulation {

namespace {

// Needs a count of at least 1, since the first position seeds both corners.
float8 boxAround(const float4* positions, int count)
{
    float8 box{positions[0], positions[0]};
    for (int i = 1; i < count; ++i)
        box = {DeviceBuiltins::min(box.lo, positions[i]), DeviceBuiltins::max(box.hi, positions[i])};
    return box;
}

void findBounds(const DeviceArray<float4>& positions, const cl::Buffer& target, const cl::CommandQueue& queue)
{
    const int count = positions.size();
    // With no positions the target keeps its previous contents.
    if (count < 1)
        return;
    if (!runsHostFunctions(queue)) {
        computeBounds(queue, positions.device, count, target);
        return;
    }
    // Both launched functions share ownership of the box, so it outlives this call if they need
    // it; the second copies what the first computed and has to run after it.
    const auto box = std::make_shared<float8>();
    launchHostFunction(queue, positions.device,
                       [box, count](void* memory) { *box = boxAround(static_cast<const float4*>(memory), count); });
    launchHostFunction(queue, target, [box](void* memory) { std::memcpy(memory, box.get(), sizeof(float8)); });
}

} // namespace

void computeMeshSceneBounds(const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue)
{
    findBounds(objects.vertexData->currentPosition, objects.meshSceneBox, queue);
}

void computeCellSceneBounds(const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue)
{
    findBounds(objects.volumeData->cellPosition, objects.cellSceneBox, queue);
}

} // namespace KyMobrixSimulation
