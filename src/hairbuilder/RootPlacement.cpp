/*
 * Decides how many hair roots each triangle of a mesh gets and where they lie, as barycentric
 * places. The two counts are upper bounds for the two placing methods, which leave out what the
 * map rejects, so they tell how much room the output needs. candidateCount and placeAtRandom each
 * start a generator from the triangle's hash plus the seed, so the order in which triangles are
 * handled does not matter.
 */
#include "hairbuilder/RootPlacement.h"

#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBRandom.h"

#include <bitset>

namespace HB {

namespace {

using CornerBits = std::bitset<3>;

CornerBits cornerBits(const std::uint8_t* cornerFlags, std::size_t triangle)
{
    // The low three bits count, bit k for corner k: a flag byte of 5 asks for corners 0 and 2.
    return cornerFlags ? cornerFlags[triangle] : 0;
}

/// Uniform over the triangle: a point in the other half of the parallelogram is reflected.
BaryCoord drawPlace(HBRandom& random, std::uint32_t triangle)
{
    const float a = random.nextf();
    const float b = random.nextf();
    const BaryCoord place{a, b, triangle};
    // With a = 0.7 and b = 0.6 the third weight would be -0.3, so the point becomes 0.3, 0.4 with
    // a third weight of 0.3.
    return place.b2() > 0 ? place : BaryCoord{1 - a, 1 - b, triangle};
}

bool liesOnCorner(const BaryCoord& place)
{
    const auto isOne = [](float weight) { return std::abs(weight - 1) <= negligible; };
    return isOne(place.b0) || isOne(place.b1) || isOne(place.b2());
}

} // namespace

std::uint32_t triangleHash(const HBMesh& mesh, std::uint32_t triangle)
{
    const auto source = [&](int corner) { return mesh.sourceVertices[mesh.triangleVertex(triangle, corner)]; };
    return (source(1) ^ source(0)) + source(2);
}

bool hasCornerFlags(const std::uint8_t* cornerFlags, std::size_t triangle)
{
    return cornerBits(cornerFlags, triangle).any();
}

bool cornerRootAllowed(const BaryCoord& corner, bool cornersUseMap, const HBMesh& mesh, const HBMapImage* image)
{
    return !cornersUseMap || !image || *image->nearestPixel(mesh.uvAt(corner)) != 0;
}

std::uint32_t RootPlacer::cornerCount(std::uint32_t triangle) const
{
    return std::uint32_t(cornerBits(cornerFlags, triangle).count());
}

std::uint64_t RootPlacer::candidateCount(std::uint32_t triangle) const
{
    // The negated comparison also turns away a density that is not a number.
    if (!image || !image->admits(triangle) || !(density > negligible))
        return 0;
    const float expected = density * mesh->triangleAreas[triangle];
    // An expected 2.3 gives 3 when the draw is below 0.3 and 2 otherwise, so the average stays
    // 2.3.
    const bool roundUp = expected - std::floor(expected) > HBRandom(triangleHash(*mesh, triangle) + seed).nextf();
    return wholeCount(expected) + roundUp;
}

std::uint32_t RootPlacer::placeCorners(std::uint32_t triangle, BaryCoord* out) const
{
    const BaryCoord corners[] = {{1, 0, triangle}, {0, 1, triangle}, {0, 0, triangle}};
    const CornerBits wanted = cornerBits(cornerFlags, triangle);
    std::uint32_t placed = 0;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (wanted[k] && cornerRootAllowed(corners[k], cornersUseMap, *mesh, image))
            out[placed++] = corners[k];
    }
    return placed;
}

std::uint32_t RootPlacer::placeAtRandom(std::uint32_t triangle, std::uint32_t candidates, BaryCoord* out) const
{
    if (!image)
        return 0;
    constexpr float fullRed = 255;
    HBRandom random(triangleHash(*mesh, triangle) + seed);
    random.nexti(); // Spent on rounding the count.
    std::uint32_t placed = 0;
    for (std::uint32_t i = 0; i < candidates; ++i) {
        // Every candidate draws the same numbers, kept or not, so painting the map never moves a root.
        const BaryCoord place = drawPlace(random, triangle);
        const float threshold = random.nextf() * fullRed;
        const bool doublesCornerRoot = cornerFlags && liesOnCorner(place);
        // The comparison is strict, so red 0 lets nothing through, while red 128 passes draws
        // below about 0.502.
        if (!doublesCornerRoot && *image->nearestPixel(mesh->uvAt(place)) > threshold)
            out[placed++] = place;
    }
    return placed;
}

} // namespace HB
