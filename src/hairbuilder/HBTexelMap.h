#pragma once

#include "hairbuilder/HBTypes.h"

#include <string>

class HBMesh;

struct HBTexel {
    std::uint32_t x;
    std::uint32_t y;
};

/// The UV layout of a growth mesh on a square grid: which texels each triangle owns. Every list has one entry a
/// triangle.
///
/// Corners snap down to whole texels, a texel is sampled at its lower left corner, and one that several triangles
/// touch belongs to the first. Triangles that leave the unit square or collapse to a line own nothing.
struct HBTexelMap {
    std::uint32_t size;
    std::string meshId;
    std::vector<std::vector<HBTexel>> texels;
    std::vector<std::vector<V3f>> positions; ///< The surface point under each texel.
    std::vector<std::vector<V3f>> normals;   ///< The blended vertex normal there, not normalised.

    // Zeroed room for a painting tool: three slots a triangle, then one entry a texel.
    std::vector<std::vector<V2f>> cornerSlots;
    std::vector<HBBitList> texelFlags;
    std::vector<std::vector<V2f>> texelPoints;
    std::vector<std::vector<std::uint32_t>> texelValues;

    explicit HBTexelMap(std::uint32_t side) : size(side) {}

    void build(const HBMesh& mesh);
    /// Frees the lists and keeps the size and the id.
    void clear();
};

namespace HB {

/// Twice the signed area of (a, b, p): positive when p lies to the left of the edge from a to b.
inline float edgeFunction(float ax, float ay, float bx, float by, float px, float py)
{
    return (bx - ax) * py + (ay - by) * px + ax * by - ay * bx;
}

} // namespace HB
