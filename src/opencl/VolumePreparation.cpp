#include "opencl/VolumePreparation.h"

#include "common/Log.h"
#include "kycore/base/KyProgress.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/LatticeCells.h"
#include "opencl/Launch.h"
#include "opencl/LinkGain.h"
#include "opencl/NearestCellCandidates.h"
#include "opencl/SkinOfCells.h"
#include "opencl/ThinPartTies.h"
#include "opencl/VolumeLattice.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace KyMobrixSimulation {

namespace {

constexpr int groupSize = 128;

/// A plain surface that closes a volume with skin is skin like the rest of it: it bounds the cells and rides on them.
/// Left plain, it would let cells grow outside it and hang in the air where the run began, neither simulated nor
/// carried. A volume without any skin stays as it is, and gets no cells.
void makePlainSurfacesOfVolumesSkin(const KyDynamicsSceneObjects& objects, KyDynamicsVertexData& vertices,
                                    const cl::CommandQueue& queue)
{
    std::vector<char> hasSkin(objects.objectCount, 0);
    for (int v = 0; v < vertices.vertexCount; ++v)
        hasSkin[vertices.objectId[v]] |= vertices.surfaceType[v] == SkinSurface;

    bool changed = false;
    for (int v = 0; v < vertices.vertexCount; ++v) {
        const int object = vertices.objectId[v];
        if (vertices.surfaceType[v] == PlainSurface && hasSkin[object] && objects.isSim[object] &&
            objects.hasVolumeType(object)) {
            vertices.surfaceType[v] = SkinSurface;
            changed = true;
        }
    }
    if (changed)
        vertices.surfaceType.write(queue);
}

/// Fills each simulated volume's lattice with cells and links, and brings the links' gain into range, a step of
/// `progress` a volume. Returns false with the fault when a lattice does not fit; keeps the row in hand in `fault`
/// while it works, for a failure that throws.
bool fillVolumes(KyDynamicsVolumeData& cells, KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                 const cl::CommandQueue& queue, KyProgress& progress, VolumeFault& fault)
{
    for (int row = 0; row < objects.objectCount; ++row) {
        if (!objects.isSim[row] || !objects.hasVolumeType(row))
            continue;
        progress.step();
        fault.row = row;
        const std::optional<VolumeLattice> lattice = populateLattice(objects, row, factory, queue);
        if (!lattice) {
            fault = {VolumeFault::LatticeTooLarge, row};
            return false;
        }
        addLatticeCells(cells, objects, row, *lattice);
        tieThinParts(cells, objects, row);
        limitLinkGain(cells, objects.firstCell[row], objects.cellCount[row], objects.cellArea[row]);
    }
    fault.row = -1;
    return true;
}

/// Returns whether there is anything to simulate.
bool listSimulatedItems(KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices)
{
    for (int cell = 0; cell < cells.cellCount; ++cell) {
        if (cells.cellWeight[cell] > 0)
            cells.simCellIndex.host.push_back(cell);
    }
    for (int v = 0; v < vertices.vertexCount; ++v) {
        if (vertices.surfaceType[v] == SkinSurface && vertices.weight[v] > 0)
            cells.volumeVertIndex.host.push_back(v);
    }
    // Where there is a cell, the first is exterior.
    return !cells.simCellIndex.empty() && !cells.volumeVertIndex.empty();
}

void uploadCells(KyDynamicsVolumeData& c, const cl::Context& context)
{
    c.cellPastPosition.host = c.cellPosition.host;
    c.cellRestPosition.host = c.cellPosition.host;
    assignZeros(c.cellCount, c.cellVelocity, c.cellResultPosition, c.cellResultVelocity, c.ownSkinMove,
                c.ownSkinVelocity, c.regionCentre, c.regionRestCentre);
    c.regionTurn.host.assign(c.cellCount, float4{0, 0, 0, 1});
    c.holdsShapes = std::any_of(c.shapeStiffness.host.begin(), c.shapeStiffness.host.end(),
                                [](float stiffness) { return stiffness > 0; });
    assignZeros(3 * c.cellCount, c.cellSurfacePlane);
    assignZeros(c.neighborIndex.size(), c.neighborRest);

    uploadArrays(context, c.cellParent, c.simCellIndex, c.volumeVertIndex, c.cellNearestVert, c.nearestFace,
                 c.cellSurfaceUVW, c.cellSurfacePlane, c.surfaceType, c.isExterior);
    uploadArrays(context, c.cellPosition, c.cellPastPosition, c.cellRestPosition, c.cellVelocity, c.cellResultPosition,
                 c.cellResultVelocity, c.ownSkinMove, c.ownSkinVelocity, c.volumeFirstCell, c.volumeCellCount);
    uploadArrays(context, c.regionTurn, c.regionCentre, c.regionRestCentre);
    uploadArrays(context, c.cellWeight, c.cellMass, c.massDensity, c.sphereRadius, c.cellScale, c.compressionResistance,
                 c.shapeStiffness);
    // Buffers for the kernel to bind even when no tie makes a joint.
    if (c.jointStart.empty())
        c.jointStart.host.push_back(0);
    c.jointStart.host.push_back(0);
    c.jointCell.host.push_back(0);
    uploadArrays(context, c.jointStart, c.jointCell);
    c.latticeNeighborCount.host = latticeLinkCounts(c);
    uploadArrays(context, c.neighborStart, c.neighborCount, c.neighborIndex, c.neighborRest, c.neighborStiffness,
                 c.neighborDamping, c.latticeNeighborCount);
}

/// Rest lengths, sphere radii and the skin's coordinates exist only on the device.
void enqueueRestState(const KyDynamicsVolumeData& c, const KyDynamicsVertexData& v, KyOpenCLKernelFactory& factory,
                      const cl::CommandQueue& queue)
{
    DeviceArray<int> nearStart, nearIndex;
    listNearestCandidates(c.cellPosition.host, nearStart, nearIndex);
    uploadArrays(factory.getContext(), nearStart, nearIndex);
    launch(queue, factory, Kernel::VolFinalizeCells, {c.cellCount, groupSize}, c.cellPosition, c.sphereRadius,
           c.neighborStart, c.neighborCount, c.neighborRest, c.neighborIndex, c.massDensity, c.cellMass, c.cellScale,
           c.surfaceType, c.cellWeight, c.cellSurfacePlane, c.cellSurfaceUVW, c.cellParent, v.objectId,
           v.currentPosition, v.weight, v.vertexCount, c.cellCount, nearStart, nearIndex);
    launchExact(queue, factory, Kernel::VolSetVertCellUVW, cl::NDRange(c.volumeVertIndex.size()), c.cellCount,
                v.objectId, c.cellParent, v.currentPosition, c.cellPosition, v.cellPlane, v.cellUVW, c.volumeVertIndex,
                c.isExterior, c.cellWeight, v.weight, c.neighborIndex, c.latticeNeighborCount, c.neighborStart);
    queue.finish(); // before the candidate lists go
}

/// Uploads the cells and what the vertices gained from them, and lays out their rest state on the device.
void uploadVolumes(KyDynamicsVolumeData& cells, KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                   const cl::CommandQueue& queue)
{
    uploadCells(cells, factory.getContext());
    objects.vertexData->latticeRest.write(queue);
    cells.skinPlacement.host = objects.vertexData->currentPosition.host;
    cells.skinPlacement.upload(factory.getContext());
    cells.volumeFriction.assign(frictionRowsOf(cells.cellCount, objects.objectCount).count, {});
    cells.volumeFriction.upload(factory.getContext());
    uploadArrays(factory.getContext(), objects.vertexData->vertSphereRadius, objects.cellArea);
    enqueueRestState(cells, *objects.vertexData, factory, queue);
}

/// Says, for each volume, how many of its skin vertices ride on the frames of cells rather than on a cell.
void logSkinOnFrames(const KyDynamicsSceneObjects& objects, const std::map<int, int>& onFrames)
{
    for (const auto& [row, count] : onFrames) {
        const float cellSize = objects.cellSize[row];
        KY_LOG(QStringLiteral("%1 skin vertices of %2 have no cell within %3: the parts they lie on are too thin for "
                              "cells %4 apart, and keep their shape as the cells nearest them move")
                   .arg(QString::number(count), objects.name[row], QString::number(frameSkinSpacings * cellSize),
                        QString::number(cellSize)));
    }
}

} // namespace

bool prepareVolumetricObjects(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                              const cl::CommandQueue& queue, VolumeFault& fault)
try {
    KyProgress progress("Preparing Volumetric Objects...", -1, false, true);
    const auto cells = QSharedPointer<KyDynamicsVolumeData>::create();
    makePlainSurfacesOfVolumesSkin(objects, *objects.vertexData, queue);
    if (!fillVolumes(*cells, objects, factory, queue, progress, fault))
        return false;
    // One volume's cells would otherwise carry the run, and the volume without any would hang where it began.
    if (const VolumeFault missing = findMissingCells(objects); missing.cause != VolumeFault::None) {
        fault = missing;
        return false;
    }
    if (!listSimulatedItems(*cells, *objects.vertexData))
        return false;

    uploadVolumes(*cells, objects, factory, queue);
    // A lattice point on a part one point thick has too few neighbours to be a cell, so such a part keeps no cells:
    // its skin rides on the frame of the cells nearest it, and the part keeps its shape, bending nowhere.
    int crowded = -1;
    const std::map<int, int> onFrames =
        listSkinOfCells(*cells, *objects.vertexData, *objects.triangleData, factory.getContext(), queue, crowded);
    if (crowded >= 0) {
        fault = {VolumeFault::CrowdedFrames, crowded};
        return false;
    }
    logSkinOnFrames(objects, onFrames);
    objects.volumeData = cells;
    return true;
} catch (const std::bad_alloc&) {
    fault.cause = VolumeFault::OutOfMemory;
    return false;
} catch (const cl::Error& error) {
    if (!isOutOfMemory(error))
        throw;
    fault.cause = VolumeFault::OutOfMemory;
    return false;
}

void calcVertexSphereRadii(KyDynamicsSceneObjects& objects, float scale, KyOpenCLKernelFactory& factory)
{
    const KyDynamicsEdgeData& springs = *objects.edgeData;
    DeviceArray<float>& radii = objects.vertexData->vertSphereRadius;
    for (int spring = 0; spring < springs.springCount; ++spring) {
        if (objects.hasVolumeType(springs.springObject[spring]))
            continue;
        const float radius = springs.restLengths[spring] * 0.5f * scale;
        for (const int v : {springs.edgeIndicies[spring].x, springs.edgeIndicies[spring].y}) {
            if (radii[v] == 0 || radii[v] > radius)
                radii[v] = radius;
        }
    }
    radii.upload(factory.getContext());
}

} // namespace KyMobrixSimulation
