#pragma once

#include "kycore/geometry/KyTriBaryPnt.h"

#include <cstdint>

class KyFacetMesh;
class QImage;

namespace hairgen {

/// How much of a density image's brightness a mesh triangle carries.
struct TriangleDensity {
    float weightedArea = 0; ///< Square centimetres times brightness, white being 1.
    std::uint32_t cellCount = 0;
    bool isUniform = true; ///< All the texels under the triangle are equally bright.
};

/// `image` has 32 bits a pixel and lies over the mesh's UV square; `triangle` is facet * 2 + half.
/// `tolerance` is the distance in pixels within which points coincide.
TriangleDensity measureTriangleDensity(const KyFacetMesh& mesh, int triangle, const QImage& image, float tolerance);

/// Scatters `count` roots evenly over a triangle. They depend on the seed and the triangle alone.
void placeUniformRoots(int triangle, std::uint64_t seed, KyTriBaryPnt* roots, int count);

/// Scatters `count` roots over a triangle in proportion to the image's brightness, and evenly where it has none.
void placeWeightedRoots(const KyFacetMesh& mesh, int triangle, const QImage& image, float tolerance, std::uint64_t seed,
                        KyTriBaryPnt* roots, int count);

} // namespace hairgen
