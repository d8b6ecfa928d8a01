#include "opencl/SkinOfCells.h"
#include "opencl/KyDynamicsTriangleData.h"
#include "opencl/KyDynamicsVertexData.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "support/SolverDevice.h"

#include <gtest/gtest.h>

using namespace KyMobrixSimulation;

namespace {

/// Cubes of `side`³ cells one centimetre apart, one an object row, and far above them `skin[row]` vertices of each
/// row, each with the cell nearest it as the first of its place: so far that each rides on the frame of every cell of
/// its object, up to the most that a frame holds.
struct FarSkin {
    FarSkin(int side, const std::vector<int>& skin)
    {
        for (int row = 0; row < int(skin.size()); ++row) {
            const int first = cells.cellCount;
            cells.volumeFirstCell.host.push_back(first);
            cells.volumeCellCount.host.push_back(side * side * side);
            for (int i = 0; i < side * side * side; ++i) {
                const float x = float(i % side) + 100.0f * float(row), y = float(i / side % side);
                cells.cellPosition.host.push_back(float4{x, y, float(i / side / side), 0});
                cells.cellParent.host.push_back(row);
                cells.cellWeight.host.push_back(1.0f);
                // A chain of links through the cube, so that it is one part of the lattice.
                cells.neighborStart.host.push_back(int(cells.neighborIndex.host.size()));
                for (const int other : {cells.cellCount - 1, cells.cellCount + 1}) {
                    if (other >= first && other < first + side * side * side)
                        cells.neighborIndex.host.push_back(other);
                }
                cells.neighborCount.host.push_back(int(cells.neighborIndex.host.size()) -
                                                   cells.neighborStart.host.back());
                ++cells.cellCount;
            }
            for (int k = 0; k < skin[row]; ++k) {
                cells.volumeVertIndex.host.push_back(vertices.vertexCount++);
                vertices.objectId.host.push_back(row);
                vertices.currentPosition.host.push_back(float4{100.0f * float(row), 200.0f, 0, 0});
                vertices.latticeRest.host.push_back(float4{0, 0, 0, 1.0f});
                place.insert(place.end(), {first + (side - 1) * side, -1, -1});
            }
        }
        const cl::Context& context = solverDevice().context;
        vertices.cellPlane.host = place;
        vertices.cellUVW.assign(vertices.vertexCount, float4{});
        uploadArrays(context, vertices.cellPlane, vertices.cellUVW);
    }

    KyDynamicsVolumeData cells;
    KyDynamicsVertexData vertices;
    KyDynamicsTriangleData faces; ///< none: no two far vertices are joined
    std::vector<int> place;
};

} // namespace

TEST(SkinOfCells, SkinThatWouldCrowdTheListsNamesItsObjectAndListsNothing)
{
    // Each far vertex rides on 2048 cells, the most of a frame: 8192 of them fill the lists exactly.
    constexpr int side = 13, mostOfFrame = 2048;
    const int filling = int(mostSkinRiders / mostOfFrame);
    SolverDevice& device = solverDevice();

    FarSkin few(side, {3, 5});
    int crowded = 0;
    const std::map<int, int> onFrames =
        listSkinOfCells(few.cells, few.vertices, few.faces, device.context, device.queue, crowded);
    EXPECT_EQ(crowded, -1);
    EXPECT_EQ(onFrames, (std::map<int, int>{{0, 3}, {1, 5}}));
    EXPECT_EQ(few.cells.skinStart.host.back(), 8 * mostOfFrame);

    // The first object's skin fits; the second's takes the lists one vertex past their bound.
    FarSkin many(side, {7, filling - 6});
    EXPECT_TRUE(listSkinOfCells(many.cells, many.vertices, many.faces, device.context, device.queue, crowded).empty());
    EXPECT_EQ(crowded, 1);
    EXPECT_TRUE(many.cells.skinStart.host.empty()) << "nothing is listed";
    EXPECT_EQ(readBuffer<int>(device.queue, many.vertices.cellPlane.device), many.place) << "the places stay";
}
