/*
 * Weighs a mesh triangle by the image brightness under its UVs and scatters roots over it to
 * match. Measuring and weighted placing share one scan, which clips the triangle to texels and
 * cuts the pieces into triangular cells, so equal arguments give both the same cells. Random
 * numbers start from the seed and triangle index alone, so triangles can be handled in any order.
 */
#include "hairgen/DensityWeighting.h"

#include "hairgen/Pcg32.h"
#include "hairgen/SurfacePoints.h"
#include "hairgen/TexelClipping.h"

#include <QImage>

#include <algorithm>
#include <optional>

namespace hairgen {

namespace {

constexpr int whiteBrightness = 3 * 255;

/// A triangular piece of one texel: its corners as the weights of the mesh triangle's first two corners.
using SampleCell = std::array<KyVec2, 3>;

/// The triangle's corners in pixels, with row 0 at v = 1; nothing when a UV is not finite.
std::optional<std::array<KyVec2, 3>> pixelCorners(const KyFacetMesh& mesh, int triangle, const QImage& image)
{
    std::array<KyVec2, 3> corners = cornerUVs(mesh, {triangle});
    for (KyVec2& corner : corners) {
        // Tested before scanTexels converts the coordinates to int, which is undefined for NaN or
        // infinity.
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y))
            return std::nullopt;
        const KyVec2 uv = collapseToUnitSquare(corner);
        corner = {uv.x * image.width(), (1 - uv.y) * image.height()};
    }
    return corners;
}

/// Calls `visit(brightness, outline)` for every texel that the triangle covers, row by row.
template <class Visit>
void scanTexels(const std::array<KyVec2, 3>& corners, const QImage& image, float tolerance, Visit visit)
{
    const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x});
    const auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y});
    const int columnEnd = std::min(int(std::ceil(right)), image.width());
    const int rowEnd = std::min(int(std::ceil(bottom)), image.height());

    const SampleUVTriangle triangle(corners, tolerance);
    ClipPolygon outline;
    for (int y = int(top); y < rowEnd; ++y) {
        // Reads four bytes a pixel, so the image must be in a 32-bit format.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        bool entered = false;
        for (int x = int(left); x < columnEnd; ++x) {
            if (triangle.clipTexel(x, y, outline)) {
                entered = true;
                visit(qRed(row[x]) + qGreen(row[x]) + qBlue(row[x]), outline);
            } else if (entered) {
                // A triangle is convex, so its texels in a row are contiguous and the first miss
                // after a hit ends the row.
                break;
            }
        }
    }
}

/// Calls `visit(cell, weightedArea)` for every cell that weighs anything, and says whether the brightness was uniform.
template <class Visit>
bool scanCells(const KyFacetMesh& mesh, int triangle, const QImage& image, float tolerance, Visit visit)
{
    const auto corners = pixelCorners(mesh, triangle, image);
    if (!corners)
        return true;

    const double area = triangleArea(cornerPositions(mesh, {triangle}));
    int firstBrightness = -1;
    bool isUniform = true;
    scanTexels(*corners, image, tolerance, [&](int brightness, const ClipPolygon& outline) {
        if (firstBrightness < 0)
            firstBrightness = brightness;
        // Black texels count here too, although their cells weigh nothing and are not visited.
        isUniform = isUniform && brightness == firstBrightness;
        // A fan from the first corner: five corners give three cells, fewer than three give none.
        for (int i = 1; i + 1 < outline.size(); ++i) {
            const SampleCell cell{outline[0].bary, outline[i].bary, outline[i + 1].bary};
            // The cross product is twice the cell's area in weight space, where the whole triangle
            // has area 1/2, so it is the cell's share. Half of a triangle of area 2 at brightness
            // 255 weighs 2 * 0.5 * 255 / 765 = 1/3.
            const float shareOfTriangle = std::abs((cell[1] - cell[0]).cross(cell[2] - cell[0]));
            const double weightedArea = area * shareOfTriangle * brightness / whiteBrightness;
            if (weightedArea > 0)
                visit(cell, weightedArea);
        }
    });
    return isUniform;
}

// Uniform over the triangle: points in the far half of the unit square are mirrored back, as (0.9,
// 0.6) to (0.1, 0.4).
KyVec2 drawCornerWeights(Pcg32& random)
{
    const auto a = float(random.nextUniform());
    const auto b = float(random.nextUniform());
    return a + b > 1 ? KyVec2(1 - a, 1 - b) : KyVec2(a, b);
}

} // namespace

TriangleDensity measureTriangleDensity(const KyFacetMesh& mesh, int triangle, const QImage& image, float tolerance)
{
    TriangleDensity density;
    double total = 0;
    density.isUniform = scanCells(mesh, triangle, image, tolerance, [&](const SampleCell&, double weightedArea) {
        ++density.cellCount;
        total += weightedArea;
    });
    density.weightedArea = float(total);
    return density;
}

void placeUniformRoots(int triangle, std::uint64_t seed, KyTriBaryPnt* roots, int count)
{
    Pcg32 random(seed, triangle);
    std::generate_n(roots, count, [&] {
        const KyVec2 weights = drawCornerWeights(random);
        return KyTriBaryPnt{triangle, weights.x, weights.y};
    });
}

void placeWeightedRoots(const KyFacetMesh& mesh, int triangle, const QImage& image, float tolerance, std::uint64_t seed,
                        KyTriBaryPnt* roots, int count)
{
    std::vector<SampleCell> cells;
    std::vector<double> runningSums;
    double total = 0;
    scanCells(mesh, triangle, image, tolerance, [&](const SampleCell& cell, double weightedArea) {
        cells.push_back(cell);
        runningSums.push_back(total += weightedArea);
    });
    // Reached when the covered texels are black, a UV is not finite or the triangle has no area.
    if (cells.empty()) {
        placeUniformRoots(triangle, seed, roots, count);
        return;
    }

    Pcg32 random(seed, triangle);
    std::generate_n(roots, count, [&] {
        // With running sums 1 and 4, draws up to 0.25 take the first cell and higher ones the
        // second. The last sum is left out of the search, so the index stays valid even if
        // rounding lifts the target above it.
        const auto sum = std::lower_bound(runningSums.begin(), runningSums.end() - 1, random.nextUniform() * total);
        const KyVec2 inCell = drawCornerWeights(random);
        const KyVec2 weights = mixCorners(cells[sum - runningSums.begin()], inCell.x, inCell.y);
        return KyTriBaryPnt{triangle, weights.x, weights.y};
    });
}

} // namespace hairgen
