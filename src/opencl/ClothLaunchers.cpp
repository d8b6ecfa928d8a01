/*
 * Hands the kernels of the cloth step their row ranges and buffers, which are bound in the order
 * of each kernel's parameters. The launchers pass nothing to each other directly: a kernel leaves
 * its results in the device arrays of `objects`, where the next one finds them, so the caller's
 * order of calls is the order of the step. The spring pass, for one, fills
 * `springSimResultPosition`, and the sum after it turns those slots into motion. Setting the rest
 * lengths stands apart, as it covers the whole spring table and brings its results back to the
 * host.
 */
#include "opencl/ClothLaunchers.h"

#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/Launch.h"
#include "opencl/SimulationSettings.h"

namespace KyMobrixSimulation {

namespace {

// Serves both normal launchers, which differ only in their rows and in the time they look at.
void enqueueNormals(const KyDynamicsVertexData& v, bool usePast, WorkItems rows, KyOpenCLKernelFactory& factory,
                    const cl::CommandQueue& queue)
{
    // `usePast` picks the output and the positions together. The two choices must stay in step, or
    // past normals would come from current positions. `airNormal` is bound either way, so the
    // kernel also gets the flag, which is 1 for the current normals.
    launch(queue, factory, Kernel::VertNormals, rows, rows.count, usePast ? v.pastNormal : v.vertNormal, v.airNormal,
           int(!usePast), v.triPairs.offsets, v.triPairs.items, usePast ? v.pastPosition : v.currentPosition);
}

} // namespace

void enqueueSetEdgeRests(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                         std::vector<float>& extendedEdges)
{
    // A fixed group size: left to choose, a CPU device would compile the kernel again for every spring count.
    constexpr int groupSize = 128;

    // This is the full spring table, while the launchers further down work on `simEdgeData`.
    KyDynamicsEdgeData& springs = *objects.edgeData;
    // OpenCL refuses a buffer of size zero, so this comes before the buffers are made.
    // `extendedEdges` then keeps what the caller had in it.
    if (springs.springCount < 1)
        return;
    const KyDynamicsVertexData& v = *objects.vertexData;
    // The rest positions are needed on the device for this one launch, so they go into a local
    // buffer that is released on return.
    const cl::Buffer restPositions = createBufferFromVector(factory.getContext(), v.restPosition);
    const cl::Buffer extended = createBuffer<float>(factory.getContext(), springs.springCount);
    const cl::Buffer shapes = createBuffer<float>(factory.getContext(), springs.springCount);
    launch(queue, factory, Kernel::SetEdgeRests, {springs.springCount, groupSize}, springs.springCount, restPositions,
           springs.edgeIndicies, springs.restLengths, v.scale, v.collisionOffset, extended, shapes);
    springs.restLengths.read(queue);
    extendedEdges = readBuffer<float>(queue, extended);
    // Only the host side is set here. A kernel that reads `shapeLengths` needs the values uploaded
    // first.
    springs.shapeLengths.host = readBuffer<float>(queue, shapes);
}

void enqueueApproachEdgeRests(const KyDynamicsSceneObjects& objects, float share, KyOpenCLKernelFactory& factory,
                              const cl::CommandQueue& queue, int groupSize)
{
    // The null test must come first, since a scene without simulated springs has no table to ask.
    if (!objects.simEdgeData || !objects.simEdgeData->approachesRestLengths())
        return;
    const KyDynamicsEdgeData& springs = *objects.simEdgeData;
    // `share` counts from the shape length and not from the last result, so repeated calls do not
    // add up. With a shape length of 2, a scaled length of 1 and a share of 0.25, the spring pulls
    // to 1.75.
    launch(queue, factory, Kernel::ApproachEdgeRests, {springs.springCount, groupSize}, springs.springCount,
           springs.shapeLengths, springs.scaledRestLengths, share, springs.restLengths);
}

void enqueueUpdateUnmorphedPositions(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                     int iteration, int total, const cl::CommandQueue& queue, int groupSize)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    // Runs over all vertex rows, not just the simulated ones. `iteration` counts from 1, so the
    // last of four sub-frames passes {4, 4} and ends on the frame's own animated position.
    launch(queue, factory, Kernel::UpdateUnmorphedPositions, {v.vertexCount, groupSize}, v.vertexCount,
           v.currentPosition, v.lumoraPosition, v.interpolatedPosition, v.pastPosition, v.lumoraPositionPast,
           v.interpolatedPositionPast, v.weight, int2{iteration, total}, v.velocity);
}

void enqueueIntegrateForces(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                            const cl::CommandQueue& queue, const SimulationSettings& settings, int groupSize)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const int count = v.simVertIndex.size();
    // No time step is passed, so `velocity` has to be the way covered in one step, and gravity
    // comes already scaled to that.
    launch(queue, factory, Kernel::IntegrateForces, {count, groupSize}, count, v.simVertIndex, v.currentPosition,
           v.pastPosition, v.velocity, settings.gravityPerStep);
}

void enqueueVertNormals(int groupSize, bool usePast, const KyDynamicsSceneObjects& objects,
                        KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    enqueueNormals(v, usePast, {v.vertexCount, groupSize}, factory, queue);
}

void enqueueSimulatedVertNormals(int groupSize, const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                 const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    // The range has a count but no index list, so the simulated objects must hold the first rows
    // of the vertex table.
    enqueueNormals(v, false, {v.simulatedVertexCount, groupSize}, factory, queue);
}

void enqueueSpringSim(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                      const cl::CommandQueue& queue, int groupSize)
{
    if (!objects.simEdgeData)
        return;
    const KyDynamicsVertexData& v = *objects.vertexData;
    const KyDynamicsEdgeData& springs = *objects.simEdgeData;
    // The range is the list of surface springs, which can be shorter than the spring table. The
    // kernel finds each spring's row through `surfaceEdgeIndex`.
    const int count = springs.surfaceEdgeIndex.size();
    // Each spring end has its own slot, given by `resultPlace1` and `resultPlace2`, so springs
    // that share a vertex do not write to the same place while they run in parallel.
    launch(queue, factory, Kernel::SpringSim, {count, groupSize}, count, springs.edgeIndicies, springs.resultPlace1,
           springs.resultPlace2, v.currentPosition, v.velocity, v.springSimResultPosition, springs.stiffness,
           springs.restLengths, springs.damping, springs.bucklingRatio, springs.bucklingStiffness, springs.springType,
           springs.surfaceEdgeIndex);
}

void enqueueSumSprings(const KyDynamicsSceneObjects& objects, const SimulationSettings& settings,
                       KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize, bool keepHeldFirm)
{
    // The same test as in the spring pass, so the sum never runs on slots that no spring has
    // filled.
    if (!objects.simEdgeData)
        return;
    const KyDynamicsVertexData& v = *objects.vertexData;
    const int count = v.simVertIndex.size();
    // A vertex finds its slots by start and count: with a start of 12 and a count of 3 it adds up
    // slots 12, 13 and 14. These must agree with the places that the spring pass wrote to.
    launch(queue, factory, Kernel::SumSprings, {count, groupSize}, count, v.currentPosition, v.interpolatedPosition,
           v.springSimResultPosition, v.springSimResultStart, v.springSimResultCount, v.weight, settings.velocityLimit,
           v.simVertIndex, v.stretchDamping, v.airNormal, v.vertMass, v.velocity, settings.airDensityPerIteration,
           v.vertArea, int(keepHeldFirm), v.vHeldFirm);
}

void enqueueVelSmoothSurface(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue, int group)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const DeviceArray<int>& rows = v.velocitySmoothingGroups[group];
    // The kernel reads the neighbours from this copy and writes to `velocity`, so the result does
    // not depend on which vertex is done first. The copy is taken anew in each pass, which lets a
    // later group see what an earlier one has smoothed.
    v.velocity.copyOnDevice(queue, v.velocityBefore);
    launch(queue, factory, Kernel::VelSmoothSurface, {rows.size(), groupSize}, rows.size(), rows, v.velocityBefore,
           v.faceMembers.offsets, v.faceMembers.items, v.velocitySmoothingWeight, v.pastPosition, v.currentPosition,
           v.velocity);
}

void enqueueVolSmoothSurface(const KyDynamicsSceneObjects& objects, int groupSize, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue, int group)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const DeviceArray<int>& rows = v.surfaceSmoothingGroups[group];
    // Positions and velocities are both rewritten by this kernel, so both need a copy from before
    // the pass.
    v.currentPosition.copyOnDevice(queue, v.positionBefore);
    v.velocity.copyOnDevice(queue, v.velocityBefore);
    launch(queue, factory, Kernel::VolSmoothSurface, {rows.size(), groupSize}, rows.size(), rows, v.positionBefore,
           v.velocityBefore, v.currentPosition, v.velocity, v.faceMembers.offsets, v.faceMembers.items,
           v.surfaceSmoothingWeight);
}

} // namespace KyMobrixSimulation
