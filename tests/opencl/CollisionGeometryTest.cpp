#include "ProbeKernel.h"
#include "support/SolverVectors.h"

#include "opencl/VectorTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace KyMobrixSimulation;

namespace {

/// A point and a triangle, or two segments.
using Points = std::array<float3, 4>;

struct Motion {
    Points start;
    Points end = start;
};

/// What the library says about a motion; the probe has the same layout.
struct Findings {
    float4 pointTriangle; ///< Normal and distance at the start, like the next.
    float4 edgeEdge;
    float4 roots;      ///< Up to three, and their number in w.
    float4 pointHit;   ///< Normal, and the time or -1.
    float4 edgeHit;    ///< Likewise.
    int pointRuledOut; ///< By the tests that spare the root finder.
    int edgeRuledOut;
    int pierces; ///< Segment 0 to its end, through the triangle at the start.
    int isDegenerate;
};

constexpr const char* examineMotion = R"(
typedef struct {
    float4 pointTriangle, edgeEdge, roots, pointHit, edgeHit;
    int pointRuledOut, edgeRuledOut, pierces, isDegenerate;
} Findings;

__kernel void probe(__global const MovingPoints* motions, __global Findings* findings,
                    __local SmallFixedFloatArray* scratch)
{
    const MovingPoints m = motions[get_global_id(0)];
    __global Findings* out = findings + get_global_id(0);
    const PointTriangleProximity face = pointTriangleProximityAt(&m, 0.0f);
    out->pointTriangle = (float4)(face.normal, face.distance);
    const EdgeEdgeProximity edge = check_edge_edge_proximity_with_hit_data(m.start[0], m.start[1], m.start[2], m.start[3]);
    out->edgeEdge = (float4)(edge.normal, edge.distance);
    find_coplanarity_times(scratch, &m);
    out->roots = (float4)(vload3(0, scratch->m_a), scratch->m_numItems);

    PointTriangleHit pointHit;
    const bool hitsFace = check_point_triangle_collision_with_hit_data(scratch, &m, c_smallOffset, &pointHit);
    out->pointHit = (float4)(pointHit.closest.normal, hitsFace ? pointHit.time : -1.0f);
    EdgeEdgeHit edgeHit;
    const bool hitsEdge = check_edge_edge_collision_with_hit_data(scratch, &m, c_smallOffset, &edgeHit);
    out->edgeHit = (float4)(edgeHit.closest.normal, hitsEdge ? edgeHit.time : -1.0f);

    CollisionPoint p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = (CollisionPoint){m.start[i], m.end[i]};
    const CollisionVertData vertex = {p[0]};
    const CollisionFaceData triangle = {(int4)(0), {p[1], p[2], p[3]}};
    const CollisionEdgeData first = {{p[0], p[1]}}, second = {{p[2], p[3]}};
    out->pointRuledOut = vertStaysClearOfFace(&vertex, &triangle) ||
                         faceStaysToOneSide(&m, calcSafeNormal(m.start[1], m.start[2], m.start[3], false));
    out->edgeRuledOut = edgeStaysClearOfEdge(&first, &second);

    const SegmentIntersection crossing = triangle_intersects_segment(m.start[1], m.start[2], m.start[3], m.start[0], m.end[0]);
    out->pierces = crossing.intersects;
    out->isDegenerate = crossing.degenerate;
})";

std::vector<Findings> examine(const std::vector<Motion>& motions)
{
    SolverDevice& device = solverDevice();
    const cl::Buffer findings = createBuffer<Findings>(device.context, int(motions.size()));
    runProbe(examineMotion, int(motions.size()), createBufferFromVector(device.context, motions), findings,
             cl::Local(96));
    return readBuffer<Findings>(device.queue, findings);
}

class CollisionGeometry : public testing::Test
{
protected:
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_random); }
    float3 anyVector(float size) { return {uniform(-size, size), uniform(-size, size), uniform(-size, size)}; }
    Points anyPoints() { return {anyVector(2), anyVector(2), anyVector(2), anyVector(2)}; }

    /// Passes through `points` at `time`, with a common drift and a speed of each point's own.
    Motion through(const Points& points, float time, float ownSpeed)
    {
        Motion motion{points};
        const float3 drift = anyVector(3);
        for (int i = 0; i < 4; ++i) {
            const float3 velocity = drift + anyVector(ownSpeed);
            motion.start[i] = points[i] - velocity * time;
            motion.end[i] = points[i] + velocity * (1 - time);
        }
        return motion;
    }

private:
    std::mt19937 m_random{3};
};

/// The smallest value of a convex function on 0 to 1.
template <class Function>
float minimum(const Function& function)
{
    float low = 0;
    float high = 1;
    for (int i = 0; i < 30; ++i) {
        const float third = (high - low) / 3;
        if (function(low + third) < function(high - third))
            high -= third;
        else
            low += third;
    }
    return function(low);
}

float3 between(float3 a, float3 b, float t)
{
    return a + (b - a) * t;
}

/// The point moves from `from` to `to` past a triangle at rest in the plane y = 0.
Motion pastTriangle(float3 from, float3 to)
{
    const float3 a{0, 0, 0}, b{0, 0, 4}, c{4, 0, 0};
    return {{from, a, b, c}, {to, a, b, c}};
}

} // namespace

TEST_F(CollisionGeometry, DistancesAreTheSmallestThatASearchFinds)
{
    std::vector<Motion> motions = {
        {{{{0, 1, 0}, {2, 1, 0}, {1, 0, 0}, {5, 0, 0}}}},  // parallel segments
        {{{{0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}}}}, // a segment of no length
        {{{{0, 1, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}}}},  // a triangle of no size
    };
    for (int i = 0; i < 300; ++i)
        motions.push_back({anyPoints()});

    const std::vector<Findings> findings = examine(motions);
    for (size_t i = 0; i < motions.size(); ++i) {
        const Points& x = motions[i].start;
        const auto search = [](const auto& gap) {
            return minimum([&](float s) { return minimum([&](float t) { return length(gap(s, t)); }); });
        };
        EXPECT_NEAR(findings[i].pointTriangle.w,
                    search([&](float s, float t) { return x[0] - between(x[1], between(x[2], x[3], t), s); }), 1e-3)
            << i;
        EXPECT_NEAR(findings[i].edgeEdge.w,
                    search([&](float s, float t) { return between(x[0], x[1], s) - between(x[2], x[3], t); }), 1e-3)
            << i;
        if (findings[i].pointTriangle.w == 0 || findings[i].edgeEdge.w == 0)
            continue;
        EXPECT_GT(dot(xyz(findings[i].pointTriangle), x[0] - x[1]), 0) << "towards the point, " << i;
        EXPECT_GT(dot(xyz(findings[i].edgeEdge), x[0] - x[2]), 0) << "towards the first segment, " << i;
    }
}

TEST_F(CollisionGeometry, FindsEveryTimeAtWhichFourPointsAreCoplanar)
{
    // One point rests at the origin and each other moves along an axis, so the volume is the product of three lines.
    const auto alongAxes = [](float3 start, float3 end) {
        return Motion{{{{start.x, 0, 0}, {0, start.y, 0}, {0, 0, start.z}, {}}},
                      {{{end.x, 0, 0}, {0, end.y, 0}, {0, 0, end.z}, {}}}};
    };
    const std::vector<std::pair<Motion, std::vector<float>>> cases = {
        {alongAxes({-0.9f, -0.2f, -0.5f}, {0.1f, 0.8f, 0.5f}), {0.2f, 0.5f, 0.9f}},
        {alongAxes({-3, -1, 1}, {1, 3, 1}), {0.25f, 0.75f}},
        {alongAxes({-1, -1, 1}, {1, 1, 1}), {0.5f}}, // touches zero without crossing
        {alongAxes({-1, 1, 1}, {9, 1, 1}), {0.1f}},
        {alongAxes({0, 1, 1}, {1, 2, 3}), {}}, // the start is not a candidate
        {alongAxes({0, 1, 1}, {0, 2, 3}), {}}, // coplanar throughout
    };
    for (const auto& [motion, times] : cases) {
        const float4 roots = examine({motion})[0].roots;
        ASSERT_EQ(roots.w, times.size());
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR((std::array{roots.x, roots.y, roots.z}[i]), times[i], 1e-5);
    }
}

TEST_F(CollisionGeometry, SweptTestsMissNoCrossingAndNoShortcutHidesAHit)
{
    constexpr int count = 2000;
    std::vector<Motion> motions;
    std::vector<float> times;
    for (int i = 0; i < count; ++i) {
        Points x = anyPoints();
        if (i % 2 == 0)
            x[0] = between(x[1], between(x[2], x[3], uniform(0.1f, 0.9f)), uniform(0.1f, 0.9f));
        else
            x[0] = between(x[1], between(x[2], x[3], uniform(0.1f, 0.9f)), uniform(1.1f, 2));
        times.push_back(uniform(0.05f, 0.95f));
        motions.push_back(through(x, times.back(), i % 4 < 2 ? 2.0f : 0.01f));
    }
    for (int i = 0; i < count; ++i)
        motions.push_back(through(anyPoints(), 0, 0.1f));

    const std::vector<Findings> findings = examine(motions);
    for (int i = 0; i < count; ++i) {
        const float4 hit = i % 2 == 0 ? findings[i].pointHit : findings[i].edgeHit;
        EXPECT_GE(hit.w, 0) << i;
        EXPECT_LE(hit.w, times[i] + 1e-2f) << i;
        EXPECT_NEAR(length(xyz(hit)), 1, 1e-4) << i;
    }
    int ruledOut = 0;
    for (const Findings& finding : findings) {
        EXPECT_FALSE(finding.pointRuledOut && finding.pointHit.w >= 0);
        EXPECT_FALSE(finding.edgeRuledOut && finding.edgeHit.w >= 0);
        ruledOut += finding.pointRuledOut;
    }
    EXPECT_GT(ruledOut, count / 2) << "the shortcuts must be worth having";
}

TEST_F(CollisionGeometry, PointPastATriangleAtRest)
{
    struct Case {
        const char* name;
        float3 from, to;
        float hitTime;
        bool pierces, isDegenerate;
    };
    for (const Case& c : {
             Case{"through", {1, 3, 1}, {1, -1, 1}, 0.75f, true, false},
             Case{"beside", {3, 3, 3}, {3, -1, 3}, -1, false, false},
             Case{"stops short", {1, 3, 1}, {1, 0.01f, 1}, -1, false, false},
             Case{"arrives", {1, 3, 1}, {1, 0.0005f, 1}, 1, false, false},
             Case{"leaves", {1, 0.0005f, 1}, {1, 3, 1}, 0, false, false},
             Case{"in the plane", {-1, 0, 1}, {1, 0, 1}, 1, false, true},
         }) {
        const Findings found = examine({pastTriangle(c.from, c.to)})[0];
        EXPECT_NEAR(found.pointHit.w, c.hitTime, 1e-6) << c.name;
        EXPECT_EQ(found.pierces != 0, c.pierces) << c.name;
        EXPECT_EQ(found.isDegenerate != 0, c.isDegenerate) << c.name;
        if (c.hitTime >= 0) {
            EXPECT_NEAR(found.pointHit.y, 1, 1e-4) << c.name;
        }
    }
}

namespace {

/// Whether a vertex path meets a triangle at rest, by the vertex-face decision of the collide passes.
constexpr const char* meetFace = R"(
__kernel void probe(__global const MovingPoints* motions, __global float2* sideAndTime,
                    __local SmallFixedFloatArray* scratch)
{
    const MovingPoints m = motions[get_global_id(0)];
    PointTriangleHit hit;
    const float side = vertMeetsFace(scratch, &m, calcSafeNormal(m.start[1], m.start[2], m.start[3], false),
                                     calcSafeNormal(m.end[1], m.end[2], m.end[3], false), &hit);
    sideAndTime[get_global_id(0)] = (float2)(side, hit.time);
})";

struct Meeting {
    float side; ///< 1 or -1 for the side that the path comes from, 0 for none.
    float time;
};

std::vector<Meeting> meet(const std::vector<Motion>& motions)
{
    SolverDevice& device = solverDevice();
    const cl::Buffer results = createBuffer<Meeting>(device.context, int(motions.size()));
    runProbe(meetFace, int(motions.size()), createBufferFromVector(device.context, motions), results, cl::Local(96));
    return readBuffer<Meeting>(device.queue, results);
}

using Triangle = std::array<float3, 3>;

/// A path from `from` to `to` against a triangle that does not move.
Motion pathPast(const Triangle& t, float3 from, float3 to)
{
    return {{from, t[0], t[1], t[2]}, {to, t[0], t[1], t[2]}};
}

/// The paths that some triangle of `surface` does not report.
std::vector<int> unreported(const std::vector<Triangle>& surface, const std::vector<std::pair<float3, float3>>& paths)
{
    std::vector<Motion> motions;
    for (const auto& [from, to] : paths)
        for (const Triangle& t : surface)
            motions.push_back(pathPast(t, from, to));
    const std::vector<Meeting> meetings = meet(motions);
    std::vector<int> missed;
    for (size_t path = 0; path < paths.size(); ++path) {
        const auto first = meetings.begin() + std::ptrdiff_t(path * surface.size());
        if (std::none_of(first, first + std::ptrdiff_t(surface.size()), [](const Meeting& m) { return m.side != 0; }))
            missed.push_back(int(path));
    }
    return missed;
}

} // namespace

TEST_F(CollisionGeometry, EveryPathIntoAKnifeEdgeWedgeIsReported)
{
    // A closed prism with its ridge along Z at the origin and its sides 2 cm deep at the given half-angle; faces
    // counter-clockwise from outside. Paths of up to 0.05 cm start outside it near the ridge and end inside.
    for (const float degrees : {5.0f, 10.0f, 20.0f, 30.0f}) {
        const float spread = 2 * std::tan(degrees * float(M_PI) / 180);
        const float3 ridgeBack{0, 0, -1}, ridgeFront{0, 0, 1};
        const float3 leftBack{-spread, -2, -1}, leftFront{-spread, -2, 1}, rightBack{spread, -2, -1},
            rightFront{spread, -2, 1};
        const std::vector<Triangle> wedge = {
            {ridgeBack, leftBack, leftFront},    {ridgeBack, leftFront, ridgeFront},  // left side
            {ridgeBack, ridgeFront, rightFront}, {ridgeBack, rightFront, rightBack},  // right side
            {leftBack, rightBack, rightFront},   {leftBack, rightFront, leftFront},   // bottom
            {ridgeBack, rightBack, leftBack},    {ridgeFront, leftFront, rightFront}, // ends
        };
        const float cosine = std::cos(degrees * float(M_PI) / 180), sine = std::sin(degrees * float(M_PI) / 180);
        // Depth below the two sides, positive inside.
        const auto depth = [&](float3 p) { return std::min(-p.y * sine - p.x * cosine, -p.y * sine + p.x * cosine); };
        std::vector<std::pair<float3, float3>> paths;
        while (paths.size() < 3000) {
            const float3 from{uniform(-0.03f, 0.03f), uniform(-0.03f, 0.03f), uniform(-0.5f, 0.5f)};
            const float3 to = from + anyVector(0.05f);
            if (depth(from) < -1e-5f && depth(to) > 1e-5f)
                paths.emplace_back(from, to);
        }
        EXPECT_EQ(unreported(wedge, paths).size(), 0u) << degrees << " degrees";
    }
}

TEST_F(CollisionGeometry, EveryPathAcrossAnOpenBorderIsReported)
{
    // The border is the edge z = 0 of a triangle in the plane y = 0. Paths come in over it from both sides of the
    // plane at a shallow angle and cross the triangle close to that edge.
    const Triangle triangle = {float3{0, 0, 0}, float3{0, 0, 4}, float3{4, 0, 0}};
    for (const float degrees : {1.0f, 2.0f, 5.0f, 10.0f, 20.0f}) {
        const float cosine = std::cos(degrees * float(M_PI) / 180), sine = std::sin(degrees * float(M_PI) / 180);
        std::vector<std::pair<float3, float3>> paths;
        for (int i = 0; i < 2000; ++i) {
            const float3 crossing{uniform(0.5f, 3), 0, uniform(1e-4f, 0.06f)};
            const float before = uniform(0.01f, 0.5f), after = uniform(0.01f, 0.5f);
            const float3 direction{0, (i % 2 ? 1 : -1) * sine, cosine};
            paths.emplace_back(crossing - direction * before, crossing + direction * after);
        }
        EXPECT_EQ(unreported({triangle}, paths).size(), 0u) << degrees << " degrees";
    }
}

TEST_F(CollisionGeometry, APathInThePlaneOfAFaceMeetsItOnlyWhereItEnds)
{
    // Sliding in the face's plane crosses no side of it. It counts once it ends on the face, and from the front: a
    // point in the plane counts as in front of it.
    const Triangle triangle = {float3{0, 0, 0}, float3{0, 0, 4}, float3{4, 0, 0}};
    const std::vector<Meeting> found =
        meet({pathPast(triangle, {1, 0, -1}, {1, 0, 4}), pathPast(triangle, {1, 0, -1}, {1, 0, 1}),
              pathPast(triangle, {1, 1e-3f, -1}, {1, -1e-3f, 4})});
    EXPECT_EQ(found[0].side, 0) << "through";
    EXPECT_EQ(found[1].side, 1) << "onto";
    EXPECT_EQ(found[1].time, 1);
    EXPECT_EQ(found[2].side, 1) << "through, a little tilted";
}

TEST(Impulse, KeepsMomentumAndBrakesSlidingByFrictionTimesTheNormalChange)
{
    // A point that falls by 1 and slides by 2 meets the centre of a triangle at rest.
    constexpr const char* stopFall = R"(
__kernel void probe(float4 masses, float friction, __global float3* velocities)
{
    Contact contact = {{(float3)(2.0f, -1.0f, 0.0f)}, (float4)(1.0f, (float3)(-1.0f / 3.0f)), masses,
                       (float3)(0.0f, 1.0f, 0.0f), friction};
    apply_impulse(&contact, calculateImpluse(calcRelativeNormalDisplacement(&contact), 1.0f));
    for (int i = 0; i < 4; ++i)
        velocities[i] = contact.velocities[i];
})";
    constexpr float fixed = 1e30f;
    struct Case {
        float4 masses;
        float friction;
        float3 point, corner;
    };
    for (const Case& c : {
             Case{{1, fixed, fixed, fixed}, 0, {2, 0, 0}, {}}, Case{{1, fixed, fixed, fixed}, 0.5f, {1.5f, 0, 0}, {}},
             Case{{1, fixed, fixed, fixed}, 9, {0, 0, 0}, {}},     // stopped, never reversed
             Case{{3, 1, 1, 1}, 9, {1, -0.5f, 0}, {1, -0.5f, 0}},  // equal masses stick together
             Case{{0, fixed, fixed, fixed}, 0.5f, {2, -1, 0}, {}}, // no mass: not moved, and no NaN
         }) {
        const cl::Buffer result = createBuffer<float3>(solverDevice().context, 4);
        runProbe(stopFall, 1, c.masses, c.friction, result);
        const std::vector<float3> velocities = readBuffer<float3>(solverDevice().queue, result);
        EXPECT_LT(length(velocities[0] - c.point), 1e-5) << c.masses.x << " " << c.friction;
        EXPECT_LT(length(velocities[3] - c.corner), 1e-5) << c.masses.x << " " << c.friction;
    }
}

TEST(Impulse, ASweptContactStopsAtTheCollisionDistanceAndKeepsTheMotionBeforeIt)
{
    // A point and a triangle of corners (0, 0, 0), (0, 0, 4) and (4, 0, 0), each with a collision offset of 0.2, so
    // that they stop 0.2 apart. What cannot move has no mass here. The triangle moves by `faceMove`.
    constexpr const char* collide = R"(
__kernel void probe(float3 from, float3 to, float3 faceMove, float pointMass, float faceMass, float friction,
                    __global float3* ends, __local SmallFixedFloatArray* scratch)
{
    const bool pointFixed = pointMass == 0.0f, faceFixed = faceMass == 0.0f;
    const float m = pointFixed ? VERY_LARGE_MASS : pointMass, f = faceFixed ? VERY_LARGE_MASS : faceMass;
    CollisionVertData vertex = {{from, to, to - from, m, pointFixed}, friction, 0.1f};
    const float3 corners[3] = {(float3)(0.0f), (float3)(0.0f, 0.0f, 4.0f), (float3)(4.0f, 0.0f, 0.0f)};
    CollisionFaceData face = {(int4)(0, 1, 2, 0)};
    for (int i = 0; i < 3; ++i)
        face.m_corners[i] = (CollisionPoint){corners[i], corners[i] + faceMove, faceMove, f, faceFixed};
    face.m_friction = friction;
    face.m_collisionOffset = 0.1f;
    updateFaceBounds(&face);
    const ResponseSettings settings = {0.0f, 0.0f, scratch};
    collideVertWithOtherFace(settings, &vertex, &face);
    ends[0] = vertex.m_point.m_vNew;
    for (int i = 0; i < 3; ++i)
        ends[i + 1] = face.m_corners[i].m_vNew;
})";
    const struct Case {
        const char* name;
        float3 from, to, faceMove;
        float pointMass, faceMass, friction;
        float3 point, corner;
    } cases[] = {
        // Moved 4 towards the face, which it meets at 0.85 of the step: it ends 0.2 above the face and keeps its
        // sliding until then. Friction brakes the sliding of the rest of the step, a fifth of it, by at most 0.4 times
        // the normal change of 0.8.
        {"stops short", {1, 3.4f, 1}, {2, -0.6f, 1}, {}, 1, 0, 0, {2, 0.2f, 1}, {}},
        {"with friction", {1, 3.4f, 1}, {2, -0.6f, 1}, {}, 1, 0, 0.4f, {1.8f, 0.2f, 1}, {}},
        // From within the collision distance it keeps its height of the start, and friction brakes all of the step.
        {"starts close", {1, 0.1f, 1}, {2, -3.9f, 1}, {}, 1, 0, 0.4f, {1, 0.1f, 1}, {}},
        {"parts", {1, 0.0005f, 1}, {1, 3, 1}, {}, 1, 0, 0, {1, 0.0005f, 1}, {}},
        // A face that falls onto a point under its centre, which cannot move, stops 0.2 above it as a whole.
        {"face onto a point",
         {4 / 3.0f, -3.4f, 4 / 3.0f},
         {4 / 3.0f, -3.4f, 4 / 3.0f},
         {0, -4, 0},
         0,
         1,
         0,
         {4 / 3.0f, -3.4f, 4 / 3.0f},
         {0, -3.2f, 0}},
    };
    for (const Case& c : cases) {
        const cl::Buffer ends = createBuffer<float3>(solverDevice().context, 4);
        runProbe(collide, 1, c.from, c.to, c.faceMove, c.pointMass, c.faceMass, c.friction, ends, cl::Local(96));
        const std::vector<float3> found = readBuffer<float3>(solverDevice().queue, ends);
        EXPECT_LT(length(found[0] - c.point), 3e-3f) << c.name;
        EXPECT_LT(length(found[1] - c.corner), 3e-3f) << c.name;
    }
}

TEST(CollisionSum, ContactsTogetherMoveAVertexNoFurtherThanTheOneThatNeedsMost)
{
    // A vertex at the origin, moving by `velocity` in the step, within the collision distance of faces of a cloth a
    // million times as heavy: the repulse pass of a vertex walks them in turn, and the sum then moves the vertex. Each
    // face is 0.2 from the vertex less its lack, and the response closes a whole lack, so one face alone moves the
    // vertex by its lack.
    constexpr const char* pressed = R"(
__kernel void probe(__global const float3* corners, int faceCount, float3 velocity, float friction,
                    __global float4* rows, __global float4* positions, __global float4* velocities, __global int* flags)
{
    CollisionVertData vertex = {{(float3)(0.0f), velocity, velocity, 1.0f, false, false, false, false, velocity},
                                friction, 0.1f};
    const ResponseSettings settings = {1.0f, 1e4f, 0, 0};
    for (int f = 0; f < faceCount; ++f) {
        CollisionFaceData face = {(int4)(0, 1, 2, 0)};
        for (int i = 0; i < 3; ++i) {
            const float3 corner = corners[3 * f + i];
            face.m_corners[i] = (CollisionPoint){corner, corner, (float3)(0.0f), 1e6f};
        }
        face.m_friction = friction;
        face.m_collisionOffset = 0.1f;
        updateFaceBounds(&face);
        repulseVertFromOtherFace(settings, &vertex, &face);
    }
    const ResultRows results = {rows, rows + 1, rows + 2};
    recordPoint(results, 0, &vertex.m_point);
    HitSum sum = noHits();
    takeRow(&sum, results, 0);
    positions[0] = velocities[0] = (float4)(velocity, 0.0f);
    applyHits(sum, 0, CM_DYNAMIC_REPULSE_POINT, positions, velocities, flags, flags + 1, flags + 2);
})";
    // A big triangle facing the vertex along `normal`, `lack` closer than the collision distance.
    const auto facing = [](float3 normal, float lack) {
        const float3 side =
            length(cross(normal, {0, 0, 1})) > 0.1f ? cross(normal, {0, 0, 1}) : cross(normal, {1, 0, 0});
        const float3 u = side * (1 / length(side)), w = cross(normal, u), centre = normal * -(0.2f - lack);
        return std::array<float3, 3>{centre + u * 2, centre + w * 2 - u, centre - w * 2 - u};
    };
    const auto fan = [&](int count, float tilt) {
        std::vector<std::array<float3, 3>> faces;
        for (int k = 0; k < count; ++k) {
            // Each face in turn from the far side of the last, as the faces of a crumpled sheet come in any order.
            const float around = 2 * float(M_PI) * (k / 2 + (k % 2) * count / 2) / count;
            faces.push_back(
                facing({std::sin(tilt) * std::cos(around), std::cos(tilt), std::sin(tilt) * std::sin(around)}, 0.1f));
        }
        return faces;
    };
    const struct Case {
        const char* name;
        std::vector<std::array<float3, 3>> faces;
        float3 velocity;
        float friction;
        float largestLack;
        float3 change; ///< The change of velocity that physics gives, where it gives one.
        bool exact;
    } cases[] = {
        {"one face", {facing({0, 1, 0}, 0.1f)}, {}, 0, 0.1f, {0, 0.1f, 0}, true},
        // The second face needs the vertex 0.15 from where it started, of which the first has given it 0.1.
        {"a deeper face after a shallower",
         {facing({0, 1, 0}, 0.1f), facing({0, 1, 0}, 0.15f)},
         {},
         0,
         0.15f,
         {0, 0.15f, 0},
         true},
        // Friction brakes the sliding by half the normal change, as with no bound.
        {"sliding on a face", {facing({0, 1, 0}, 0.1f)}, {1, 0, 0}, 0.5f, 0.1f, {-0.05f, 0.1f, 0}, true},
        // A vertex in the tip of a cone of twelve faces: each alone needs 0.1, but one after another they walk it
        // towards the point where all are content, 0.1 / cos(70 degrees) = 0.29 up.
        {"in a cone of faces", fan(12, 70 * float(M_PI) / 180), {}, 0, 0.1f, {0, 0.1f, 0}, false},
        {"in a flatter cone", fan(24, 40 * float(M_PI) / 180), {}, 0, 0.1f, {0, 0.1f, 0}, false},
    };
    for (const Case& c : cases) {
        std::vector<float3> corners;
        for (const auto& face : c.faces)
            corners.insert(corners.end(), face.begin(), face.end());
        const cl::Context& context = solverDevice().context;
        const cl::Buffer cornerBuffer = createBufferFromVector(context, corners);
        const cl::Buffer rows = createBuffer<float4>(context, 3), positions = createBuffer<float4>(context, 1);
        const cl::Buffer velocities = createBuffer<float4>(context, 1), flags = createBuffer<int>(context, 3);
        runProbeBuiltWith("-DKY_CM_DYNAMIC_REPULSE_POINT", pressed, 1, cornerBuffer, int(c.faces.size()), c.velocity,
                          c.friction, rows, positions, velocities, flags);
        const float3 change = xyz(readBuffer<float4>(solverDevice().queue, velocities)[0]) - c.velocity;
        const float3 position = xyz(readBuffer<float4>(solverDevice().queue, positions)[0]);
        EXPECT_LT(length(position - c.velocity - change), 1e-6f) << c.name << ": the position follows the velocity";
        if (c.exact) {
            EXPECT_LT(length(change - c.change), 1e-4f) << c.name << " " << withW(change, 0);
        } else {
            EXPECT_LE(length(change), c.largestLack + 1e-4f) << c.name << " " << withW(change, 0);
            EXPECT_GT(change.y, 0.9f * c.largestLack) << c.name << " " << withW(change, 0);
        }
    }
}

TEST(FaceOrder, SortsCornersAndNotesWhenThatTurnsTheFaceOver)
{
    constexpr int flip = 0x80;
    constexpr int word = 0x308;
    const std::vector<int4> faces = {{7, 2, 5, word}, {5, 2, 7, word}, {2, 5, 7, word | flip}, {9, 4, 9, word}};
    const cl::Buffer buffer = createBufferFromVector(solverDevice().context, faces);
    runProbe("__kernel void probe(__global int4* f) { f[get_global_id(0)] = sortTriVertices(f[get_global_id(0)]); }",
             int(faces.size()), buffer);
    EXPECT_EQ(readBuffer<int>(solverDevice().queue, buffer),
              (std::vector{2, 5, 7, word, 2, 5, 7, word | flip, 2, 5, 7, word, 4, 9, 9, word}));
}
