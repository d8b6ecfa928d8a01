#include "opencl/LatticeCells.h"

#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/VolumeLattice.h"

#include <cmath>
#include <vector>

namespace KyMobrixSimulation {

namespace {

/// A cell has this share of the stiffness of the surface.
constexpr float stiffnessScale = 0.1f;
/// Applied to the sum of the two ends' damping.
constexpr float dampingScale = 0.005f;
/// In cell sizes: neighbouring spheres do not quite touch.
constexpr float vertexRadiusScale = 0.4999f;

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
    setLatticeRest(vertices, row, lattice.cellSize);
}

} // namespace KyMobrixSimulation
