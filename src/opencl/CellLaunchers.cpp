/*
 * Enqueues the kernels that move the cells of volumes, collide them, hold their shape, damp their
 * joints and carry the skin along. The launchers share their state through the device arrays of
 * the scene's volume and vertex data, where one kernel finds what an earlier one left, so the
 * order of the launches matters, both within a function and between them. Arguments are bound by
 * position and have to follow the parameter list of the kernel. Work sizes come from counts held
 * on the host.
 */
#include "opencl/CellLaunchers.h"

#include "opencl/ComputeAlgorithms.h"
#include "opencl/GpuBVHTrees.h"
#include "opencl/HostLaunch.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/Launch.h"
#include "opencl/SimulationSettings.h"

#include <cmath>

namespace KyMobrixSimulation {

namespace {

// Both ways of summing below depend on this layout: one adds whole rows on the device, the other
// adds the two halves by name.
static_assert(sizeof(FrictionShare) == sizeof(float8) && sizeof(FrictionShare::momentum) == sizeof(float8::lo),
              "a row of the friction sums adds up as a float8");

/// Sums each volume's cells' rows of `volumeFriction` from `shares` on into the rows of its object from `sums` on.
void sumOverVolumes(const KyDynamicsSceneObjects& objects, int shares, int sums, const cl::CommandQueue& queue)
{
    const KyDynamicsVolumeData& c = *objects.volumeData;
    // A queue that cannot run host functions gets one device sum for each object that has cells.
    // Objects without cells are skipped, so this path does not write their rows.
    if (!runsHostFunctions(queue)) {
        for (int row = 0; row < objects.objectCount; ++row) {
            if (objects.cellCount[row] > 0)
                computeSum(queue, c.volumeFriction.device, shares + objects.firstCell[row], objects.cellCount[row],
                           sums + row);
        }
        return;
    }
    // The starts and counts are captured as copies, so the function does not depend on the scene's
    // arrays when the queue gets to it.
    launchHostFunction(queue, c.volumeFriction.device,
                       [shares, sums, starts = objects.firstCell, counts = objects.cellCount](void* memory) {
                           FrictionShare* const rows = static_cast<FrictionShare*>(memory);
                           // With starts 0 and 3 and counts 3 and 2, the first sum takes share
                           // rows 0 to 2 and the second takes rows 3 and 4. An object without
                           // cells gets a row of zeros.
                           for (size_t row = 0; row < starts.size(); ++row) {
                               FrictionShare sum{};
                               for (int cell = starts[row]; cell < starts[row] + counts[row]; ++cell) {
                                   sum.momentum += rows[shares + cell].momentum;
                                   sum.normal += rows[shares + cell].normal;
                               }
                               // Sums and shares lie in the same buffer, so the two blocks must
                               // not overlap, or a sum would overwrite shares still to be read.
                               rows[sums + row] = sum;
                           }
                       });
}

} // namespace

void enqueueVolUpdateCellPositions(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                   const cl::CommandQueue& queue, const SimulationSettings& settings, int groupSize)
{
    const KyDynamicsVolumeData& c = *objects.volumeData;
    const KyDynamicsVertexData& v = *objects.vertexData;
    const WorkItems cells{c.cellCount, groupSize};
    // Friction brakes each volume as a whole as well, so its motion and what its contact still slides are summed over
    // its cells before any cell moves.
    launch(queue, factory, Kernel::VolMeasureCells, cells, c.cellCount, c.cellVelocity, c.cellWeight, c.cellMass,
           c.sphereRadius, c.skinStart, c.skinVertex, c.skinWeight, v.collidedLastUpdate, v.currentPosition,
           c.skinPlacement, objects.objectCount, c.volumeFriction, v.contactNormal, v.contactKinds, v.ownContactChange,
           v.ownContactNormal);
    // One buffer holds four blocks of rows: shares of motion and of contact with a row for each
    // cell, and the sums of both with a row for each object. The layout depends on both counts,
    // which the two kernels around the sums are given as well.
    const FrictionRows rows = frictionRowsOf(c.cellCount, objects.objectCount);
    sumOverVolumes(objects, rows.motionShares, rows.motionSums, queue);
    sumOverVolumes(objects, rows.contactShares, rows.contactSums, queue);
    launch(queue, factory, Kernel::VolAdvanceCells, cells, c.cellCount, c.cellPosition, c.cellVelocity,
           c.cellPastPosition, c.cellWeight, c.sphereRadius, c.skinStart, c.skinVertex, c.skinWeight,
           v.collidedLastUpdate, v.currentPosition, c.skinPlacement, settings.gravityPerStep, v.contactNormal,
           v.contactKinds, v.ownContactChange, v.ownContactNormal, objects.objectCount, c.volumeFriction, c.cellParent,
           c.ownSkinMove, c.ownSkinVelocity, v.velocity, c.cellSurfaceUVW, c.nearestFace,
           objects.triangleData->triangles, c.cellNearestVert);

    const Kernel balance = Kernel::VolBalanceOwnSkinContacts;
    // The group size is settled here, within the kernel's own limit, because the range and the
    // local memory below both depend on it.
    const size_t group = WorkItems{1, groupSize}.localSize(factory.getKernelInfo(balance).maxWorkGroupSize);
    // Each volume gets one whole work group: 3 volumes with groups of 64 make 192 work items.
    const WorkItems volumes{c.volumeFirstCell.size() * static_cast<int>(group), static_cast<int>(group)};
    // Local memory is shared within a work group, so each volume has scratch space of its own. The
    // three arrays hold one float4 per work item, which is 1024 bytes each for a group of 64.
    launch(queue, factory, balance, volumes, c.volumeFirstCell.size(), c.volumeFirstCell, c.volumeCellCount,
           c.cellWeight, c.cellMass, c.ownSkinMove, c.ownSkinVelocity, c.cellPosition, c.cellVelocity,
           cl::Local(group * sizeof(float4)), cl::Local(group * sizeof(float4)), cl::Local(group * sizeof(float4)));
}

// Both trees are used as they stand. Their bounds have to fit the current cells and vertices
// before this is called, as nothing here refits them.
void enqueueVolCellSelfCollide(const CellGpuBVHTree& cellTree, const VertexGpuBVHTree& vertexTree, int groupSize,
                               const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                               const cl::CommandQueue& queue)
{
    constexpr float contactDamping = 0.001f;
    const KyDynamicsVolumeData& c = *objects.volumeData;
    const KyDynamicsVertexData& v = *objects.vertexData;
    // There is one work item for each entry of simCellIndex, not for each cell, and the kernel
    // gets that list to find its cells.
    const int count = c.simCellIndex.size();
    launch(queue, factory, Kernel::VolCellSelfCollide, {count, groupSize}, count, cellTree.internalCount,
           vertexTree.internalCount, c.simCellIndex, c.cellPosition, c.cellVelocity, v.currentPosition, v.velocity,
           c.cellResultPosition, c.cellResultVelocity, c.cellWeight, c.cellMass, c.sphereRadius, v.vertSphereRadius,
           c.compressionResistance, v.weight, contactDamping, cellTree.childIndicies, cellTree.nodesMinLeft,
           cellTree.nodesMaxRight, vertexTree.childIndicies, vertexTree.nodesMinLeft, vertexTree.nodesMaxRight,
           c.isExterior, cellTree.walkOrder, c.cellParent);
}

void enqueueVolSimCells(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                        const cl::CommandQueue& queue, int groupSize)
{
    const KyDynamicsVolumeData& c = *objects.volumeData;
    const int count = c.simCellIndex.size();
    // The turns and centres of the regions must be up to date before VolSimCells, which takes the
    // same three arrays. That kernel is launched either way, so without shapes it gets them as
    // they are.
    if (c.holdsShapes)
        launch(queue, factory, Kernel::VolTurnRegions, {count, groupSize}, count, c.simCellIndex, c.cellRestPosition,
               c.cellPosition, c.neighborIndex, c.neighborStart, c.latticeNeighborCount, c.regionTurn, c.regionCentre,
               c.regionRestCentre, c.shapeStiffness);
    launch(queue, factory, Kernel::VolSimCells, {count, groupSize}, count, c.cellPosition, c.cellResultPosition,
           c.cellVelocity, c.neighborIndex, c.neighborStart, c.neighborCount, c.shapeStiffness, c.neighborDamping,
           c.neighborRest, c.neighborStiffness, c.cellWeight, c.simCellIndex, c.cellRestPosition, c.regionTurn,
           c.regionCentre, c.regionRestCentre, c.latticeNeighborCount);
}

void enqueueVolDampJoints(const KyDynamicsSceneObjects& objects, const SimulationSettings& settings,
                          KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    const KyDynamicsVolumeData& c = *objects.volumeData;
    const int joints = c.jointCount();
    // Without joints there is nothing to damp, and their arrays may have no device buffer to bind.
    if (joints == 0)
        return;
    // Exponential decay makes the damping over a given time independent of the step rate. If rate
    // / steps is 0.1, the share is about 0.095. At twice the steps it is about 0.049, and two such
    // steps leave 0.951 * 0.951 = 0.905, the same as one step before. With a positive rate the
    // share stays below 1.
    const float share = 1.0f - std::exp(-jointDampingRate / settings.stepsPerSecond());
    // The range is a single work item, which gets the number of joints as an argument. Joints may
    // share cells, and this way no two work items write to the same cell at once.
    launchExact(queue, factory, Kernel::VolDampJoints, cl::NDRange(1), joints, c.jointStart, c.jointCell,
                c.cellPosition, c.cellVelocity, c.cellMass, c.cellWeight, share);
}

// Takes the result positions that the self-collision and shape launches are also given, so it has
// to come after those whose results it is to use.
void enqueueVolSumCells(const KyDynamicsSceneObjects& objects, const SimulationSettings& settings,
                        KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize)
{
    const KyDynamicsVolumeData& c = *objects.volumeData;
    const int count = c.simCellIndex.size();
    launch(queue, factory, Kernel::VolSumCells, {count, groupSize}, count, c.cellPosition, c.cellResultPosition,
           c.cellVelocity, c.simCellIndex, c.cellMass, settings.velocityLimit, objects.cellArea, c.cellParent);
}

// The tree must have been built over the same triangles that are bound here. The cells and
// vertices come with their past positions as well as the current ones, whether or not the test is
// continuous.
void enqueueVolCellFaceCollide(const FaceGpuBVHTree& faceTree, const KyDynamicsSceneObjects& objects,
                               KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize,
                               bool continuous)
{
    const KyDynamicsVolumeData& c = *objects.volumeData;
    const KyDynamicsVertexData& v = *objects.vertexData;
    // As in the other launches over simCellIndex, cells missing from the list get no work item.
    const int count = c.simCellIndex.size();
    launch(queue, factory, Kernel::VolCellFaceCollide, {count, groupSize}, count, c.simCellIndex, c.cellPosition,
           c.cellPastPosition, c.cellVelocity, c.cellNearestVert, v.currentPosition, v.pastPosition, v.vertNormal,
           v.pastNormal, v.collisionOffset, v.friction, v.weight, v.objectId, objects.triangleData->triangles,
           faceTree.internalCount, faceTree.nodesMinLeft, faceTree.nodesMaxRight, faceTree.childIndicies,
           static_cast<int>(continuous));
}

void enqueueVolUpdateVertCellUVW(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                 const cl::CommandQueue& queue, int groupSize)
{
    const KyDynamicsVolumeData& c = *objects.volumeData;
    const KyDynamicsVertexData& v = *objects.vertexData;
    const int count = c.volumeVertIndex.size();
    // Every corner of a cell's face starts from where it is now, not only the skin that the kernel places: a corner of
    // another kind would otherwise hand the cells all it has moved since the run began.
    queue.enqueueCopyBuffer(v.currentPosition.device, c.skinPlacement.device, 0, 0, c.skinPlacement.byteSize());
    // The frames have to be turned before the skin is placed, as the next kernel takes their turns
    // and centres. A scene without frames skips this step.
    const int frames = c.frameCount();
    if (frames > 0)
        launch(queue, factory, Kernel::VolTurnFrames, {frames, groupSize}, frames, c.cellRestPosition, c.cellPosition,
               c.frameStart, c.frameCell, c.frameTurn, c.frameCentre);
    // Has to follow the copy above, which would otherwise overwrite the placed skin. Only the
    // vertices in volumeVertIndex get a work item; the others keep their copied position in
    // skinPlacement.
    launch(queue, factory, Kernel::VolUpdateVertCellUVW, {count, groupSize}, count, v.currentPosition, c.cellPosition,
           v.pastPosition, v.velocity, v.cellPlane, v.cellUVW, c.volumeVertIndex, c.skinPlacement, c.frameTurn,
           c.frameCentre, c.skinFrame, c.skinFrameOffset);
}

} // namespace KyMobrixSimulation
