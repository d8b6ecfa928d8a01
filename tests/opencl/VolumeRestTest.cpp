#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/VolumePreparation.h"

#include <gtest/gtest.h>

#include <array>

using namespace KyMobrixSimulation;

namespace {

/// A cube of `side`³ cells one centimetre apart, each of unit mass per cell area, linked along the axes with
/// `axisStiffness` and along the body diagonals with `diagonalStiffness`. The cells for which `isPinned` holds have
/// a weight of 0.
template <class Pinned>
KyDynamicsVolumeData latticeCube(int side, float axisStiffness, float diagonalStiffness, Pinned isPinned)
{
    KyDynamicsVolumeData cells;
    const auto index = [side](int x, int y, int z) { return x + side * (y + side * z); };
    for (int z = 0; z < side; ++z) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                cells.cellPosition.host.push_back(float4{float(x), float(y), float(z), 0});
                cells.cellWeight.host.push_back(isPinned(x, y, z) ? 0.0f : 1.0f);
                cells.cellMass.host.push_back(1.0f);
                cells.neighborStart.host.push_back(cells.neighborIndex.size());
                for (int dz = -1; dz <= 1; ++dz) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int steps = std::abs(dx) + std::abs(dy) + std::abs(dz);
                            const std::array<int, 3> at{x + dx, y + dy, z + dz};
                            const bool inside =
                                at[0] >= 0 && at[0] < side && at[1] >= 0 && at[1] < side && at[2] >= 0 && at[2] < side;
                            if (!inside || (steps != 1 && steps != 3))
                                continue;
                            cells.neighborIndex.host.push_back(index(at[0], at[1], at[2]));
                            cells.neighborStiffness.host.push_back(steps == 1 ? axisStiffness : diagonalStiffness);
                        }
                    }
                }
                cells.neighborCount.host.push_back(cells.neighborIndex.size() - cells.neighborStart.host.back());
            }
        }
    }
    cells.cellCount = side * side * side;
    return cells;
}

} // namespace

TEST(VolumeRest, TheLinkGainIsThatOfTheLatticesHardestMode)
{
    // Neighbours that move against each other along x stretch the two axis links along x by twice the move each, and
    // each of the eight diagonal links by a third of that along x: one sum corrects 4 ka + 16/3 kd of the move. A
    // lattice with free sides has fewer links, so it comes close to that from below.
    struct Case {
        float axis, diagonal;
    };
    for (const Case c : {Case{0.1f, 0.0f}, Case{0.08f, 0.02f}, Case{0.2f, 0.2f}}) {
        const KyDynamicsVolumeData cells = latticeCube(10, c.axis, c.diagonal, [](int, int, int) { return false; });
        const double hardest = 4 * c.axis + 16.0 / 3 * c.diagonal;
        const double gain = largestLinkGain(cells, 0, cells.cellCount, 1.0f);
        EXPECT_LE(gain, hardest * 1.0001) << c.axis << " " << c.diagonal;
        EXPECT_GT(gain, hardest * 0.9) << c.axis << " " << c.diagonal;
    }

    // A free cell between two pinned ones along x, with axis links only, takes the whole force of each link: 2 k for
    // each of the two, since a pinned end gives none of it back.
    const KyDynamicsVolumeData held =
        latticeCube(3, 0.1f, 0.0f, [](int x, int y, int z) { return !(x == 1 && y == 1 && z == 1); });
    EXPECT_NEAR(largestLinkGain(held, 0, held.cellCount, 1.0f), 0.4, 1e-4);
}
