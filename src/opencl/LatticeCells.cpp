#include "opencl/LatticeCells.h"

#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/VolumeLattice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace KyMobrixSimulation {

namespace {

/// A cell has this share of the stiffness of the surface.
constexpr float stiffnessScale = 0.1f;
/// The links pull only along their lengths, and with links along the axes and the corner diagonals alone a block of
/// cells can shear across its faces without stretching any of them. Inside a thick part the many blocks around hold
/// each other's shear, but a part a few cells across has too few: a neck or a leg one or two cells across sags under
/// its own weight, and a hand crumples as it lands, where a thick part of the same settings stands. On such parts the
/// region of each cell, the cell and the cells it links to along the lattice, pulls its cells towards its shape at
/// rest, turned as it is now, with this share of the cell's shear stiffness. Thick parts keep the stiffness of their
/// links alone, so that the settings mean the same on either.
constexpr float shapeShare = 0.2f;
/// Parts at most this many cells across are held by their regions.
constexpr int thinPartCells = 5;
/// Applied to the sum of the two ends' damping.
constexpr float dampingScale = 0.005f;
/// In cell sizes: neighbouring spheres do not quite touch.
constexpr float vertexRadiusScale = 0.4999f;

/// Mass is this times density and forces are multiplied by it, so its value has no effect on the motion.
float cellAreaOf(float cellSize)
{
    return float(std::sqrt(6.0) * std::pow(cellSize, 6));
}

/// How many cells across the part is at each cell: of the rows of cells that run through it along the three axes, the
/// middle one in length. A limb is short across two axes; the edge of a thick block, which its rejected corners shorten
/// along the edge, across none.
std::vector<int> cellsAcross(const VolumeLattice& lattice)
{
    const int count = lattice.pointCount();
    // Each axis slot leads by the same step of the index from every point that has a neighbour in it.
    std::vector<int> step(VolumeLattice::neighborSlots, 0);
    for (int point = 0; point < count; ++point) {
        for (int slot = 0; slot < VolumeLattice::neighborSlots; ++slot) {
            if (!lattice.isDiagonal(point, slot) && lattice.neighbor(point, slot) >= 0 && step[slot] == 0)
                step[slot] = lattice.neighbor(point, slot) - point;
        }
    }
    std::vector<std::array<int, 3>> runs(count, std::array<int, 3>{0, 0, 0});
    int axis = 0;
    for (int slot = 0; slot < VolumeLattice::neighborSlots; ++slot) {
        const int forward = int(std::find(step.begin(), step.end(), -step[slot]) - step.begin());
        if (step[slot] >= 0 || forward == VolumeLattice::neighborSlots || axis == 3)
            continue;
        // The cells in a row behind each point along this slot, and ahead of it along the opposite way.
        std::vector<int> behind(count, 0), ahead(count, 0);
        for (int point = 0; point < count; ++point) {
            const int other = lattice.neighbor(point, slot);
            behind[point] = lattice.isCell(point) && lattice.isCell(other) ? 1 + behind[other] : 0;
        }
        for (int point = count - 1; point >= 0; --point) {
            const int other = lattice.neighbor(point, forward);
            ahead[point] = lattice.isCell(point) && lattice.isCell(other) ? 1 + ahead[other] : 0;
        }
        for (int point = 0; point < count; ++point)
            runs[point][axis] = 1 + behind[point] + ahead[point];
        ++axis;
    }
    std::vector<int> across(count, 0);
    for (int point = 0; point < count; ++point) {
        std::array<int, 3> lengths = runs[point];
        std::sort(lengths.begin(), lengths.end());
        across[point] = lengths[1];
    }
    return across;
}

void addCell(KyDynamicsVolumeData& cells, const KyDynamicsSceneObjects& objects, int row, const VolumeLattice& lattice,
             int point, int across)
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
    const float share = across <= thinPartCells ? shapeShare : 0.0f;
    cells.shapeStiffness.host.push_back(vertices.shearStiffness[v] * stiffnessScale * share);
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

void setLatticeRest(KyDynamicsVertexData& vertices, int row, float cellSize)
{
    for (int v = 0; v < vertices.vertexCount; ++v) {
        if (vertices.objectId[v] == row) {
            const float4 position = vertices.currentPosition.host[v];
            vertices.latticeRest.host[v] = float4{position.x, position.y, position.z, cellSize};
        }
    }
}

} // namespace

void addLatticeCells(KyDynamicsVolumeData& cells, KyDynamicsSceneObjects& objects, int row,
                     const VolumeLattice& lattice)
{
    KyDynamicsVertexData& vertices = *objects.vertexData;
    objects.cellArea[row] = cellAreaOf(lattice.cellSize);
    objects.firstCell[row] = cells.cellCount;

    std::vector<int> cellOfPoint(lattice.pointCount(), -1);
    const std::vector<int> across = cellsAcross(lattice);
    for (int point = 0; point < lattice.pointCount(); ++point) {
        if (lattice.isCell(point)) {
            vertices.vertSphereRadius[lattice.nearestVertex[point]] = vertexRadiusScale * lattice.cellSize;
            cellOfPoint[point] = cells.cellCount;
            addCell(cells, objects, row, lattice, point, across[point]);
        }
    }
    for (int point = 0; point < lattice.pointCount(); ++point) {
        if (lattice.isCell(point))
            addLinks(cells, vertices, lattice, point, cellOfPoint);
    }
    objects.cellCount[row] = cells.cellCount - objects.firstCell[row];
    cells.volumeFirstCell.host.push_back(objects.firstCell[row]);
    cells.volumeCellCount.host.push_back(objects.cellCount[row]);
    setLatticeRest(vertices, row, lattice.cellSize);
}

} // namespace KyMobrixSimulation
