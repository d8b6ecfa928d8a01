#include "opencl/VolumeLattice.h"

#include "common/Log.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsTriangleData.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/Launch.h"
#include "opencl/ShellWinding.h"

#include <algorithm>
#include <climits>

namespace KyMobrixSimulation {

namespace {

/// A point with fewer neighbours inside the mesh would hang loosely from the lattice.
constexpr int fewestNeighbors = 5;

/// About 160 bytes each on the host and as much again on the device, and each is tested against every face; a cell
/// takes more. A volume of 1.7 million cells took 1.4 GB and half a minute a frame on four cores: beyond this a cell
/// size far too small for its object would take gigabytes before the run could begin, and minutes a frame.
constexpr double mostLatticePoints = 1 << 22;

struct LatticeFrame {
    std::array<size_t, 3> size;
    std::vector<float> start; ///< of point 0
};

/// Centres the lattice on the box, with at least half a cell to spare on every side.
std::optional<LatticeFrame> frameAround(const float8& box, float cellSize, const cl::Device& device)
{
    if (!std::isfinite(cellSize) || cellSize <= 0)
        return std::nullopt;
    const float4 cells = (box.hi - box.lo) / cellSize;
    const float4 whole{std::trunc(cells.x), std::trunc(cells.y), std::trunc(cells.z), 0};
    const std::array<double, 3> size{whole.x + 3.0, whole.y + 3.0, whole.z + 3.0};

    const double pointCount = size[0] * size[1] * size[2];
    const double slotCount = VolumeLattice::neighborSlots * pointCount;
    const auto largestBuffer = double(device.getInfo<CL_DEVICE_MAX_MEM_ALLOC_SIZE>());
    if (!(pointCount <= mostLatticePoints && slotCount <= INT_MAX && slotCount * sizeof(int) <= largestBuffer)) {
        KY_LOG(
            QStringLiteral("A lattice of %1 x %2 x %3 points at cell size %4 is too large for a volume; the most is %5")
                .arg(QString::number(size[0], 'g', 10), QString::number(size[1], 'g', 10),
                     QString::number(size[2], 'g', 10), QString::number(cellSize), QString::number(mostLatticePoints)));
        return std::nullopt;
    }

    const float4 ones{1, 1, 1, 0};
    const float4 start = (box.lo + box.hi) * 0.5f - (whole + ones) * 0.5f * cellSize - ones * (0.5f * cellSize);
    return LatticeFrame{{size_t(size[0]), size_t(size[1]), size_t(size[2])}, {start.x, start.y, start.z, 0}};
}

/// The faces that bound a volume: its own, and those of the add-ons that share no vertex with it. Each face's turn
/// is 1 or -1, so that each closed part of each mesh points out of itself as the populate kernel reads it.
struct FaceGroup {
    FaceGroup(const KyDynamicsSceneObjects& objects, int row)
    {
        turns.assign(std::max(objects.triangleData->triangles.size(), 1), 1.0f);
        add(objects, row);
        for (int other = 0; other < objects.objectCount; ++other) {
            if (objects.isSim[other] && objects.isVolumeAddOn(other) && objects.parentRow[other] == row)
                add(objects, other);
        }
    }

    void add(const KyDynamicsSceneObjects& objects, int row)
    {
        const int first = objects.firstFace[row], end = first + objects.faceCount[row];
        starts.host.push_back(first);
        ends.host.push_back(end);
        orientShells(objects.triangleData->triangles.host, objects.vertexData->currentPosition.host, first, end,
                     turns.host);
    }

    DeviceArray<int> starts, ends;
    DeviceArray<float> turns;
};

/// A point stays when it is well connected, and it or a neighbour is simulated, and it or a neighbour belongs to skin
/// or bone. Points are judged in order, and one that was rejected no longer counts for those after it.
void rejectLoosePoints(VolumeLattice& lattice, const KyDynamicsVertexData& vertices)
{
    const auto isOfVolume = [&](int point) {
        const int type = vertices.surfaceType[lattice.nearestVertex[point]];
        return type == SkinSurface || type == BoneSurface;
    };
    for (int point = 0; point < lattice.pointCount(); ++point) {
        if (!lattice.isCell(point))
            continue;
        int neighbors = 0;
        bool nearWeight = lattice.weight[point] > 0;
        bool nearVolume = isOfVolume(point);
        for (int slot = 0; slot < VolumeLattice::neighborSlots; ++slot) {
            if (const int other = lattice.neighbor(point, slot); lattice.isCell(other)) {
                ++neighbors;
                nearWeight = nearWeight || lattice.weight[other] > 0;
                nearVolume = nearVolume || isOfVolume(other);
            }
        }
        if (neighbors < fewestNeighbors || !nearWeight || !nearVolume)
            lattice.nearestVertex[point] = -1;
    }
}

VolumeLattice populateFrame(const KyDynamicsSceneObjects& objects, int row, const LatticeFrame& frame, float cellSize,
                            KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    const auto [sizeX, sizeY, sizeZ] = frame.size;
    const int pointCount = int(sizeX * sizeY * sizeZ);

    VolumeLattice lattice;
    lattice.cellSize = cellSize;
    assignZeros(pointCount, lattice.position, lattice.faceCoordinates, lattice.weight);
    lattice.nearestVertex.assign(pointCount, -1);
    lattice.nearestFace.assign(pointCount, -1);
    lattice.neighborIndex.assign(size_t(pointCount) * VolumeLattice::neighborSlots, -1);
    lattice.neighborType.assign(lattice.neighborIndex.size(), 0);
    const auto eachArray = [&](const auto& action) {
        std::apply([&](auto&... arrays) { (action(arrays), ...); },
                   std::tie(lattice.position, lattice.nearestVertex, lattice.nearestFace, lattice.faceCoordinates,
                            lattice.weight, lattice.neighborIndex, lattice.neighborType));
    };

    const cl::Context& context = factory.getContext();
    FaceGroup group(objects, row);
    uploadArrays(context, group.starts, group.ends, group.turns);
    eachArray([&](auto& array) { array.upload(context); });
    const cl::Buffer start = createBufferFromVector(context, frame.start);
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    launchExact(queue, factory, Kernel::VolPopulateCells, {sizeX, sizeY, sizeZ}, lattice.position,
                lattice.nearestVertex, lattice.nearestFace, lattice.faceCoordinates, vertices.currentPosition,
                vertices.surfaceType, objects.triangleData->triangles, lattice.neighborIndex, lattice.neighborType,
                start, group.starts, group.ends, vertices.weight, cellSize, group.starts.size(), lattice.weight,
                group.turns);
    eachArray([&](auto& array) { array.read(queue); });

    rejectLoosePoints(lattice, vertices);
    return lattice;
}

} // namespace

std::optional<VolumeLattice> populateLattice(const KyDynamicsSceneObjects& objects, int row,
                                             KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    const float cellSize = objects.cellSize[row];
    const std::optional<LatticeFrame> frame = frameAround(objects.bounds[row], cellSize, factory.getDevice());
    if (!frame)
        return std::nullopt;
    return populateFrame(objects, row, *frame, cellSize, factory, queue);
}

} // namespace KyMobrixSimulation
