#include "opencl/ShellWinding.h"

#include <gmock/gmock.h>

using namespace KyMobrixSimulation;
using testing::Each;
using testing::ElementsAreArray;

namespace {

/// Triangles of closed boxes, and of open sheets, over one table of vertices.
struct Surfaces {
    /// A unit box at `corner`, its faces pointing out, or in where `inwards`.
    void addBox(float4 corner, bool inwards)
    {
        const int first = int(positions.size());
        for (int i = 0; i < 8; ++i)
            positions.push_back(
                float4{corner.x + float(i & 1), corner.y + float(i >> 1 & 1), corner.z + float(i >> 2)});
        // Each side as two triangles, anticlockwise seen from outside.
        const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& s : sides) {
            addTriangle(first + s[0], first + s[1], first + s[2], inwards);
            addTriangle(first + s[0], first + s[2], first + s[3], inwards);
        }
    }
    /// A unit square in the plane y = `height`.
    void addSheet(float height)
    {
        const int first = int(positions.size());
        for (int i = 0; i < 4; ++i)
            positions.push_back(float4{float(i & 1), height, float(i >> 1)});
        addTriangle(first, first + 2, first + 3, false);
        addTriangle(first, first + 3, first + 1, false);
    }
    void addTriangle(int a, int b, int c, bool reversed)
    {
        triangles.push_back(reversed ? int4{a, c, b, 0} : int4{a, b, c, 0});
    }
    std::vector<float> turns(int first, int end) const
    {
        std::vector<float> turn(triangles.size(), 0.0f);
        orientShells(triangles, positions, first, end, turn);
        return turn;
    }

    std::vector<float4> positions;
    std::vector<int4> triangles;
};

} // namespace

TEST(ShellWinding, EachClosedShellIsTurnedToPointOut)
{
    // One mesh of a box wound outwards, one wound inwards far from the origin, where floats would lose the sum, and an
    // open sheet, which encloses nothing and keeps its faces.
    Surfaces mesh;
    mesh.addBox(float4{0, 0, 0}, false);
    mesh.addBox(float4{1e5f, 2e5f, -3e5f}, true);
    mesh.addSheet(5);
    std::vector<float> expected(12, 1.0f);
    expected.insert(expected.end(), 12, -1.0f);
    expected.insert(expected.end(), 2, 1.0f);
    EXPECT_THAT(mesh.turns(0, 26), ElementsAreArray(expected));

    // Only the triangles of the range are set.
    const std::vector<float> second = mesh.turns(12, 24);
    EXPECT_THAT(std::vector<float>(second.begin() + 12, second.end() - 2), Each(-1.0f));
    EXPECT_THAT(std::vector<float>(second.begin(), second.begin() + 12), Each(0.0f));
}
