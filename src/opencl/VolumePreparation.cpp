#include "opencl/VolumePreparation.h"

#include "common/Log.h"
#include "common/ParallelFor.h"
#include "kycore/base/KyProgress.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/Launch.h"
#include "opencl/LinkGain.h"
#include "opencl/SkinOfCells.h"
#include "opencl/VolumeLattice.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace KyMobrixSimulation {

namespace {

/// A cell has this share of the stiffness of the surface.
constexpr float stiffnessScale = 0.1f;
/// Applied to the sum of the two ends' damping.
constexpr float dampingScale = 0.005f;
/// In cell sizes: neighbouring spheres do not quite touch.
constexpr float vertexRadiusScale = 0.4999f;
constexpr int groupSize = 128;

/// Mass is this times density and forces are multiplied by it, so its value has no effect on the motion.
float cellAreaOf(float cellSize)
{
    return float(std::sqrt(6.0) * std::pow(cellSize, 6));
}

void addCell(KyDynamicsVolumeData& cells, const KyDynamicsSceneObjects& objects, int row, const VolumeLattice& lattice,
             int point)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const int v = lattice.nearestVertex[point];
    cells.cellParent.host.push_back(row);
    cells.cellNearestVert.host.push_back(v);
    cells.nearestFace.host.push_back(lattice.nearestFace[point]);
    cells.cellSurfaceUVW.host.push_back(lattice.faceCoordinates[point]);
    cells.surfaceType.host.push_back(vertices.surfaceType[v]);
    cells.cellPosition.host.push_back(lattice.position[point]);
    cells.cellWeight.host.push_back(lattice.weight[point]);
    cells.cellMass.host.push_back(objects.cellArea[row] * vertices.massDensity[v]);
    cells.massDensity.host.push_back(vertices.massDensity[v]);
    cells.cellStretchStiffness.host.push_back(vertices.stretchStiffness[v] * stiffnessScale);
    cells.cellShearStiffness.host.push_back(vertices.shearStiffness[v] * stiffnessScale);
    cells.sphereRadius.host.push_back(lattice.cellSize * vertices.scale[v]);
    cells.cellScale.host.push_back(vertices.sphereColliderScale[v]);
    cells.compressionResistance.host.push_back(vertices.compressionResistance[v]);
    ++cells.cellCount;
}

/// Links along the axes take the stretch values of their ends, those along the diagonals the shear values.
void addLinks(KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices, const VolumeLattice& lattice,
              int point, const std::vector<int>& cellOfPoint)
{
    const int start = cells.neighborIndex.size();
    for (int slot = 0; slot < VolumeLattice::neighborSlots; ++slot) {
        const int other = lattice.neighbor(point, slot);
        if (!lattice.isCell(other))
            continue;
        const int a = lattice.nearestVertex[point];
        const int b = lattice.nearestVertex[other];
        const bool shears = lattice.isDiagonal(point, slot);
        const std::vector<float>& stiffness = shears ? vertices.shearStiffness : vertices.stretchStiffness;
        const std::vector<float>& damping = shears ? vertices.shearDamping : vertices.stretchDamping.host;
        cells.neighborIndex.host.push_back(cellOfPoint[other]);
        cells.neighborStiffness.host.push_back((stiffness[a] + stiffness[b]) * stiffnessScale * 0.5f);
        cells.neighborDamping.host.push_back((damping[a] + damping[b]) * dampingScale);
    }
    const int count = cells.neighborIndex.size() - start;
    cells.neighborStart.host.push_back(start);
    cells.neighborCount.host.push_back(count);
    cells.isExterior.host.push_back(count < VolumeLattice::neighborSlots);
}

void addVolume(KyDynamicsVolumeData& cells, KyDynamicsSceneObjects& objects, int row, const VolumeLattice& lattice)
{
    KyDynamicsVertexData& vertices = *objects.vertexData;
    objects.cellArea[row] = cellAreaOf(lattice.cellSize);
    objects.firstCell[row] = cells.cellCount;

    std::vector<int> cellOfPoint(lattice.pointCount(), -1);
    for (int point = 0; point < lattice.pointCount(); ++point) {
        if (lattice.isCell(point)) {
            vertices.vertSphereRadius[lattice.nearestVertex[point]] = vertexRadiusScale * lattice.cellSize;
            cellOfPoint[point] = cells.cellCount;
            addCell(cells, objects, row, lattice, point);
        }
    }
    for (int point = 0; point < lattice.pointCount(); ++point) {
        if (lattice.isCell(point))
            addLinks(cells, vertices, lattice, point, cellOfPoint);
    }
    objects.cellCount[row] = cells.cellCount - objects.firstCell[row];
    cells.volumeFirstCell.host.push_back(objects.firstCell[row]);
    cells.volumeCellCount.host.push_back(objects.cellCount[row]);
    for (int v = 0; v < vertices.vertexCount; ++v) {
        if (vertices.objectId[v] == row) {
            const float4 position = vertices.currentPosition.host[v];
            vertices.latticeRest.host[v] = float4{position.x, position.y, position.z, lattice.cellSize};
        }
    }
}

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

bool hasSkin(const KyDynamicsVertexData& vertices, int row)
{
    for (int v = 0; v < vertices.vertexCount; ++v) {
        if (vertices.objectId[v] == row && vertices.surfaceType[v] == SkinSurface && vertices.weight[v] > 0)
            return true;
    }
    return false;
}

/// The first volume that lacks skin, or else the first without a cell. A volume that lacks both has no skin: without
/// skin there is nothing to bound its cells.
VolumeFault findMissingCells(const KyDynamicsSceneObjects& objects)
{
    for (int row = 0; row < objects.objectCount; ++row) {
        if (!objects.isSim[row] || !objects.hasVolumeType(row))
            continue;
        if (!hasSkin(*objects.vertexData, row))
            return {VolumeFault::NoSkin, row};
        if (objects.cellCount[row] < 1)
            return {VolumeFault::NoCells, row};
    }
    return {};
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
                c.ownSkinVelocity);
    assignZeros(3 * c.cellCount, c.cellSurfacePlane);
    assignZeros(c.neighborIndex.size(), c.neighborRest);

    uploadArrays(context, c.cellParent, c.simCellIndex, c.volumeVertIndex, c.cellNearestVert, c.nearestFace,
                 c.cellSurfaceUVW, c.cellSurfacePlane, c.surfaceType, c.isExterior);
    uploadArrays(context, c.cellPosition, c.cellPastPosition, c.cellRestPosition, c.cellVelocity, c.cellResultPosition,
                 c.cellResultVelocity, c.ownSkinMove, c.ownSkinVelocity, c.volumeFirstCell, c.volumeCellCount);
    uploadArrays(context, c.cellWeight, c.cellMass, c.massDensity, c.cellStretchStiffness, c.cellShearStiffness,
                 c.sphereRadius, c.cellScale, c.compressionResistance);
    uploadArrays(context, c.neighborStart, c.neighborCount, c.neighborIndex, c.neighborRest, c.neighborStiffness,
                 c.neighborDamping);
}

/// The cells' places for nanoflann, in doubles, in which the distances between floats are near enough exact.
struct CellCloud {
    size_t kdtree_get_point_count() const { return positions.size(); }
    double kdtree_get_pt(size_t cell, size_t axis) const
    {
        const float4& p = positions[cell];
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    }
    template <class Box>
    bool kdtree_get_bbox(Box&) const
    {
        return false;
    }

    const std::vector<float4>& positions;
};

/// Finds how near the nearest other cell is.
struct NearestOther {
    bool addPoint(double distanceSquared, int cell)
    {
        if (cell != self && distanceSquared < nearestSquared)
            nearestSquared = distanceSquared;
        return true;
    }
    double worstDist() const { return nearestSquared; }
    bool full() const { return true; }

    int self;
    double nearestSquared = std::numeric_limits<double>::infinity();
};

/// Counts, or writes out, the other cells nearer than a bound.
struct OthersWithin {
    bool addPoint(double, int cell)
    {
        if (cell != self) {
            if (found)
                found[count] = cell;
            ++count;
        }
        return true;
    }
    double worstDist() const { return boundSquared; }
    bool full() const { return true; }

    int self;
    double boundSquared;
    int* found = nullptr;
    int count = 0;
};

/// For each cell, the others that may be its nearest: those within a thousandth of the nearest distance, far more
/// than the rounding of the device's float distances. The nearest that the device finds among them is the one it
/// would find among all cells, at a cost of a few searches a cell instead of a pass over every other.
void listNearestCandidates(const std::vector<float4>& positions, DeviceArray<int>& start, DeviceArray<int>& index)
{
    using Tree =
        nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, CellCloud>, CellCloud, 3, int>;
    const int cellCount = positions.size();
    const CellCloud cloud{positions};
    const Tree tree(3, cloud);
    const auto queryOf = [&](int cell) {
        return std::array<double, 3>{positions[cell].x, positions[cell].y, positions[cell].z};
    };
    // The bound of each cell, or -1 for a cell alone; then the number within it.
    std::vector<double> boundSquared(cellCount, -1);
    start.host.assign(cellCount + 1, 0);
    parallelFor(cellCount, 256, [&](int cell) {
        const std::array<double, 3> query = queryOf(cell);
        NearestOther nearest{cell};
        tree.findNeighbors(nearest, query.data(), nanoflann::SearchParams());
        if (!std::isfinite(nearest.nearestSquared))
            return;
        boundSquared[cell] = nearest.nearestSquared * 1.002 + std::numeric_limits<double>::min();
        OthersWithin within{cell, boundSquared[cell]};
        tree.findNeighbors(within, query.data(), nanoflann::SearchParams());
        start.host[cell + 1] = within.count;
    });
    for (int cell = 0; cell < cellCount; ++cell)
        start.host[cell + 1] += start.host[cell];
    index.host.assign(start.host.back(), -1);
    parallelFor(cellCount, 256, [&](int cell) {
        if (boundSquared[cell] < 0)
            return;
        OthersWithin within{cell, boundSquared[cell], index.host.data() + start.host[cell]};
        tree.findNeighbors(within, queryOf(cell).data(), nanoflann::SearchParams());
    });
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
                c.isExterior, c.cellWeight, v.weight, c.neighborIndex, c.neighborCount, c.neighborStart);
    queue.finish(); // before the candidate lists go
}

} // namespace

bool prepareVolumetricObjects(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                              const cl::CommandQueue& queue, VolumeFault& fault)
try {
    KyProgress progress("Preparing Volumetric Objects...", -1, false, true);
    const auto cells = QSharedPointer<KyDynamicsVolumeData>::create();
    makePlainSurfacesOfVolumesSkin(objects, *objects.vertexData, queue);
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
        addVolume(*cells, objects, row, *lattice);
        limitLinkGain(*cells, objects.firstCell[row], objects.cellCount[row], objects.cellArea[row]);
    }
    fault.row = -1;
    // One volume's cells would otherwise carry the run, and the volume without any would hang where it began.
    if (const VolumeFault missing = findMissingCells(objects); missing.cause != VolumeFault::None) {
        fault = missing;
        return false;
    }
    if (!listSimulatedItems(*cells, *objects.vertexData))
        return false;

    uploadCells(*cells, factory.getContext());
    objects.vertexData->latticeRest.write(queue);
    cells->skinPlacement.host = objects.vertexData->currentPosition.host;
    cells->skinPlacement.upload(factory.getContext());
    cells->volumeFriction.assign(2 * (cells->cellCount + objects.objectCount), {});
    cells->volumeFriction.upload(factory.getContext());
    uploadArrays(factory.getContext(), objects.vertexData->vertSphereRadius, objects.cellArea);
    enqueueRestState(*cells, *objects.vertexData, factory, queue);
    // A lattice point on a part one point thick has too few neighbours to be a cell, so such a part keeps no cells:
    // its skin rides on the frame of the cells nearest it, and the part keeps its shape, bending nowhere.
    int crowded = -1;
    const std::map<int, int> onFrames =
        listSkinOfCells(*cells, *objects.vertexData, factory.getContext(), queue, crowded);
    if (crowded >= 0) {
        fault = {VolumeFault::CrowdedFrames, crowded};
        return false;
    }
    for (const auto& [row, count] : onFrames) {
        const float cellSize = objects.cellSize[row];
        KY_LOG(QStringLiteral("%1 skin vertices of %2 have no cell within %3: the parts they lie on are too thin for "
                              "cells %4 apart, and keep their shape as the cells nearest them move")
                   .arg(QString::number(count), objects.name[row], QString::number(farSkinSpacings * cellSize),
                        QString::number(cellSize)));
    }
    objects.volumeData = cells;
    return true;
} catch (const std::bad_alloc&) {
    fault.cause = VolumeFault::OutOfMemory;
    return false;
} catch (const cl::Error& error) {
    // The device's memory is the host's on a CPU device, and a lattice too large for it fails as the host's would.
    const cl_int code = error.err();
    if (code != CL_OUT_OF_HOST_MEMORY && code != CL_OUT_OF_RESOURCES && code != CL_MEM_OBJECT_ALLOCATION_FAILURE)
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
