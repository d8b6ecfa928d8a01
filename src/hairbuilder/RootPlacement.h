#pragma once

#include "hairbuilder/HBMapImage.h"
#include "hairbuilder/HBMesh.h"

namespace HB {

/// Made of the corners' host vertices, so that it does not depend on where the UV seams run.
std::uint32_t triangleHash(const HBMesh& mesh, std::uint32_t triangle);

/// Whether a root is asked for on any corner of the triangle. The flags may be null.
bool hasCornerFlags(const std::uint8_t* cornerFlags, std::size_t triangle);

/// True unless the map has a say and has no red at the corner. The image may be null.
bool cornerRootAllowed(const BaryCoord& corner, bool cornersUseMap, const HBMesh& mesh, const HBMapImage* image);

/// Places roots on the triangles of one mesh. A triangle's roots depend on nothing but the triangle and these fields.
struct RootPlacer {
    const HBMesh* mesh;
    const HBMapImage* image; ///< With pixels, or null: then there are no random roots.
    float density;           ///< Roots a square centimetre, where the map is white.
    std::uint32_t seed;
    const std::uint8_t* cornerFlags; ///< One byte for each triangle of the mesh, or null.
    bool cornersUseMap;

    /// The corners that ask for a root.
    std::uint32_t cornerCount(std::uint32_t triangle) const;
    /// Density times area, rounded at random so that small triangles get their share.
    std::uint64_t candidateCount(std::uint32_t triangle) const;

    // Both write the roots that the map lets through to `out`, and return how many.
    std::uint32_t placeCorners(std::uint32_t triangle, BaryCoord* out) const;
    std::uint32_t placeAtRandom(std::uint32_t triangle, std::uint32_t candidates, BaryCoord* out) const;
};

} // namespace HB
