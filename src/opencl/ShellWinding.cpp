#include "opencl/ShellWinding.h"

#include "opencl/JoinedSets.h"

#include <array>
#include <unordered_map>

namespace KyMobrixSimulation {

namespace {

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
    // The vertex rows joined into shells, each named by one of its rows.
    JoinedSets shells(int(positions.size()));
    for (int f = first; f < end; ++f) {
        shells.join(triangles[f].x, triangles[f].y);
        shells.join(triangles[f].x, triangles[f].z);
    }
    // Each shell's volume about one of its own corners, so that its size and not its place sets the rounding.
    std::unordered_map<int, double> volume;
    for (int f = first; f < end; ++f) {
        const int4& t = triangles[f];
        const int shell = shells.find(t.x);
        volume[shell] += signedVolume(positions[shell], positions[t.x], positions[t.y], positions[t.z]);
    }
    for (int f = first; f < end; ++f)
        turn[f] = volume[shells.find(triangles[f].x)] < 0 ? -1.0f : 1.0f;
}

} // namespace KyMobrixSimulation
