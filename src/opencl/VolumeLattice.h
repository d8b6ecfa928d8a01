#pragma once

#include "opencl/Buffers.h"
#include "opencl/VectorTypes.h"

#include <optional>

namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;

/// A cubic lattice around one volume, with x running fastest. Only the entries of its cells mean anything.
struct VolumeLattice {
    /// Six along the axes and eight along the diagonals.
    static constexpr int neighborSlots = 14;

    int pointCount() const { return nearestVertex.size(); }
    /// False for a point that is outside the mesh or was rejected, and for -1.
    bool isCell(int point) const { return point >= 0 && nearestVertex[point] >= 0; }
    /// The point in one of the slots, or -1.
    int neighbor(int point, int slot) const { return neighborIndex[size_t(point) * neighborSlots + slot]; }
    bool isDiagonal(int point, int slot) const { return neighborType[size_t(point) * neighborSlots + slot] != 0; }

    DeviceArray<float4> position;
    DeviceArray<int> nearestVertex;
    DeviceArray<int> nearestFace; ///< -1 for none
    DeviceArray<float4> faceCoordinates;
    DeviceArray<float> weight;
    DeviceArray<int> neighborIndex, neighborType;
    /// The spacing of the points: the object's cell size.
    float cellSize = 0;
};

/// Finds the cells of an object: the lattice points inside it that have enough neighbours. Takes time in proportion to
/// points times faces.
/// Gives nothing when the cell size is unusable or the lattice too large for the device.
std::optional<VolumeLattice> populateLattice(const KyDynamicsSceneObjects& objects, int row,
                                             KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

} // namespace KyMobrixSimulation
