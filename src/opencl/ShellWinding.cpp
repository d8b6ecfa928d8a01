#include "opencl/ShellWinding.h"

#include <array>
#include <unordered_map>
#include <utility>

namespace KyMobrixSimulation {

namespace {

/// Vertex rows joined into shells, each named by one of its rows.
class Shells
{
public:
    int shellOf(int row)
    {
        auto [at, isNew] = parent.try_emplace(row, row);
        if (isNew)
            return row;
        int root = at->second;
        while (parent[root] != root)
            root = parent[root];
        for (int next = row; parent[next] != root;)
            next = std::exchange(parent[next], root);
        return root;
    }
    void join(int a, int b) { parent[shellOf(a)] = shellOf(b); }

private:
    std::unordered_map<int, int> parent;
};

/// Six times the volume of the tetrahedron from `origin` to the triangle, in doubles: the sum over a shell of many
/// faces far from the origin would lose its sign in floats.
double signedVolume(const float4& origin, const float4& a, const float4& b, const float4& c)
{
    const auto from = [&](const float4& p) {
        return std::array<double, 3>{double(p.x) - origin.x, double(p.y) - origin.y, double(p.z) - origin.z};
    };
    const auto [ax, ay, az] = from(a);
    const auto [bx, by, bz] = from(b);
    const auto [cx, cy, cz] = from(c);
    return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
}

} // namespace

void orientShells(const std::vector<int4>& triangles, const std::vector<float4>& positions, int first, int end,
                  std::vector<float>& turn)
{
    Shells shells;
    for (int f = first; f < end; ++f) {
        shells.join(triangles[f].x, triangles[f].y);
        shells.join(triangles[f].x, triangles[f].z);
    }
    // Each shell's volume about one of its own corners, so that its size and not its place sets the rounding.
    std::unordered_map<int, double> volume;
    for (int f = first; f < end; ++f) {
        const int4& t = triangles[f];
        const int shell = shells.shellOf(t.x);
        volume[shell] += signedVolume(positions[shell], positions[t.x], positions[t.y], positions[t.z]);
    }
    for (int f = first; f < end; ++f)
        turn[f] = volume[shells.shellOf(triangles[f].x)] < 0 ? -1.0f : 1.0f;
}

} // namespace KyMobrixSimulation
