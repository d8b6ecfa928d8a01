#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace delaunay {

/// No point, no half-edge, or an empty hash bucket.
constexpr std::size_t INVALID = std::numeric_limits<std::size_t>::max();

/// The points span no triangle: there are fewer than three, they lie on one line, or one is not finite.
class not_triangulation_runtime_error : public std::runtime_error
{
public:
    not_triangulation_runtime_error() : std::runtime_error("not triangulation") {}
};

/// Sweep-hull Delaunay triangulation of 2-D points.
///
/// A seed triangle near the middle grows outwards: each point, nearest first, is joined to the hull edges it can
/// see, and edges are flipped until they are legal. Of points that coincide only one is used. An object can be run
/// again after its coordinates changed, and keeps its storage from run to run.
///
/// Which side of a line a point lies on, and whether it lies inside a circle, are decided exactly
/// (DelaunayPredicates.h), so no triangle turns over or covers another however near to a line the points lie. Where
/// four points lie on one circle, either diagonal may be kept.
class Triangulator
{
public:
    /// `coordinates` holds x0, y0, x1, y1, ... and must outlive the object.
    explicit Triangulator(const std::vector<float>& coordinates) : coords(coordinates) {}

    /// Throws `not_triangulation_runtime_error`, after which the results mean nothing.
    void triangulate();

    const std::vector<float>& coords;
    /// Three points a triangle, clockwise when y points up.
    std::vector<std::size_t> triangles;
    /// Per entry of `triangles`, the opposite half-edge in the neighbouring triangle; `INVALID` on the hull.
    std::vector<std::size_t> halfedges;

private:
    struct Point;
    struct Seed;

    Point point(std::size_t index) const;
    Seed findSeed() const;
    void sortByDistanceFromCenter();
    void startHull(const Seed& seed);
    std::size_t hullPointBefore(const Point& p) const;
    void insert(std::size_t i);
    std::size_t hash_key(const Point& p) const;
    std::size_t add_triangle(std::size_t i0, std::size_t i1, std::size_t i2, std::size_t a, std::size_t b,
                             std::size_t c);
    void link(std::size_t a, std::size_t b);
    std::size_t legalize(std::size_t a);
    void moveHullEdge(std::size_t from, std::size_t to);

    std::vector<std::size_t> hull_prev; ///< Always a full cycle.
    std::vector<std::size_t> hull_next; ///< A point that has left the hull is its own successor.
    std::vector<std::size_t> hull_tri;  ///< The half-edge on the hull edge that starts at a point.
    std::size_t hull_start = 0;
    std::vector<std::size_t> ids;  ///< The points in insertion order.
    std::vector<std::size_t> hash; ///< Hull points by their angle around the centre.
    std::vector<std::size_t> pending_edges;
    float center_x = 0;
    float center_y = 0;
};

} // namespace delaunay
