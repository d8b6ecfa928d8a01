/*
 * Rasterises a mesh's triangles in UV space and records the surface point and blended normal under
 * each texel. For each triangle in mesh order, the build snaps the corners to the grid, finds the
 * run of texels in each row, claims those still free and samples the surface at them. One coverage
 * bitmap is shared by all triangles of a build, so their order decides who owns a texel. The
 * per-texel lists of a triangle have equal lengths and the same order.
 */
#include "hairbuilder/HBTexelMap.h"

#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBMesh.h"

#include <array>
#include <optional>

using namespace HB;

namespace {

/// A triangle whose corners are whole texel coordinates.
class TexelTriangle
{
public:
    /// Nothing for a triangle that leaves the grid or has no area on it.
    static std::optional<TexelTriangle> snap(const HBMesh& mesh, std::size_t triangle, std::uint32_t size)
    {
        TexelTriangle snapped;
        const float side = float(size);
        for (int corner = 0; corner < 3; ++corner) {
            for (int axis = 0; axis < 2; ++axis) {
                const float texel = std::floor(side * mesh.vertices[mesh.triangleVertex(triangle, corner)].uv[axis]);
                // Written as a negated test so that a NaN coordinate is refused too.
                if (!(texel >= 0 && texel <= side))
                    return std::nullopt;
                // A UV of exactly 1 lands on the side itself and is pulled back to the last texel:
                // with a side of 1024, 1024 becomes 1023.
                snapped.m_corners[corner][axis] = std::min(texel, side - 1);
            }
        }
        // Twice the signed area, negative for a clockwise triangle. It is tested after snapping,
        // so a small triangle whose corners fall on one texel or one line is dropped here, before
        // anything divides by it.
        snapped.m_doubleArea = snapped.oppositeEdge(0, snapped.m_corners[0]);
        if (snapped.m_doubleArea == 0)
            return std::nullopt;
        return snapped;
    }

    /// The half-open extent of the bounding box.
    std::pair<int, int> extent(int axis) const
    {
        const auto [low, high] = std::minmax({m_corners[0][axis], m_corners[1][axis], m_corners[2][axis]});
        return {int(low), int(high)};
    }

    /// The half-open run of a row's texels that lie in the box and inside or on the triangle.
    std::pair<int, int> span(int y) const
    {
        // Starts from the box and lets each edge trim one end. For corners (0,0), (4,0) and (0,4),
        // row 1 starts as 0 to 4; the slanted edge has offset 12 and slope -4, so the end stays at
        // 3 + 1 and texels 0 to 3 remain. In row 2 the offset is 8 and the end drops to 3. The
        // begin may pass the end, which means an empty run.
        auto [begin, end] = extent(0);
        // Flips the edge values of clockwise triangles, so that one inside test serves both
        // windings.
        const double winding = m_doubleArea > 0 ? 1 : -1;
        for (int corner = 0; corner < 3; ++corner) {
            // Inside means slope * x + offset >= 0. Both are whole numbers, so the crossing rounds correctly.
            const double offset = winding * oppositeEdge(corner, V2f(0, float(y)));
            // The edge function is linear in x, so its values at x = 0 and x = 1 give the whole
            // row.
            const double slope = winding * oppositeEdge(corner, V2f(1, float(y))) - offset;
            if (slope > 0)
                begin = std::max(begin, int(std::ceil(-offset / slope)));
            else if (slope < 0)
                end = std::min(end, int(std::floor(-offset / slope)) + 1);
            else if (offset < 0)
                end = 0;
        }
        return {begin, end};
    }

    // Barycentric weights, one a corner, that add up to 1. Dividing by the signed area cancels the
    // winding. With the corners (0,0), (4,0) and (0,4), texel (1,1) gets 8/16, 4/16 and 4/16.
    V3f weights(const HBTexel& texel) const
    {
        const V2f point(float(texel.x), float(texel.y));
        return V3f(oppositeEdge(0, point), oppositeEdge(1, point), oppositeEdge(2, point)) / m_doubleArea;
    }

private:
    float oppositeEdge(int corner, const V2f& point) const
    {
        const V2f& a = m_corners[(corner + 1) % 3];
        const V2f& b = m_corners[(corner + 2) % 3];
        return edgeFunction(a.x, a.y, b.x, b.y, point.x, point.y);
    }

    std::array<V2f, 3> m_corners;
    float m_doubleArea = 0;
};

/// The texels that have an owner. Whole words are passed over at once, so stacked UV islands cost little.
class Coverage
{
public:
    explicit Coverage(std::uint32_t size) : m_wordsPerRow(size / wordBits + 1), m_words(m_wordsPerRow * size) {}

    /// Takes what is still free of a half-open run of one row, and appends it.
    void claim(int y, int begin, int end, std::vector<HBTexel>& claimed)
    {
        for (int x = begin; x < end;) {
            std::uint64_t& word = m_words[y * m_wordsPerRow + x / wordBits];
            const int wordEnd = std::min(end, (x / wordBits + 1) * wordBits);
            // A mask of the run's bits within this word. For x = 70 and an end of 75, five ones
            // are left and move up by 6, to bits 6 to 10. The word end lies beyond x, so the right
            // shift stays below 64.
            const std::uint64_t run = ~std::uint64_t(0) >> (wordBits - (wordEnd - x)) << (x % wordBits);
            // Visits the free bits from the lowest up, clearing one each time. The loop test also
            // keeps zero away from the bit count, whose result would be undefined.
            for (std::uint64_t free = run & ~word; free != 0; free &= free - 1)
                claimed.push_back({std::uint32_t(x - x % wordBits + __builtin_ctzll(free)), std::uint32_t(y)});
            word |= run;
            x = wordEnd;
        }
    }

private:
    static constexpr int wordBits = 64;

    // Must stay declared before the words, whose size is computed from it during construction.
    std::size_t m_wordsPerRow;
    std::vector<std::uint64_t> m_words;
};

// Expects the triangle's texel list to be in place, since the two lists it fills take their length
// and order from it.
void sampleSurface(HBTexelMap& map, const HBMesh& mesh, std::size_t triangle, const TexelTriangle& snapped)
{
    const std::uint32_t a = mesh.triangleVertex(triangle, 0);
    const std::uint32_t b = mesh.triangleVertex(triangle, 1);
    const std::uint32_t c = mesh.triangleVertex(triangle, 2);
    const std::vector<HBTexel>& texels = map.texels[triangle];
    std::vector<V3f>& positions = map.positions[triangle];
    std::vector<V3f>& normals = map.normals[triangle];
    positions.resize(texels.size());
    normals.resize(texels.size());
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const V3f w = snapped.weights(texels[i]);
        positions[i] =
            mesh.vertices[a].position * w.x + mesh.vertices[b].position * w.y + mesh.vertices[c].position * w.z;
        normals[i] = mesh.vertexNormals[a] * w.x + mesh.vertexNormals[b] * w.y + mesh.vertexNormals[c] * w.z;
    }
}

} // namespace

void HBTexelMap::build(const HBMesh& mesh)
{
    meshId = mesh.id;
    const std::size_t count = mesh.triangleCount();
    // Every list gets an entry for each triangle, so those skipped below keep empty texel lists
    // but still have their three corner slots.
    texels.assign(count, {});
    positions.assign(count, {});
    normals.assign(count, {});
    cornerSlots.assign(count, std::vector<V2f>(3, V2f(0)));
    texelFlags.assign(count, {});
    texelPoints.assign(count, {});
    texelValues.assign(count, {});

    Coverage covered(size);
    std::vector<HBTexel> claimed;
    for (std::size_t triangle = 0; triangle < count; ++triangle) {
        const std::optional<TexelTriangle> snapped = TexelTriangle::snap(mesh, triangle, size);
        if (!snapped)
            continue;
        // Emptied rather than made anew, so its memory serves the next triangle.
        claimed.clear();
        const auto [firstRow, endRow] = snapped->extent(1);
        for (int y = firstRow; y < endRow; ++y) {
            const auto [begin, end] = snapped->span(y);
            covered.claim(y, begin, end, claimed);
        }
        texels[triangle] = claimed;
        sampleSurface(*this, mesh, triangle, *snapped);
        texelFlags[triangle].assign(claimed.size(), false);
        texelPoints[triangle].assign(claimed.size(), V2f(0));
        texelValues[triangle].assign(claimed.size(), 0);
    }
}

void HBTexelMap::clear()
{
    HBTexelMap cleared(size);
    // The id is moved out first, because the assignment below replaces every member, the id
    // included.
    cleared.meshId = std::move(meshId);
    *this = std::move(cleared);
}
