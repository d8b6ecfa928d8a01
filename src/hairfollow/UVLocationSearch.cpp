/*
 * Finds the facet of a subdivided mesh that holds a root, without building that mesh. The root's
 * place is expressed in UVs, and from there the search splits a quad into four again and again,
 * each time going on in the cell that holds the point, while the cell numbers add up to the
 * facet's index. Quads enter that search directly. Triangles and polygons first pick one of their
 * corner children, which are quads from level 1 on.
 */
#include "hairfollow/UVLocationSearch.h"

#include "hairfollow/BarycentricTriangle.h"
#include "kycore/geometry/KyFacet.h"
#include "kycore/geometry/KyMap.h"

namespace {

constexpr float oneThird = 0.33333334f;
// Starting value for the search for the least distance; a candidate has to be below it to be taken
// at all.
constexpr float farOutside = 1e38f;

/// Where a point lies in one of several cells.
struct CellLocation {
    KyTriBaryPnt onFacet(int facet) const { return KyTriBaryPnt::onFacet(facet, half, weights.x, weights.y); }

    // The defaults name the first corner of the first cell, which is the answer when every cell is
    // degenerate.
    int cell = 0;
    int half = 0;
    KyVec3 weights{1, 0, 0};
};

/// The first of the cells that holds the point, or else the one it lies least outside of.
template <class CellAt>
CellLocation chooseCell(const KyVec2& point, int cellCount, const CellAt& cellAt)
{
    CellLocation best;
    float bestDistance = farOutside;
    for (int cell = 0; cell < cellCount; ++cell) {
        CellLocation candidate{cell};
        const UVQuadMatch match = locateUVInQuad(point, cellAt(cell), candidate.half, candidate.weights);
        // A point on a side shared by two cells goes to the lower one.
        if (match == UVQuadMatch::Inside)
            return candidate;
        const float distance = barycentricOutsideDistance(candidate.weights);
        // The match has to be checked as well, because a degenerate cell comes with the weights 1,
        // 0, 0, which do not lie outside at all.
        if (match == UVQuadMatch::Nearest && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

KyVec2 midpoint(const KyVec2& a, const KyVec2& b)
{
    return (a + b) * 0.5f;
}

std::array<UVQuad, 4> splitQuad(const UVQuad& q)
{
    const KyVec2 centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    const KyVec2 m01 = midpoint(q[0], q[1]);
    const KyVec2 m12 = midpoint(q[1], q[2]);
    const KyVec2 m23 = midpoint(q[2], q[3]);
    const KyVec2 m30 = midpoint(q[3], q[0]);
    // Child k keeps the parent's corner k as its own corner k. The order of cells and corners
    // decides the facet index and the meaning of the weights, so it must not change.
    return {{{q[0], m01, centre, m30}, {m01, q[1], m12, centre}, {centre, m12, q[2], m23}, {m30, centre, m23, q[3]}}};
}

/// The child at corner k of a face that is not a quad.
template <class CornerAt>
UVQuad cornerCell(int k, int cornerCount, const CornerAt& cornerAt, const KyVec2& centre)
{
    // Unlike in `splitQuad`, the parent's corner is corner 0 of each child here, followed by the
    // middle of the side to the next corner, the centre and the middle of the side to the previous
    // one.
    const KyVec2 corner = cornerAt(k);
    return {corner, midpoint(corner, cornerAt((k + 1) % cornerCount)), centre,
            midpoint(corner, cornerAt((k + cornerCount - 1) % cornerCount))};
}

/// Ties go to the lower corner.
int heaviestCorner(const KyVec3& weights)
{
    if (weights.x >= weights.y && weights.x >= weights.z)
        return 0;
    return weights.y >= weights.x && weights.y >= weights.z ? 1 : 2;
}

KyVec2 cornerUV(const UVSearchContext& context, int facet, int corner)
{
    const int index = context.facets[facet].m_uvwIdx[corner];
    // Corners and root go through the same scale, so it cancels out of the weights. Without UVs
    // all points coincide, and the searches fall back on the first cell.
    return context.uvs ? KyVec2(context.uvs->getPnt2Value(index) * uvSearchScale) : KyVec2();
}

KyVec2 rootUV(const UVSearchContext& context, const KyTriBaryPnt& root, int half)
{
    const auto corner = [&](int k) { return cornerUV(context, root.facet(), KyFacet::cornerOfHalf(half, k)); };
    return corner(0) * root.b0 + corner(1) * root.b1 + corner(2) * root.b2();
}

/// The first facet of the finest level that descends from a facet of level 1.
int firstDescendant(const UVSearchContext& context, int levelOneFacet)
{
    // From level 1 on every facet has four children, so the index grows by a factor of 4 for each
    // further level. At level 3, facet 5 becomes 5 << 4 = 80; at level 1 it stays 5.
    return levelOneFacet << (2 * context.level - 2);
}

} // namespace

// Tries the halves with corners 0, 1, 2 and 0, 2, 3 in turn, so a point on the diagonal belongs to
// half 0. When neither can be used, `half` is left as the caller set it and the weights name
// corner 0.
UVQuadMatch locateUVInQuad(const KyVec2& point, const UVQuad& quad, int& half, KyVec3& weights)
{
    weights = {1, 0, 0};
    UVQuadMatch match = UVQuadMatch::Degenerate;
    float bestDistance = farOutside;
    for (int candidate = 0; candidate < 2; ++candidate) {
        const KyUVTriangle triangle(quad[0], quad[1 + candidate], quad[2 + candidate]);
        KyVec3 candidateWeights;
        const bool inside = triangle.getBarycentric(point, candidateWeights);
        const float distance = barycentricOutsideDistance(candidateWeights);
        // The weights are checked before they are kept, so a half without area never replaces a
        // usable one.
        if (triangle.isDegenerate() || !candidateWeights.isFinite() || !(inside || distance < bestDistance))
            continue;
        half = candidate;
        weights = candidateWeights;
        if (inside)
            return UVQuadMatch::Inside;
        bestDistance = distance;
        match = UVQuadMatch::Nearest;
    }
    return match;
}

// Works on the weights alone, so the UVs have no influence. The facet of the result is the child's
// number from 0 to 2, to which the caller adds the offset.
KyTriBaryPnt locateTriangleChildQuad(const KyVec3& weights)
{
    const int corner = heaviestCorner(weights);
    const int next = (corner + 1) % 3;
    const int previous = (corner + 2) % 3;
    // The line from the corner to the centre divides the child, and the larger of the other two
    // weights tells the side.
    CellLocation location{corner, weights[previous] > weights[next] ? 1 : 0};

    // The child is laid out in weight space, where the parent's corners are the three axes.
    const KyVec3 centre(oneThird, oneThird, oneThird);
    KyVec3 tip;
    tip[corner] = 1;
    KyVec3 edgeMiddle;
    edgeMiddle[corner] = edgeMiddle[location.half == 0 ? next : previous] = 0.5f;
    const KyVec3Triangle triangle =
        location.half == 0 ? KyVec3Triangle(tip, edgeMiddle, centre) : KyVec3Triangle(tip, centre, edgeMiddle);
    // Weights 0.6, 0.3, 0.1 belong to corner 0 and half 0, between (1, 0, 0), (0.5, 0.5, 0) and
    // the centre. The new weights are 0.3, 0.4, 0.3, since 0.4 * 0.5 + 0.3 / 3 gives back 0.3 for
    // the second corner.
    triangle.getBarycentric(weights, location.weights);
    return location.onFacet(corner);
}

// `baseIndex` is the first facet of the finest level below `quad`, and `depth` the number of
// splits down to it. The weights come from the last split, so a depth of 0 would give the first
// corner.
KyTriBaryPnt searchSubdividedUVQuad(const KyVec2& point, int baseIndex, int depth, UVQuad quad)
{
    int descendant = 0;
    CellLocation location;
    for (int level = 0; level < depth; ++level) {
        const std::array<UVQuad, 4> cells = splitQuad(quad);
        location = chooseCell(point, 4, [&](int cell) { return cells[cell]; });
        // The cells are digits in base 4: from base 80, cell 2 and then cell 1 lead to 80 + 4 * 2
        // + 1 = 89.
        descendant = 4 * descendant + location.cell;
        quad = cells[location.cell];
    }
    return location.onFacet(baseIndex + descendant);
}

KyTriBaryPnt locateSubdividedQuadFacet(const UVSearchContext& context, const KyTriBaryPnt& root)
{
    const auto corner = [&](int k) { return cornerUV(context, root.facet(), k); };
    // The first split already yields the level 1 children, so the depth is the full level.
    return searchSubdividedUVQuad(rootUV(context, root, root.half()),
                                  firstDescendant(context, context.firstLevelOffsets[root.facet()]), context.level,
                                  {corner(0), corner(1), corner(2), corner(3)});
}

KyTriBaryPnt locateSubdividedTriangleFacet(const UVSearchContext& context, const KyTriBaryPnt& root)
{
    const int offset = context.firstLevelOffsets[root.facet()];
    const KyVec3 weights(root.b0, root.b1, root.b2());
    if (context.level == 1) {
        const KyTriBaryPnt child = locateTriangleChildQuad(weights);
        return KyTriBaryPnt::onFacet(offset + child.facet(), child.half(), child.b0, child.b1);
    }
    const auto corner = [&](int k) { return cornerUV(context, root.facet(), k); };
    const KyVec2 centre = (corner(0) + corner(1) + corner(2)) * oneThird;
    const int child = heaviestCorner(weights);
    // The child is a quad of level 1, so one split fewer remains. With offset 9, child 2 and level
    // 3, the search starts at 11 << 4 = 176 and splits twice.
    return searchSubdividedUVQuad(rootUV(context, root, 0), firstDescendant(context, offset + child), context.level - 1,
                                  cornerCell(child, 3, corner, centre));
}

KyTriBaryPnt locateSubdividedPolygonFacet(const UVSearchContext& context, const KyTriBaryPnt& root)
{
    const int first = context.facets[root.facet()].firstFanFacet();
    const int cornerCount = context.facets[first].polygonCornerCount();
    const auto corner = [&](int k) {
        // The polygon's corners 0 and 1 come from the first triangle of the fan, and each later
        // one is the third corner of the next triangle. Corner 4 is thus found in facet `first` +
        // 2.
        return k < 2 ? cornerUV(context, first, k) : cornerUV(context, first + k - 2, 2);
    };
    KyVec2 centre;
    for (int k = 0; k < cornerCount; ++k)
        centre += corner(k);
    centre *= 1.0f / float(cornerCount);

    const auto cellAt = [&](int k) { return cornerCell(k, cornerCount, corner, centre); };
    // Taken from the root's own triangle, while the cells span the whole polygon, so the child
    // found may extend past that triangle.
    const KyVec2 point = rootUV(context, root, 0);
    const CellLocation location = chooseCell(point, cornerCount, cellAt);
    // The offset of the fan's first facet counts for the whole polygon, whichever of its triangles
    // holds the root.
    const int child = context.firstLevelOffsets[first] + location.cell;
    if (context.level == 1)
        return location.onFacet(child);
    return searchSubdividedUVQuad(point, firstDescendant(context, child), context.level - 1, cellAt(location.cell));
}
