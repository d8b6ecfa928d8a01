/*
 * Queues small kernels on the caller's queue: fills of int and float4 buffers, the marking of
 * items for collision, and the collection of simulated positions. The three marking functions
 * differ only in the table and item count that they hand to one shared template. Only the last
 * function also queues a read back to the host.
 */
#include "opencl/UtilityLaunchers.h"

#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/Launch.h"

namespace KyMobrixSimulation {

namespace {

// Takes any table with `enable` and `enableByOther` members, so vertices, edges and faces share
// one kernel.
template <class Table>
void enqueueMarks(const Table& table, WorkItems items, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    launch(queue, factory, Kernel::MarkCollideEnable, items, table.enable, table.enableByOther, items.count);
}

} // namespace

void enqueueFillIntArray(int value, const cl::Buffer& target, int count, KyOpenCLKernelFactory& factory,
                         const cl::CommandQueue& queue, int groupSize)
{
    launch(queue, factory, Kernel::FillIntArray, {count, groupSize}, target, count, value);
}

void enqueueFillFloat4Array(float4 value, const cl::Buffer& target, int count, KyOpenCLKernelFactory& factory,
                            const cl::CommandQueue& queue, int groupSize)
{
    launch(queue, factory, Kernel::FillFloat4Array, {count, groupSize}, target, count, value);
}

void enqueueMarkVertCollideEnable(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                                  const cl::CommandQueue& queue)
{
    // The range ends at `simulatedVertexCount`, not `vertexCount`; edges and faces pass their
    // table's `itemCount` instead.
    enqueueMarks(*objects.vertexData, {objects.vertexData->simulatedVertexCount, groupSize}, factory, queue);
}

void enqueueMarkEdgeCollideEnable(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                                  const cl::CommandQueue& queue)
{
    enqueueMarks(*objects.edgeData, {objects.edgeData->itemCount, groupSize}, factory, queue);
}

void enqueueMarkFaceCollideEnable(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                                  const cl::CommandQueue& queue)
{
    enqueueMarks(*objects.triangleData, {objects.triangleData->itemCount, groupSize}, factory, queue);
}

void enqueueGetSimResult(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                         int groupSize)
{
    KyDynamicsVertexData& vertices = *objects.vertexData;
    // One work item runs for each entry of `simIndex`, so the length of that list sets the range.
    const int count = vertices.simIndex.size();
    launch(queue, factory, Kernel::GetSimResult, {count, groupSize}, count, vertices.currentPosition,
           vertices.simResult, vertices.simIndex);
    // Queued after the kernel, whose output it fetches. CL_FALSE makes the read return at once, so
    // the host array must stay alive and keep its size until the queue has finished.
    vertices.simResult.read(queue, CL_FALSE);
}

} // namespace KyMobrixSimulation
