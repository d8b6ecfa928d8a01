#include "opencl/SceneBounds.h"

#include "opencl/ComputeAlgorithms.h"
#include "opencl/HostLaunch.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"

#include <cstring>

// Last, since it defines the address spaces away.
#include "opencl/kernels/kyopencldefines.h"

namespace KyMobrixSimulation {

namespace {

void findBoundsOnHost(int count, const std::array<void*, maxHostFunctionBuffers>& buffers)
{
    const auto* positions = static_cast<const float4*>(buffers[0]);
    float8 box{positions[0], positions[0]};
    for (int i = 1; i < count; ++i)
        box = {DeviceBuiltins::min(box.lo, positions[i]), DeviceBuiltins::max(box.hi, positions[i])};
    std::memcpy(buffers[1], &box, sizeof box);
}

void findBounds(const DeviceArray<float4>& positions, const cl::Buffer& box, const cl::CommandQueue& queue)
{
    if (positions.empty())
        return;
    if (runsHostFunctions(queue))
        launchHostFunction(queue, findBoundsOnHost, positions.size(), {positions.device(), box()});
    else
        computeBounds(queue, positions.device, positions.size(), box);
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
