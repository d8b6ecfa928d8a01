/*
 * Answers nearest-vertex queries with a nanoflann k-d tree over a filtered copy of the vertices.
 * `setupTree` notes the array and drops the old index, `addVertices` builds a new one, and
 * `findClosestVertex` searches it. The copy is sorted and thinned, so each point carries its index
 * in the caller's array. A query keeps its state in a local result set; building replaces the
 * index and must not overlap with queries.
 */
#include "kycore/geometry/KySimpleOctree.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <tuple>

namespace {

/// The distinct finite vertices, each with the lowest index it has in the caller's array.
struct PointCloud {
    struct Point {
        KyVec3 position;
        int vertex;
    };

    PointCloud(const KyPnt3* vertices, int count)
    {
        for (int vertex = 0; vertex < count; ++vertex) {
            // A NaN would also break the strict ordering that the sort below needs.
            if (const KyVec3 position(vertices[vertex]); position.isFinite())
                points.push_back({position, vertex});
        }
        // The vertex index comes last in the key, so points in one place stand side by side with
        // the lowest index first, and `unique` keeps that one. Of vertices 5 and 2 in one place, 2
        // stays.
        const auto key = [](const Point& p) { return std::tie(p.position.x, p.position.y, p.position.z, p.vertex); };
        std::sort(points.begin(), points.end(), [&](const Point& a, const Point& b) { return key(a) < key(b); });
        const auto samePlace = [](const Point& a, const Point& b) { return a.position == b.position; };
        points.erase(std::unique(points.begin(), points.end(), samePlace), points.end());
    }

    std::size_t kdtree_get_point_count() const { return points.size(); }
    float kdtree_get_pt(std::size_t point, std::size_t axis) const { return points[point].position[int(axis)]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const
    {
        // Tells nanoflann to compute the bounds itself.
        return false;
    }

    std::vector<Point> points;
};

/// A nanoflann result set that keeps the nearest point and breaks ties by vertex index.
struct NearestVertex {
    bool addPoint(float candidateSquared, std::size_t point)
    {
        const int candidate = cloud.points[point].vertex;
        // At equal distance, vertex 3 replaces vertex 8 but not the other way round, whatever
        // order the tree visits them in.
        if (std::tie(candidateSquared, candidate) < std::tie(distanceSquared, vertex)) {
            distanceSquared = candidateSquared;
            vertex = candidate;
        }
        // True lets the search go on.
        return true;
    }
    /// Just above the best, so that the tree also offers points that are equally near.
    float worstDist() const { return std::nextafter(distanceSquared, std::numeric_limits<float>::infinity()); }
    bool full() const { return vertex >= 0; }

    const PointCloud& cloud;
    float distanceSquared = std::numeric_limits<float>::max();
    int vertex = -1;
};

} // namespace

struct KySimpleOctree::Index {
    Index(const KyPnt3* vertices, int count) : cloud(vertices, count), tree(3, cloud) {}

    // Declared before `tree`, which refers to it and so needs it constructed first.
    PointCloud cloud;
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PointCloud>, PointCloud, 3> tree;
};

KySimpleOctree::KySimpleOctree() = default;
KySimpleOctree::~KySimpleOctree() = default;

void KySimpleOctree::setupTree(const KyPnt3* vertices)
{
    m_vertices = vertices;
    m_index.reset();
}

void KySimpleOctree::addVertices(int count)
{
    // Builds from scratch at each call instead of adding to the last index. A null array counts as
    // empty.
    m_index = std::make_unique<Index>(m_vertices, m_vertices ? count : 0);
}

bool KySimpleOctree::findClosestVertex(const KyVec3& point, float& distance, int& index) const
{
    if (!m_index || m_index->cloud.points.empty() || !point.isFinite())
        return false;
    NearestVertex nearest{m_index->cloud};
    // Passes the point as three consecutive floats starting at `x`.
    m_index->tree.findNeighbors(nearest, &point.x, {});
    const float found = std::sqrt(nearest.distanceSquared);
    // `distance` is the limit as well as the result. With a limit of 5, a vertex at exactly 5 is
    // refused and both outputs stay as they were.
    if (nearest.vertex < 0 || found >= distance)
        return false;
    distance = found;
    index = nearest.vertex;
    return true;
}
