/*
 * Enqueues the kernels that carry hair vertices to the cloth solver's vertex table and back.
 * Around a movement of the hair, the past positions are written first, then the current ones with
 * velocities, and after the solver's collisions the strands take over the result. A separate
 * launcher fetches the target shape and root rotations from the driving geometry, and it reuses
 * the tangent buffer for the rotations. The launchers return without waiting, so their order on
 * the queue is what keeps the data consistent.
 */
#include "hairsim/HairExchange.h"

#include "hairsim/HairObjectData.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/Launch.h"
#include "opencl/UtilityLaunchers.h"

namespace KyMobrixSimulation {

void enqueueUpdatePastForCollisionFromStrands(const KyDynamicsHairSimulationObject& hair,
                                              const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue,
                                              KyOpenCLKernelFactory& factory, int groupSize)
{
    // The vertex count goes in twice, as the size of the launch and as the kernel's first
    // argument. The start offset tells the kernel where the hair's rows begin in the table it
    // shares with other objects.
    if (const auto& data = *hair.data(); data.strands)
        launch(queue, factory, Kernel::UpdatePastForCollisionFromStrands, {data.vertexCount, groupSize},
               data.vertexCount, data.vertexStart, objects.vertexData->pastPosition,
               data.strands->dynamic.positions->memory);
}

void enqueueUpdateForCollisionFromStrands(const KyDynamicsHairSimulationObject& hair,
                                          const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue,
                                          KyOpenCLKernelFactory& factory, int groupSize)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    // The velocities come from the past positions, so these must have been stored before the hair
    // moved.
    if (const auto& data = *hair.data(); data.strands)
        launch(queue, factory, Kernel::UpdateForCollisionFromStrands, {data.vertexCount, groupSize}, data.vertexCount,
               data.vertexStart, vertices.currentPosition, vertices.pastPosition, vertices.velocity,
               data.strands->dynamic.positions->memory);
}

void enqueueCopyHairTangentsIntoNormals(const KyDynamicsHairSimulationObject& hair,
                                        const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue,
                                        KyOpenCLKernelFactory& factory, int groupSize)
{
    // The tangent buffer must hold tangents at this point, not the root rotations that the
    // launcher for unsimulated geometry leaves there.
    if (const auto& data = *hair.data(); data.strands)
        launch(queue, factory, Kernel::CopyHairTangentsIntoNormals, {data.vertexCount, groupSize}, data.vertexCount,
               data.vertexStart, objects.vertexData->vertNormal, data.strands->dynamic.tangents->memory);
}

void enqueueUpdateStrandsFromCollision(const KyDynamicsHairSimulationObject& hair,
                                       const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue,
                                       KyOpenCLKernelFactory& factory, int groupSize)
{
    const auto& data = *hair.data();
    if (!data.strands)
        return;

    // The solver's velocity spans all the passes of a sub-frame, and the hair's only one.
    const float damping = 1.0f - (1.0f - data.collisionResponseDamping) / float(std::max(data.sampleRate, 1));
    // With a damping of 0.2 and 4 passes, the kernel gets 1 - 0.8 / 4 = 0.8; with one pass it gets
    // 0.2 unchanged. A pass count below 1 is taken as 1, which avoids a division by zero.
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    launch(queue, factory, Kernel::UpdateStrandsFromCollision, {data.vertexCount, groupSize}, data.vertexCount,
           data.vertexStart, damping, vertices.currentPosition, vertices.velocity, vertices.collidedLastUpdate,
           data.strands->dynamic.positions->memory, data.strands->dynamic.previousPositions->memory);
}

void enqueueUpdateStrandsFromUnsimulated(const KyDynamicsHairSimulationObject& hair,
                                         const KyDynamicsSceneObjects& objects, float iteration, float totalIterations,
                                         const cl::CommandQueue& queue, KyOpenCLKernelFactory& factory, int groupSize)
{
    const auto& data = *hair.data();
    if (!data.strands)
        return;

    const KyHairStrandObject& strands = *data.strands;
    // The tangent buffer doubles as the output for one quaternion a strand. Its former tangents
    // are overwritten from the front and must be computed again before they are used as such.
    const cl::Buffer& rotations = strands.dynamic.tangents->memory;
    const int strandCount = data.asset.strandCount();
    // The fill spans all strands including the padding ones, while the next launch covers just the
    // asset's real strands. The padding strands thus keep an identity rotation instead of old
    // tangents. The fill has to stay ahead of that launch, or it would wipe out its result.
    enqueueFillFloat4Array(StrandFunctions::IdentityQuaternion(), rotations, strands.numTotalStrands, factory, queue,
                           groupSize);
    launch(queue, factory, Kernel::UpdateStrandsFromUnsimulated, {strandCount, groupSize}, strandCount,
           strands.numVerticesPerStrand, data.vertexStart, iteration, totalIterations, data.basePositions,
           objects.vertexData->interpolatedPosition, strands.rest.initialPositions->memory, data.rootRotationsPast,
           data.rootRotations, rotations);
}

} // namespace KyMobrixSimulation
