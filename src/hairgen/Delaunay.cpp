#include "hairgen/Delaunay.h"

#include "hairgen/DelaunayPredicates.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace delaunay {

using std::size_t;

namespace {

constexpr float EPSILON = std::numeric_limits<float>::epsilon();
constexpr float FLOAT_MAX = std::numeric_limits<float>::max();

/// Squared distance.
float dist(Vec a, Vec b)
{
    return (a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x);
}

// The two predicates are exact: with rounded ones, points on a grid or near a line get answers that contradict each
// other, and triangles overlap or turn over.

/// True when p, q, r run counter-clockwise.
bool orient(Vec p, Vec q, Vec r)
{
    return orientation(p, q, r) > 0;
}

/// The circumcentre relative to `a`; not finite for a degenerate triangle.
Vec circumcenterOffset(Vec a, Vec b, Vec c)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float ex = c.x - a.x, ey = c.y - a.y;
    const float bl = dx * dx + dy * dy;
    const float cl = ex * ex + ey * ey;
    const float d = dx * ey - dy * ex;
    if (bl == 0 || cl == 0 || d == 0)
        return {INFINITY, INFINITY};
    return {(ey * bl - dy * cl) * 0.5f / d, (dx * cl - ex * bl) * 0.5f / d};
}

/// Squared radius.
float circumradius(Vec a, Vec b, Vec c)
{
    return dist(circumcenterOffset(a, b, c), {0, 0});
}

/// True when `p` is strictly inside the circle of the clockwise triangle a, b, c. Points on the circle are not, so a
/// flip is never undone by another.
bool in_circle(Vec a, Vec b, Vec c, Vec p)
{
    return inCircle(a, b, c, p) < 0;
}

bool same_point(Vec a, Vec b)
{
    return std::abs(a.x - b.x) <= EPSILON && std::abs(a.y - b.y) <= EPSILON;
}

/// A value in [0, 1] that grows with the angle of (dx, dy); NaN for the zero vector.
float pseudo_angle(float dx, float dy)
{
    const float p = dx / (std::abs(dx) + std::abs(dy));
    return (dy > 0 ? 3 - p : 1 + p) * 0.25f;
}

/// The lowest index below `count` with the smallest cost. Throws when no cost is below `FLOAT_MAX`.
template <typename Cost>
size_t cheapest(size_t count, Cost cost)
{
    size_t best = INVALID;
    float bestCost = FLOAT_MAX;
    for (size_t i = 0; i < count; ++i) {
        const float value = cost(i);
        if (value < bestCost) {
            best = i;
            bestCost = value;
        }
    }
    if (best == INVALID)
        throw not_triangulation_runtime_error();
    return best;
}

size_t nextEdge(size_t e)
{
    return e - e % 3 + (e + 1) % 3;
}

size_t previousEdge(size_t e)
{
    return e - e % 3 + (e + 2) % 3;
}

} // namespace

struct Triangulator::Point : Vec {
};

struct Triangulator::Seed {
    size_t i0, i1, i2;
};

Triangulator::Point Triangulator::point(size_t index) const
{
    return {{coords[2 * index], coords[2 * index + 1]}};
}

void Triangulator::triangulate()
{
    triangles.clear();
    halfedges.clear();
    if (!std::all_of(coords.begin(), coords.end(), [](float value) { return std::isfinite(value); }))
        throw not_triangulation_runtime_error();

    const Seed seed = findSeed();
    const Vec offset = circumcenterOffset(point(seed.i0), point(seed.i1), point(seed.i2));
    center_x = point(seed.i0).x + offset.x;
    center_y = point(seed.i0).y + offset.y;
    sortByDistanceFromCenter();
    startHull(seed);

    Vec previous{NAN, NAN};
    for (const size_t i : ids) {
        const Vec p = point(i);
        if (same_point(p, previous))
            continue;
        previous = p;
        if (!same_point(p, point(seed.i0)) && !same_point(p, point(seed.i1)) && !same_point(p, point(seed.i2)))
            insert(i);
    }
}

Triangulator::Seed Triangulator::findSeed() const
{
    const size_t count = coords.size() / 2;
    Vec low{FLOAT_MAX, FLOAT_MAX};
    Vec high{-FLOAT_MAX, -FLOAT_MAX};
    for (size_t i = 0; i < count; ++i) {
        const Vec p = point(i);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const Vec middle{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};

    const size_t i0 = cheapest(count, [&](size_t i) { return dist(point(i), middle); });
    const size_t i1 = cheapest(count, [&](size_t i) {
        const float distance = dist(point(i), point(i0));
        return distance > 0 ? distance : FLOAT_MAX;
    });
    const size_t i2 = cheapest(count, [&](size_t i) { return circumradius(point(i0), point(i1), point(i)); });
    return orient(point(i0), point(i1), point(i2)) ? Seed{i0, i2, i1} : Seed{i0, i1, i2};
}

void Triangulator::sortByDistanceFromCenter()
{
    ids.resize(coords.size() / 2);
    std::iota(ids.begin(), ids.end(), size_t(0));
    const auto key = [this](size_t i) {
        const Vec p = point(i);
        // A thin seed triangle has its centre so far away that single precision cannot tell the distances apart.
        const double dx = double(p.x) - center_x, dy = double(p.y) - center_y;
        return std::make_tuple(dx * dx + dy * dy, p.x, p.y);
    };
    std::sort(ids.begin(), ids.end(), [&](size_t i, size_t j) { return key(i) < key(j); });
}

void Triangulator::startHull(const Seed& seed)
{
    const size_t count = ids.size();
    hash.assign(size_t(std::ceil(std::sqrt(float(count)))), INVALID);
    hull_prev.assign(count, 0);
    hull_next.assign(count, 0);
    hull_tri.assign(count, 0);

    const size_t corners[] = {seed.i0, seed.i1, seed.i2};
    for (size_t k = 0; k < 3; ++k) {
        hull_next[corners[k]] = corners[(k + 1) % 3];
        hull_prev[corners[k]] = corners[(k + 2) % 3];
        hull_tri[corners[k]] = k;
        hash[hash_key(point(corners[k]))] = corners[k];
    }
    hull_start = seed.i0;

    const size_t mostTriangles = 2 * count - 5;
    triangles.reserve(3 * mostTriangles);
    halfedges.reserve(3 * mostTriangles);
    add_triangle(seed.i0, seed.i1, seed.i2, INVALID, INVALID, INVALID);
}

/// A hull point just short of the angle of `p`, from which the search for a visible edge is quick.
size_t Triangulator::hullPointBefore(const Point& p) const
{
    const size_t key = hash_key(p);
    for (size_t j = 0; j < hash.size(); ++j) {
        const size_t candidate = hash[(key + j) % hash.size()];
        if (candidate != INVALID && hull_next[candidate] != candidate)
            return hull_prev[candidate];
    }
    return hull_start;
}

/// Joins point `i` to every hull edge that it sees.
void Triangulator::insert(size_t i)
{
    const Point p = point(i);
    const auto sees = [&](size_t from, size_t to) { return orient(p, point(from), point(to)); };

    const size_t start = hullPointBefore(p);
    size_t e = start;
    while (!sees(e, hull_next[e])) {
        e = hull_next[e];
        if (e == start)
            return;
    }

    size_t t = add_triangle(e, i, hull_next[e], INVALID, INVALID, hull_tri[e]);
    hull_tri[i] = legalize(t + 2);
    hull_tri[e] = t;

    size_t next = hull_next[e];
    for (size_t q = hull_next[next]; next != e && sees(next, q); q = hull_next[next]) {
        t = add_triangle(next, i, q, hull_tri[i], INVALID, hull_tri[next]);
        hull_tri[i] = legalize(t + 2);
        hull_next[next] = next;
        next = q;
    }

    if (e == start) {
        for (size_t q = hull_prev[e]; e != next && sees(q, e); q = hull_prev[e]) {
            t = add_triangle(q, i, e, INVALID, hull_tri[e], hull_tri[q]);
            legalize(t + 2);
            hull_tri[q] = t;
            hull_next[e] = e;
            e = q;
        }
    }

    hull_start = hull_prev[i] = e;
    hull_prev[next] = hull_next[e] = i;
    hull_next[i] = next;
    hash[hash_key(p)] = i;
    hash[hash_key(point(e))] = e;
}

size_t Triangulator::hash_key(const Point& p) const
{
    const float angle = pseudo_angle(p.x - center_x, p.y - center_y);
    return std::isnan(angle) ? 0 : size_t(std::floor(angle * float(hash.size()))) % hash.size();
}

size_t Triangulator::add_triangle(size_t i0, size_t i1, size_t i2, size_t a, size_t b, size_t c)
{
    const size_t t = triangles.size();
    triangles.insert(triangles.end(), {i0, i1, i2});
    halfedges.resize(t + 3);
    link(t, a);
    link(t + 1, b);
    link(t + 2, c);
    return t;
}

void Triangulator::link(size_t a, size_t b)
{
    if (a >= halfedges.size() || (b != INVALID && b >= halfedges.size()))
        throw std::runtime_error("Cannot link edge");
    halfedges[a] = b;
    if (b != INVALID)
        halfedges[b] = a;
}

/// Flips edge `a` when p1 lies in the circle through the other three, then the two edges that this exposes.
/// Returns the half-edge that precedes the last edge examined.
///
///          pl                     pl
///        / || \                 /    \  a
///     p0  a||b  p1     =>     p0 ====== p1
///        \ || /                 \    /
///          pr                     pr
size_t Triangulator::legalize(size_t a)
{
    size_t ar = INVALID;
    pending_edges.assign(1, a);
    while (!pending_edges.empty()) {
        a = pending_edges.back();
        pending_edges.pop_back();
        ar = previousEdge(a);
        const size_t b = halfedges[a];
        if (b == INVALID)
            continue;

        const size_t bl = previousEdge(b);
        const size_t p0 = triangles[ar], pr = triangles[a], pl = triangles[nextEdge(a)], p1 = triangles[bl];
        if (!in_circle(point(p0), point(pr), point(pl), point(p1)))
            continue;

        triangles[a] = p1;
        triangles[b] = p0;
        if (halfedges[bl] == INVALID)
            moveHullEdge(bl, a);
        link(a, halfedges[bl]);
        link(b, halfedges[ar]);
        link(ar, bl);
        pending_edges.insert(pending_edges.end(), {nextEdge(b), a});
    }
    return ar;
}

void Triangulator::moveHullEdge(size_t from, size_t to)
{
    // Backwards, because an insertion under way has already taken points out of the forward chain.
    size_t e = hull_start;
    do {
        if (hull_tri[e] == from) {
            hull_tri[e] = to;
            return;
        }
        e = hull_prev[e];
    } while (e != hull_start);
}

} // namespace delaunay
