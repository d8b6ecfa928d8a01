#include "hairgen/Delaunay.h"

#include <gtest/gtest.h>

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
        const auto relative = [&](std::size_t point, int axis) {
            return static_cast<long double>(points[2 * point + axis]) - points[2 * corners[t] + axis];
        };
        const long double bx = relative(corners[t + 1], 0), by = relative(corners[t + 1], 1);
        const long double cx = relative(corners[t + 2], 0), cy = relative(corners[t + 2], 1);
        const long double cross = bx * cy - by * cx;
        if (cross >= 0)
            return testing::AssertionFailure() << "triangle " << t / 3 << " is not clockwise";
        total -= cross / 2;

        const long double x = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / (2 * cross);
        const long double y = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / (2 * cross);
        for (std::size_t p = 0; p < points.size() / 2; ++p) {
            if (std::hypot(relative(p, 0) - x, relative(p, 1) - y) < std::hypot(x, y) - 1e-3)
                return testing::AssertionFailure() << "point " << p << " is in the circle of triangle " << t / 3;
        }
    }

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

} // namespace

TEST(Delaunay, CoversTurnedRectanglesWithEmptyCircleTriangles)
{
    std::mt19937 generator(1);
    const auto random = [&] { return generator() * 0x1p-32; };
    struct Pattern {
        const char* name;
        double aspect;
        std::function<std::pair<double, double>(int)> point; // In the unit square.
    };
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
            for (int corner = 0; corner < 4; ++corner)
                add({corner % 2, corner / 2});
            for (int i = 0; i < 16; ++i)
                add(pattern.point(i));
            ASSERT_TRUE(isDelaunay(points, width * height, 2e-4 * (width + height))) << pattern.name << ", run " << run;
        }
    }
}

TEST(Delaunay, EndsWhenAFlipReachesAHullThatIsBeingShortened)
{
    const Coordinates points{0, 0, 256, 0, 256, 16, 0, 16, 4, 5, 6, 7, 59, 1, 77, 5, 87, 9, 91, 9, 229, 1, 241, 1};
    EXPECT_TRUE(isDelaunay(points, 4096, 0));
}

TEST(Delaunay, RefusesPointsThatSpanNoTriangleAndRecovers)
{
    Coordinates points;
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

    points = {0, 0, 1, 0, 0, 1, 1, 0};
    triangulator.triangulate();
    EXPECT_EQ(triangulator.halfedges, std::vector<std::size_t>(3, delaunay::INVALID));
}
