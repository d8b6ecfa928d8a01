/*
 * Binds each hair to a facet of a surface by searching a bounding volume tree with one of two
 * queries: the surface point closest to a position, or the crossing of the first segment nearest
 * to the root. A query rates boxes, so that the descent can skip those that cannot beat the
 * location found so far, and tests triangles, which improves that location. The final location
 * becomes facet, half and weights, snapped to a corner where it is very near one. The candidates
 * are built once and then only read, which lets the lines be searched in parallel.
 */
#include "hairfollow/RootSearch.h"

#include "common/ParallelFor.h"
#include "hairfollow/BarycentricTriangle.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyMeshLocation.h"
#include "kycore/math/KyFastMath.h"
#include "kycore/math/KyLine3.h"
#include "opencl/KyFacetMeshBVHTree.h"

#include <optional>

using KyMobrixSimulation::KyFacetMeshBVHTree;

namespace {

constexpr int rootsPerTask = 200;
/// Squared centimetres by which a box may be farther than the best so far and still be searched.
constexpr float pruneTolerance = 0.00001f;
/// How far beyond its ends, as a part of its length, a segment still crosses a facet.
constexpr float crossingTolerance = 0.00001f;
/// Centimetres by which a segment may miss a box and still have its facets tested, to allow for rounding.
constexpr float boxMargin = 0.001f;
/// Squared centimetres within which a root snaps to the corner that weighs most.
constexpr float snapDistanceSquared = 0.001f;
constexpr float coincidenceTolerance = 0.001f;
// Larger than any finite distance, so a box rated with it is skipped once a location with a finite
// distance is known.
constexpr float outOfReach = std::numeric_limits<float>::infinity();

KyVec3 toVec3(const KyMobrixSimulation::KyFloat3wIdx& corner)
{
    return {corner.m_x, corner.m_y, corner.m_z};
}

float distanceSquaredToBox(const KyVec3& point, const KyVec3& lower, const KyVec3& upper)
{
    float sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // The gap on an axis is 0 while the point is between the two faces, so a point inside the
        // box has distance 0. No facet within the box can be nearer than this.
        const float gap = std::max({0.0f, lower[axis] - point[axis], point[axis] - upper[axis]});
        sum += gap * gap;
    }
    return sum;
}

KyMeshLocation::Indices triangleVertices(const KyFacet& facet, int half)
{
    return {facet.triangleVertex(half, 0), facet.triangleVertex(half, 1), facet.triangleVertex(half, 2)};
}

/// Looks for the point of the surface closest to `point`.
struct FindRootLocation {
    float boxDistance(const KyVec3& lower, const KyVec3& upper) const
    {
        return distanceSquaredToBox(point, lower, upper);
    }

    bool testTriangle(const KyPnt3* vertices, const KyMeshLocation::Indices& corners, KyMeshLocation& location) const
    {
        return KyMeshLocation::findClosestPointOnTri(point, location, KyVec3(vertices[corners[0]]),
                                                     KyVec3(vertices[corners[1]]), KyVec3(vertices[corners[2]]),
                                                     corners);
    }

    KyVec3 point;
};

/// Looks for the place nearest to `root` where the segment from it to `second` passes through the surface.
struct FindRootSegmentLocation {
    float boxDistance(const KyVec3& lower, const KyVec3& upper) const
    {
        // `enter` and `leave` are fractions of the segment, narrowed axis by axis to the part that
        // is within the box. Leaving the margin aside, a segment from x = 0 to x = 2 is within a
        // box from 1 to 1.5 between 0.5 and 0.75. The box is missed when `enter` ends up past
        // `leave`.
        float enter = -crossingTolerance;
        float leave = 1 + crossingTolerance;
        for (int axis = 0; axis < 3; ++axis) {
            const float step = second[axis] - root[axis];
            const float toLower = lower[axis] - boxMargin - root[axis];
            const float toUpper = upper[axis] + boxMargin - root[axis];
            // A segment that does not move along this axis cannot be divided by its step; it
            // either runs between the two faces all the way or misses the box.
            if (step != 0) {
                enter = std::max(enter, (step > 0 ? toLower : toUpper) / step);
                leave = std::min(leave, (step > 0 ? toUpper : toLower) / step);
            } else if (toLower > 0 || toUpper < 0) {
                return outOfReach;
            }
        }
        // Rated by the distance from the root to the box and not to the crossing. That is never
        // more than the distance to a hit inside, so pruning by it does not lose the nearest one.
        return enter <= leave ? distanceSquaredToBox(root, lower, upper) : outOfReach;
    }

    bool testTriangle(const KyPnt3* vertices, const KyMeshLocation::Indices& corners, KyMeshLocation& location) const
    {
        const KyVec3 normal = KyFastMath::crossProduct(vertices, corners[0], corners[1], corners[2]).normalized();
        const KyVec3 first(vertices[corners[0]]);
        float along = 0;
        KyVec3 hit;
        // The plane is endless in both directions, so crossings before the root or beyond the
        // second point are turned down here, and those outside the triangle below.
        if (!KyLine3(root, second).planeIntersect(first, normal, along, hit) || along < -crossingTolerance ||
            along > 1 + crossingTolerance)
            return false;
        const KyVec3Triangle triangle(first, KyVec3(vertices[corners[1]]), KyVec3(vertices[corners[2]]));
        KyVec3 weights;
        // The squared distance from the root is what competes, so of several crossings the one
        // nearest to the root remains.
        return triangle.getBarycentric(hit, weights) &&
               location.testThreePoints(corners, {weights.x, weights.y, weights.z}, (hit - root).length2());
    }

    KyVec3 root;
    KyVec3 second;
};

/// The facets that roots may bind to, in a tree when there are several.
class CandidateFacets
{
public:
    CandidateFacets(const KyFacetMesh& surface, const RootSearchSettings& settings)
        : m_vertices(surface.getVerticesPtr()), m_facets(surface.getFacetsPtr()),
          m_subset(followGroupFacets(surface, settings.include, settings.exclude))
    {
        // An empty subset stands for all facets, so for a surface of one facet it is spelled out,
        // which sends that case down the path without a tree.
        if (m_subset.isEmpty() && surface.getNumFacets() == 1)
            m_subset.addIndex(0);
        // A count of 0 also builds a tree, over the whole surface. Only a single facet does
        // without one, and `search` then relies on `m_subset[0]` being there.
        if (m_subset.count() != 1) {
            m_tree.emplace(&surface, &m_subset);
            m_tree->build(true);
        }
    }

    /// Moves the location to whatever the query finds that is nearer.
    template <class Query>
    void search(const Query& query, KyMeshLocation& location) const
    {
        if (m_tree)
            descend(0, query, location);
        else
            testFacet(m_subset[0], query, location);
    }

private:
    template <class Query>
    void testFacet(int facet, const Query& query, KyMeshLocation& location) const
    {
        for (int half = 0; half < m_facets[facet].triangleCount(); ++half) {
            // The facet is recorded only when one of its halves improved the location, so index,
            // corners and weights stay in step.
            if (query.testTriangle(m_vertices, triangleVertices(m_facets[facet], half), location))
                location.setGeometryElementIdx(facet);
        }
    }

    template <class Query>
    void descend(int node, const Query& query, KyMeshLocation& location) const
    {
        // Nodes from `internalCount` on are leaves, and the index stored with a leaf's lower
        // corner is its facet.
        if (node >= int(m_tree->internalCount)) {
            testFacet(m_tree->nodesMinLeft[node].m_idx, query, location);
            return;
        }
        const auto measure = [&](int child) {
            const KyVec3 lower = toVec3(m_tree->nodesMinLeft[child]);
            return std::pair(query.boxDistance(lower, toVec3(m_tree->nodesMaxRight[child])), child);
        };
        // The nearer child goes first, since a good location found there may rule out the other
        // one altogether.
        std::array children{measure(m_tree->childIndicies[node].x), measure(m_tree->childIndicies[node].y)};
        if (children[0].first > children[1].first)
            std::swap(children[0], children[1]);
        for (const auto& [distance, child] : children) {
            // The distance is read again for the second child, after the first may have lowered
            // it. With a best of 4, a child rated 9 is skipped.
            if (location.getDistanceSquared() + pruneTolerance >= distance)
                descend(child, query, location);
        }
    }

    const KyPnt3* m_vertices;
    const KyFacet* m_facets;
    KyIndexList m_subset;
    std::optional<KyFacetMeshBVHTree> m_tree;
};

// Returns an invalid location when the root is missing or not finite. A missing second point only
// turns off the segment search, so the line still binds to the facet closest to its root.
KyMeshLocation locateRoot(const CandidateFacets& candidates, const KyFacetMesh& hair, int line, bool bySegment)
{
    const int* offsets = hair.getConstPolylineIndexOffsets();
    const auto point = [&](int k) -> std::optional<KyVec3> {
        // The next line's offset ends this one; without this check a short line would take its
        // neighbour's points.
        if (offsets[line] + k >= offsets[line + 1])
            return std::nullopt;
        const KyVec3& position = hair.getVertices()[hair.getConstPolylineVertexIndices()[offsets[line] + k]];
        return position.isFinite() ? std::optional(position) : std::nullopt;
    };
    const std::optional<KyVec3> root = point(0);
    const std::optional<KyVec3> second = bySegment ? point(1) : std::nullopt;

    // Searching for a crossing on its own visits only the boxes that the segment touches, however long it is.
    KyMeshLocation location;
    if (root && second)
        candidates.search(FindRootSegmentLocation{*root, *second}, location);
    if (!root || location.isValid())
        return location;
    candidates.search(FindRootLocation{*root}, location);
    // Continues from the location found for the root, so the second point wins only if it is
    // nearer to the surface than the root is.
    if (second)
        candidates.search(FindRootLocation{*second}, location);
    return location;
}

// Returns weights of exactly 1 and 0 when the point is within about 0.032 cm, the root of 0.001,
// of a corner that qualifies; otherwise they stay as found. The facet and its half do not change.
KyVec3 snappedWeights(const KyFacetMesh& surface, const KyMeshLocation& location)
{
    const KyVec3 weights(location.getFactor(0), location.getFactor(1), location.getFactor(2));
    const auto corner = [&](int k) { return surface.getVertices()[location.getIndex(k)]; };
    const KyVec3 point = corner(0) * weights.x + corner(1) * weights.y + corner(2) * weights.z;
    const auto isNear = [&](int k) { return (point - corner(k)).length2() < snapDistanceSquared; };

    if (location.isCoincident(coincidenceTolerance))
        return {1, 0, 0};
    // Being strictly heaviest is required of the third and second corners only. The first comes
    // last and takes ties: with weights 0.5, 0.5, 0 and both corners near, the result is 1, 0, 0.
    if (weights.z > std::max(weights.x, weights.y) && isNear(2))
        return {0, 0, 1};
    if (weights.y > std::max(weights.x, weights.z) && isNear(1))
        return {0, 1, 0};
    constexpr float negligibleWeight = 0.00001f;
    return weights.x > negligibleWeight && isNear(0) ? KyVec3(1, 0, 0) : weights;
}

} // namespace

KyIndexList followGroupFacets(const KyFacetMesh& surface, const QStringList& include, const QStringList& exclude)
{
    // One entry for each material group, in the order of the names, because facets refer to their
    // group by index.
    std::vector<bool> chosen;
    for (const QString& group : surface.getMaterialGroupNames())
        chosen.push_back((include.isEmpty() || include.contains(group)) && !exclude.contains(group));

    KyIndexList subset;
    // Nothing is left out, so the empty list already says it. This also covers a surface without
    // groups, where `chosen` has no entry to look up.
    if (std::find(chosen.begin(), chosen.end(), false) == chosen.end())
        return subset;
    for (int facet = 0; facet < surface.getNumFacets(); ++facet) {
        // The loop goes upwards, which keeps the indices in the order that `addSortedIndex` needs.
        if (chosen[surface.getFacetsPtr()[facet].m_materialIdx])
            subset.addSortedIndex(facet);
    }
    return subset;
}

KyTriBaryPnt triBaryPntFromLocation(const KyFacetMesh& surface, const KyMeshLocation& location)
{
    // A negative index means that the search found nothing, which makes the root unbound.
    const int facet = location.getGeometryElementIdx();
    if (facet < 0)
        return {};
    // All three corners decide, since a quad that repeats a vertex has its fourth one in both halves.
    const KyMeshLocation::Indices corners{location.getIndex(0), location.getIndex(1), location.getIndex(2)};
    const int half = corners == triangleVertices(surface.getFacetsPtr()[facet], 0) ? 0 : 1;
    // The weights follow the order of the location's corners, which is also that of the chosen
    // half, so the first two can be stored directly.
    const KyVec3 weights = snappedWeights(surface, location);
    return KyTriBaryPnt::onFacet(facet, half, weights.x, weights.y);
}

QVector<KyTriBaryPnt> findRootLocations(const KyFacetMesh& hair, const KyFacetMesh& surface,
                                        const RootSearchSettings& settings)
{
    QVector<KyTriBaryPnt> roots(hair.getNumPolylines());
    if (roots.isEmpty() || surface.getNumFacets() == 0)
        return roots;
    const CandidateFacets candidates(surface, settings);
    // The raw pointer spares the tasks a possible detach of the vector. Each line has its own
    // entry, so they need no lock.
    KyTriBaryPnt* out = roots.data();
    tbb::parallel_for(tbb::blocked_range<int>(0, roots.size(), rootsPerTask), [&](const auto& lines) {
        for (int line = lines.begin(); line < lines.end(); ++line)
            out[line] = triBaryPntFromLocation(surface, locateRoot(candidates, hair, line, settings.association == 0));
    });
    return roots;
}
