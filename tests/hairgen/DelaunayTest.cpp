/*
 * Tests the triangulator and its two sign predicates, mostly on nearly degenerate points. The
 * predicates are compared with exact 128-bit integer arithmetic, which works because the chosen
 * floats become whole numbers when multiplied by a power of two. Triangulations of points near a
 * line are checked with the same exact helpers: orientation, circles and the area of the convex
 * hull. Turned rectangles are instead checked by isDelaunay, in long double and with tolerances.
 * The last tests cover one fixed set of points and input that spans no triangle.
 */
#include "hairgen/Delaunay.h"
#include "hairgen/DelaunayPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>

namespace {

using Coordinates = std::vector<float>;

/// Expects clockwise triangles that use every point, add up to `area` and have no point within their circumcircles.
testing::AssertionResult isDelaunay(const Coordinates& points, double area, double areaTolerance)
{
    delaunay::Triangulator triangulator(points);
    triangulator.triangulate();
    const std::vector<std::size_t>& corners = triangulator.triangles;

    long double total = 0;
    for (std::size_t t = 0; t < corners.size(); t += 3) {
        // Makes the triangle's first corner the origin, so the circle formulas below need only the
        // other two corners, and the large common offset of the points drops out before anything
        // is multiplied.
        const auto relative = [&](std::size_t point, int axis) {
            return static_cast<long double>(points[2 * point + axis]) - points[2 * corners[t] + axis];
        };
        const long double bx = relative(corners[t + 1], 0), by = relative(corners[t + 1], 1);
        const long double cx = relative(corners[t + 2], 0), cy = relative(corners[t + 2], 1);
        // Twice the signed area, negative for clockwise corners. For (0, 0), (0, 2), (2, 0) it is
        // 0 * 0 - 2 * 2 = -4, which adds 2 to the total. Returning on 0 also protects the
        // divisions by `cross` below.
        const long double cross = bx * cy - by * cx;
        if (cross >= 0)
            return testing::AssertionFailure() << "triangle " << t / 3 << " is not clockwise";
        total -= cross / 2;

        // The circumcentre relative to the first corner, so its distance from the origin is the
        // radius. In the example above, x = (0 * 4 - 2 * 4) / -8 = 1 and likewise y = 1.
        const long double x = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / (2 * cross);
        const long double y = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / (2 * cross);
        for (std::size_t p = 0; p < points.size() / 2; ++p) {
            // The slack is needed because the triangle's own corners lie on the circle, as do
            // other points of a regular grid, and rounding may put them slightly inside.
            if (std::hypot(relative(p, 0) - x, relative(p, 1) - y) < std::hypot(x, y) - 1e-3)
                return testing::AssertionFailure() << "point " << p << " is in the circle of triangle " << t / 3;
        }
    }

    // Points are matched by position and not by index, since the triangulator may use just one of
    // several coinciding points. The grid pattern, for instance, repeats the four corners of its
    // rectangle.
    const auto place = [&](std::size_t p) { return std::pair(points[2 * p], points[2 * p + 1]); };
    std::set<std::pair<float, float>> unused;
    for (std::size_t p = 0; p < points.size() / 2; ++p)
        unused.insert(place(p));
    for (const std::size_t p : corners)
        unused.erase(place(p));
    if (!unused.empty())
        return testing::AssertionFailure() << unused.size() << " points are in no triangle";
    if (std::abs(total - area) > areaTolerance)
        return testing::AssertionFailure() << "the triangles cover " << double(total) << " of " << area;
    return testing::AssertionSuccess();
}

/// A float coordinate times 2^scale, as the exact integer that it is; the cases below keep it so.
__int128 scaled(float value, int scale)
{
    // Multiplying by a power of two is exact in double: 1000.5 at scale 14 becomes 16392192.
    const double shifted = std::ldexp(double(value), scale);
    EXPECT_EQ(shifted, std::floor(shifted)) << value << " is not a whole multiple of 2^-" << scale;
    // Below 2^62, differences stay below 2^63 and their products below 2^126, so the difference of
    // two products in exactOrientation still fits a signed 128-bit integer.
    EXPECT_LT(std::abs(shifted), 0x1p62);
    return static_cast<__int128>(shifted);
}

int signOf(__int128 value)
{
    return (value > 0) - (value < 0);
}

/// The reference predicates, in exact rational arithmetic: every coordinate is an integer over 2^scale.
int exactOrientation(delaunay::Vec p, delaunay::Vec q, delaunay::Vec r, int scale)
{
    const auto s = [&](float value) { return scaled(value, scale); };
    // The cross product of the edges pq and qr: 1 for a counter-clockwise turn, -1 for a clockwise
    // one and 0 for points on one line. Both products carry the same factor 2^(2 * scale), which
    // leaves the sign alone.
    return signOf((s(q.x) - s(p.x)) * (s(r.y) - s(q.y)) - (s(q.y) - s(p.y)) * (s(r.x) - s(q.x)));
}

/// Needs coordinates below 2^30 once scaled, so that the sums of fourth powers stay within 127 bits.
int exactInCircle(delaunay::Vec a, delaunay::Vec b, delaunay::Vec c, delaunay::Vec d, int scale)
{
    const auto s = [&](float value) { return scaled(value, scale); };
    const __int128 ax = s(a.x) - s(d.x), ay = s(a.y) - s(d.y), bx = s(b.x) - s(d.x), by = s(b.y) - s(d.y);
    const __int128 cx = s(c.x) - s(d.x), cy = s(c.y) - s(d.y);
    // Positive if d is inside the circle of a counter-clockwise a, b, c. With clockwise corners
    // the sign turns round, so there an empty circle gives 0 or more.
    return signOf((ax * ax + ay * ay) * (bx * cy - cx * by) + (bx * bx + by * by) * (cx * ay - ax * cy) +
                  (cx * cx + cy * cy) * (ax * by - bx * ay));
}

/// Points near (1000, 1000), all whole multiples of 2^-14, along a line and no more than `spread` away from it.
class NearALine
{
public:
    explicit NearALine(unsigned seed) : m_generator(seed) {}

    void newLine()
    {
        // Starts lie from 950 to 1000 and lengths go up to 100, so coordinates stay above 512,
        // where neighbouring floats are at least 2^-14 apart. That makes them whole multiples of
        // 2^-14 after rounding.
        m_x0 = 950 + 50 * random();
        m_y0 = 950 + 50 * random();
        m_angle = 6.3 * random();
    }

    delaunay::Vec point(double length, double spread)
    {
        // With the spread of 1e-4 used below, a point strays less than two float steps (about 6e-5
        // each) from the line, before rounding.
        const double along = length * random(), across = (2 * random() - 1) * spread;
        return {float(m_x0 + std::cos(m_angle) * along - std::sin(m_angle) * across),
                float(m_y0 + std::sin(m_angle) * along + std::cos(m_angle) * across)};
    }

    /// On the line through `from` with a step of whole multiples of 2^-10, exactly.
    delaunay::Vec onLine(delaunay::Vec from, int steps)
    {
        return {from.x + float(steps * m_stepX) * 0x1p-10f, from.y + float(steps * m_stepY) * 0x1p-10f};
    }

    void newStep()
    {
        // Steps run from -32 to 31 in each direction. Both can be 0, and then the points made by
        // onLine coincide.
        m_stepX = int(m_generator() % 64) - 32;
        m_stepY = int(m_generator() % 64) - 32;
    }

    // From 0 up to but not including 1. The standard fixes the numbers that mt19937 yields for a
    // seed, so a failing run number can be reproduced.
    double random() { return m_generator() * 0x1p-32; }

private:
    std::mt19937 m_generator;
    double m_x0 = 0, m_y0 = 0, m_angle = 0;
    int m_stepX = 1, m_stepY = 0;
};

/// Counter-clockwise, in exact arithmetic, for points that are whole multiples of 2^-14.
std::vector<delaunay::Vec> convexHull(std::vector<delaunay::Vec> points)
{
    // Sorted by x and then y, the points give the lower side of the hull in the first pass and,
    // reversed, the upper side in the second. Needs at least one point, because each pass ends by
    // removing one.
    std::sort(points.begin(), points.end(),
              [](delaunay::Vec a, delaunay::Vec b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
    std::vector<delaunay::Vec> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const delaunay::Vec& p : points) {
            // Dropping the middle point on 0 as well removes duplicates and points within an edge.
            // `start` keeps the second pass from removing what the first one found.
            while (hull.size() >= start + 2 && exactOrientation(hull[hull.size() - 2], hull.back(), p, 14) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        // The last point of a pass is the first of the next one, or of the whole hull, and would
        // otherwise appear twice.
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    return hull;
}

/// Of a polygon that runs counter-clockwise, in units of 2^-28.
__int128 twiceTheArea(const std::vector<delaunay::Vec>& polygon)
{
    __int128 area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const delaunay::Vec p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        // The shoelace sum. A product of two coordinates in units of 2^-14 is in units of 2^-28,
        // so a unit square gives 2 * 2^28.
        area += scaled(p.x, 14) * scaled(q.y, 14) - scaled(p.y, 14) * scaled(q.x, 14);
    }
    return area;
}

} // namespace

TEST(DelaunayPredicates, AgreeWithExactArithmeticNearALine)
{
    NearALine points(5);
    int onOneLine = 0;
    for (int run = 0; run < 200000; ++run) {
        points.newLine();
        const double length = run % 2 ? 100 : 1;
        delaunay::Vec v[4];
        for (delaunay::Vec& p : v)
            p = points.point(length, 1e-4);
        // Some on one line exactly: three, or all four, where both determinants are 0.
        points.newStep();
        if (run % 3 == 0) {
            v[1] = points.onLine(v[0], 7);
            v[2] = points.onLine(v[0], -3);
        }
        if (run % 6 == 0)
            v[3] = points.onLine(v[0], 12);
        // The expected signs are compared as values, so the predicates under test must return
        // exactly -1, 0 or 1.
        const int orientation = exactOrientation(v[0], v[1], v[2], 14);
        const int inCircle = exactInCircle(v[0], v[1], v[2], v[3], 14);
        ASSERT_EQ(delaunay::orientation(v[0], v[1], v[2]), orientation) << "run " << run;
        ASSERT_EQ(delaunay::inCircle(v[0], v[1], v[2], v[3]), inCircle) << "run " << run;
        onOneLine += orientation == 0 && inCircle == 0;
    }
    // Every sixth run puts all four points on one line, which makes 33334 of the 200000. The bound
    // proves that the degenerate case was really reached.
    EXPECT_GT(onOneLine, 30000);

    // Two points far nearer the origin than the third, on a line through it: double precision alone gets about one
    // in ten of these wrong, since the differences take more than half of its digits.
    std::mt19937 generator(7);
    for (int run = 0; run < 100000; ++run) {
        const auto nearOrigin = [&] {
            // From 2^-20 to 2^-19, where floats are 2^-43 apart. Scale 50 therefore turns these
            // into whole numbers, while `far`, below 1024, stays under the 2^62 that scaled()
            // allows.
            const float t = float(std::ldexp(1 + generator() * 0x1p-32, -20));
            delaunay::Vec p{t, t};
            // Moves y by up to two floats up or down, so that p and r lie on the diagonal or just
            // beside it.
            for (int ulps = int(generator() % 5) - 2; ulps != 0; ulps += ulps > 0 ? -1 : 1)
                p.y = std::nextafter(p.y, ulps > 0 ? 1.0f : 0.0f);
            return p;
        };
        const float far = 900 + 100 * float(generator() * 0x1p-32);
        const delaunay::Vec p = nearOrigin(), q{far, std::nextafter(far, 2000.0f)}, r = nearOrigin();
        ASSERT_EQ(delaunay::orientation(p, q, r), exactOrientation(p, q, r, 50)) << "run " << run;
    }
}

TEST(Delaunay, TurnsEveryTriangleClockwiseAndLeavesEveryCircleEmptyNearALine)
{
    NearALine line(11);
    for (int run = 0; run < 3000; ++run) {
        line.newLine();
        line.newStep();
        std::vector<delaunay::Vec> points;
        for (int i = 0; i < 16; ++i)
            points.push_back(line.point(run % 2 ? 50 : 0.5, 1e-4));
        // These four run from the first point in the direction of newStep, which is independent of
        // the line that the other sixteen follow.
        for (int i = 0; i < 4; ++i)
            points.push_back(line.onLine(points[0], 5 * i + 1));
        Coordinates coordinates;
        for (const delaunay::Vec& p : points)
            coordinates.insert(coordinates.end(), {p.x, p.y});

        delaunay::Triangulator triangulator(coordinates);
        try {
            triangulator.triangulate();
        } catch (const delaunay::not_triangulation_runtime_error&) {
            // Points this flat may be refused, and such a run is passed over.
            continue;
        }
        const std::vector<std::size_t>& corners = triangulator.triangles;
        __int128 area = 0; // twice the area, in units of 2^-28
        for (std::size_t t = 0; t < corners.size(); t += 3) {
            const delaunay::Vec a = points[corners[t]], b = points[corners[t + 1]], c = points[corners[t + 2]];
            ASSERT_LT(exactOrientation(a, b, c, 14), 0) << "run " << run << ", triangle " << t / 3;
            // The triangle is clockwise, so a negative sign would mean a point strictly inside its
            // circle. Its own corners, and others on the circle, give 0.
            for (const delaunay::Vec& p : points)
                ASSERT_GE(exactInCircle(a, b, c, p, 14), 0) << "run " << run << ", triangle " << t / 3;
            // Swapping two corners makes the triangle counter-clockwise, as twiceTheArea expects,
            // so each one adds a positive amount.
            area += twiceTheArea({a, c, b});
        }
        // An overlap would add to the sum and a gap would take from it. Both sides are integers,
        // so no tolerance is needed.
        ASSERT_EQ(area, twiceTheArea(convexHull(points))) << "the triangles cover the hull once, run " << run;
    }
}

TEST(Delaunay, CoversTurnedRectanglesWithEmptyCircleTriangles)
{
    std::mt19937 generator(1);
    const auto random = [&] { return generator() * 0x1p-32; };
    struct Pattern {
        const char* name;
        double aspect;
        std::function<std::pair<double, double>(int)> point; // In the unit square.
    };
    // The pairs of two random numbers use braces, which evaluate their elements from left to
    // right; the order of arguments in parentheses is unspecified and could change the points.
    const Pattern patterns[] = {
        {"random", 0.7,
         [&](int) {
             return std::pair{random(), random()};
         }},
        {"grid", 1, [](int i) { return std::pair(i % 4 / 3.0, i / 4 / 3.0); }},
        {"along the sides", 0.7, [&](int i) { return i % 2 ? std::pair(random(), 0.0) : std::pair(1.0, random()); }},
        {"along the diagonal", 0.7, [](int i) { return std::pair(i / 17.0, i / 17.0); }},
        {"nearly one line", 1e-4,
         [&](int) {
             return std::pair{random(), random()};
         }},
    };

    for (const Pattern& pattern : patterns) {
        for (int run = 0; run < 2000; ++run) {
            const double angle = 6.3 * random(), x0 = 200 + 600 * random(), y0 = 200 + 600 * random();
            const double width = 20 + 100 * random(), height = width * pattern.aspect;
            Coordinates points;
            const auto add = [&](const std::pair<double, double>& unit) {
                const double x = unit.first * width, y = unit.second * height;
                points.push_back(float(x0 + std::cos(angle) * x - std::sin(angle) * y));
                points.push_back(float(y0 + std::sin(angle) * x + std::cos(angle) * y));
            };
            // The corners fix the hull to the whole rectangle, whatever the pattern adds, and so
            // the expected area is width * height.
            for (int corner = 0; corner < 4; ++corner)
                add({corner % 2, corner / 2});
            for (int i = 0; i < 16; ++i)
                add(pattern.point(i));
            // Rounding moves a corner or a point on a side by up to about 3e-5 per coordinate,
            // which changes the area in proportion to the length of the sides; hence a tolerance
            // that grows with width + height.
            ASSERT_TRUE(isDelaunay(points, width * height, 2e-4 * (width + height))) << pattern.name << ", run " << run;
        }
    }
}

TEST(Delaunay, EndsWhenAFlipReachesAHullThatIsBeingShortened)
{
    // A rectangle of 256 by 16 with eight points in it. On small whole numbers the areas add up
    // without rounding, which allows a tolerance of 0.
    const Coordinates points{0, 0, 256, 0, 256, 16, 0, 16, 4, 5, 6, 7, 59, 1, 77, 5, 87, 9, 91, 9, 229, 1, 241, 1};
    EXPECT_TRUE(isDelaunay(points, 4096, 0));
}

TEST(Delaunay, RefusesPointsThatSpanNoTriangleAndRecovers)
{
    Coordinates points;
    // Made once, before there are any points: it reads `points` anew on each triangulate(), so the
    // vector has to outlive it.
    delaunay::Triangulator triangulator(points);
    const Coordinates unusable[] = {{},
                                    {1, 1},
                                    {1, 1, 1, 1, 1, 1},
                                    {0, 0, 1, 1, 2, 2, 5, 5},
                                    {0, 0, 1, 0, 0, 1, NAN, 1},
                                    {0, 0, 1, 0, INFINITY, 1}};
    for (const Coordinates& set : unusable) {
        points = set;
        EXPECT_THROW(triangulator.triangulate(), delaunay::not_triangulation_runtime_error);
    }

    // The fourth point repeats the second, which leaves one triangle. None of its three edges has
    // a neighbour, and nothing may remain from the refused sets.
    points = {0, 0, 1, 0, 0, 1, 1, 0};
    triangulator.triangulate();
    EXPECT_EQ(triangulator.halfedges, std::vector<std::size_t>(3, delaunay::INVALID));
}
