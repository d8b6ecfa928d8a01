/*
 * Runs strands on the OpenCL device through StrandRig and compares the buffers read back with
 * values worked out by hand. The StrandKernels tests mostly switch off all but one effect through
 * the settings, so that a few passes give an exact result; some call the launchers directly
 * instead of running a whole step. The StrandMotion tests run hundreds of steps with the
 * constraints on and check the shape that remains. In every strand vertices 0 and 1 are pinned to
 * the driving geometry, so vertex 2 is the first that can move.
 */
#include "hairsim/HairExchange.h"
#include "StrandRig.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace KyMobrixSimulation {
namespace {

using namespace StrandFunctions;

/// Centimetres that gravity adds to a vertex's step in each pass.
constexpr float fallPerPass = StrandRig::earthGravity * StrandRig::timeStep * StrandRig::timeStep;

KyHairSimulationSettings onEarth()
{
    KyHairSimulationSettings settings;
    settings.gravity = StrandRig::earthGravity;
    // With no share of the root motion handed on, moving the roots leaves the free vertices where
    // they are until a constraint pulls them.
    settings.vspCoeff = 0.0f;
    return settings;
}

KyHairSimulationSettings weightless()
{
    KyHairSimulationSettings settings = onEarth();
    settings.gravity = 0.0f;
    return settings;
}

KyHairSimulationSettings unconstrained(KyHairSimulationSettings settings, float damping)
{
    // This turns off the local shape and length solving together, since both run inside these
    // iterations. The global shape still acts.
    settings.hairConstraintIterations = 0;
    settings.damping = damping;
    return settings;
}

/// Depths below the second root point at which a limp, straight strand of 2 cm segments hangs at rest: the shape
/// that a pass leaves as it is. In a pass every free point falls by `fallPerPass`; then `rounds` times the segments
/// (1, 2), (3, 4), ... and after them (2, 3), (4, 5), ... are put back to their length, a segment with a pinned end
/// by moving its free end and any other by moving both ends half the way. At rest there is no velocity for the
/// damping to take.
std::vector<double> hangingDepths(int points, int rounds)
{
    constexpr double segment = 2;
    constexpr int firstFree = 2;
    constexpr int mostPasses = 100000;
    std::vector<double> depth(points, 0.0);
    // Starts from the unstretched strand: point 2 at depth 2, point 7 at depth 12. Points 0 and 1
    // stay at depth 0.
    for (int k = firstFree; k < points; ++k)
        depth[k] = segment * (k - 1);
    double moved = 1;
    // Rest is judged over a whole pass, because the fall and the corrections keep moving points
    // within it and only cancel out at its end. The upper limit ends the loop if that never
    // happens.
    for (int pass = 0; pass < mostPasses && moved > 1e-12; ++pass) {
        const std::vector<double> before = depth;
        for (int k = firstFree; k < points; ++k)
            depth[k] += fallPerPass;
        for (int round = 0; round < rounds; ++round)
            for (const int parity : {0, 1})
                for (int k = 1 + parity; k + 1 < points; k += 2) {
                    // In the first pass segment (1, 2) is too long by one fall f, and point 2 goes
                    // all the way back to depth 2. Segment (3, 4) fell as a whole and has no
                    // excess. Segment (2, 3) is then too long by f, so its ends move to 2 + f/2
                    // and 4 + f/2.
                    const double excess = depth[k + 1] - depth[k] - segment;
                    const double upperShare = k < firstFree ? 0 : 0.5;
                    depth[k] += excess * upperShare;
                    depth[k + 1] -= excess * (1 - upperShare);
                }
        moved = 0;
        for (int k = 0; k < points; ++k)
            moved = std::max(moved, std::abs(depth[k] - before[k]));
    }
    return depth;
}

float4 turnAboutY(float degrees)
{
    return MakeQuaternion(qDegreesToRadians(degrees), {0, 1, 0});
}

std::vector<Polyline> awkwardStrands()
{
    // The longest strand has 8 points, so the others are padded to 8. The set covers strands
    // without a free vertex, an empty one, segments of length 0 at the root and further along, and
    // a strand whose points all coincide.
    return {curledStrand(1),
            curledStrand(2),
            curledStrand(3),
            curledStrand(5),
            curledStrand(8),
            {},
            withPointDoubled(curledStrand(7), 0),
            withPointDoubled(curledStrand(7), 3),
            Polyline(4, KyVec3(1, 2, 3))};
}

TEST(StrandKernels, FreeVerticesFallOncePerPassAndRootsStay)
{
    StrandRig rig({straightStrand(4)}, unconstrained(onEarth(), 0.0f));
    // Two steps at a sample rate of 3 make 6 passes. Each pass adds one fall to the step before
    // it, so the tip drops 1 + 2 + ... + 6 = 21 falls.
    rig.hair.setSampleRate(3);
    rig.run(2);

    const std::vector<float4> points = rig.positions();
    EXPECT_THAT(points[1], IsAt(KyVec3(2, 0, 0), 0.0f));
    EXPECT_THAT(points[3], IsAt(KyVec3(6, -fallPerPass * 6 * 7 / 2, 0), 1e-5f));
    EXPECT_EQ(rig.strands().simulationFrame, 6);

    const std::vector<float4> tangents = rig.read(rig.strands().dynamic.tangents);
    // A simulated tangent points to the next vertex; the last vertex takes the direction of the
    // segment that ends there.
    EXPECT_THAT(tangents[1], IsAt(toVec3(normalize(xyz(points[2] - points[1]))), 1e-6f));
    EXPECT_THAT(tangents[3], IsAt(KyVec3(1, 0, 0), 1e-6f));
}

TEST(StrandKernels, GlobalShapeHoldsOnlyItsRange)
{
    KyHairSimulationSettings settings = unconstrained(onEarth(), 0.0f);
    settings.globalStiffness = 1.0f;
    settings.globalRange = 0.5f;
    StrandRig rig({straightStrand(8)}, settings);
    rig.run(2);
    // Full stiffness puts vertex 3 back in each pass. Vertex 4 lies beyond half of the strand and
    // falls freely, 1 + 2 = 3 falls in two passes.
    EXPECT_THAT(rig.positions()[3], IsAt(KyVec3(6, 0, 0), 1e-6f));
    EXPECT_THAT(rig.positions()[4], IsAt(KyVec3(8, -3 * fallPerPass, 0), 1e-6f));
}

TEST(StrandKernels, ShockCarriesAShareOfTheRootsMotionAndAllOfAJerk)
{
    KyHairSimulationSettings settings = unconstrained(weightless(), 0.0f);
    settings.vspCoeff = 0.25f;
    StrandRig gentle({straightStrand(4)}, settings);
    gentle.place(IdentityQuaternion(), {0, 0, 1});
    // The second step has no root motion. If the 0.25 carried in the first step counted as
    // velocity, the tip would move on.
    gentle.run(2);
    EXPECT_THAT(gentle.positions()[3], IsAt(KyVec3(6, 0, 0.25f), 1e-6f)) << "and gains no velocity from it";

    StrandRig jerked({straightStrand(4)}, settings);
    // The quarter turn takes the tip from (6, 0, 0) to (0, 0, -6), and the offset brings it to z =
    // -1. The tip arrives there in full despite the coefficient of 0.25.
    jerked.place(turnAboutY(90), {0, 0, 5});
    jerked.run(1);
    EXPECT_THAT(jerked.positions()[3], IsAt(KyVec3(0, 0, -1), 1e-5f));
}

TEST(StrandKernels, LengthsAreSolvedOnAlternateSegments)
{
    KyHairSimulationSettings settings = weightless();
    settings.localShapeIterations = 0;
    settings.lengthIterations = 1;
    StrandRig rig({straightStrand(4), straightStrand(3)}, settings);
    // The pinned vertices move to x = -1 and 1, while the free ones stay at 4 and 6, as the root
    // motion is not shared.
    rig.place(IdentityQuaternion(), {-1, 0, 0});
    rig.run(1);

    // The pinned vertex pulls its neighbour all the way; that one then shares the next error with the tip.
    const std::vector<float4> points = rig.positions();
    // Vertex 2 is first pulled from 4 to 3, 2 cm from the pinned one. The segment to the tip at 6
    // is then 1 cm too long, and each end takes half.
    EXPECT_THAT(points[2], IsAt(KyVec3(3.5f, 0, 0), 1e-6f));
    EXPECT_THAT(points[3], IsAt(KyVec3(5.5f, 0, 0), 1e-6f));
    // Vertex 6 is the free tip of the second strand, and vertex 7 is its padding.
    EXPECT_THAT(points[6], IsAt(KyVec3(3, 0, 0), 1e-6f)) << "padding does not pull";
}

TEST(StrandKernels, LocalStiffnessRunsFromRootToTip)
{
    struct Case {
        float root, tip, bias, gain, expectedShare;
    };
    // The one free vertex lies a third of the way along the padded strand.
    for (const Case& c :
         {Case{0.6f, 0, 0, 0, 0.6f}, {2, 0, 0, 0, 0.95f}, {0.6f, 0, 0.5f, 0.5f, 0.4f}, {0, 0.9f, 0.8f, 0.5f, 0.6f}}) {
        // A bias of 0.5 leaves the third as it is: 0.6 fades towards 0 by a third, to 0.4. A bias
        // of 0.8 raises it to two thirds, and 0.9 * 2/3 = 0.6. A stiffness of 2 is limited to
        // 0.95.
        KyHairSimulationSettings settings = weightless();
        settings.localShapeIterations = 1;
        settings.lengthIterations = 0;
        settings.localStiffness = c.root;
        settings.localTipStiffness = c.tip;
        settings.localStiffnessBias = c.bias;
        settings.localStiffnessGain = c.gain;
        StrandRig rig({straightStrand(3)}, settings);
        // The rest place rises by 1, so the height the free vertex reaches in one pass is the
        // stiffness itself.
        rig.place(IdentityQuaternion(), {0, 1, 0});
        rig.run(1);
        EXPECT_THAT(rig.positions()[2], IsAt(KyVec3(4, c.expectedShare, 0), 1e-5f));
    }
}

TEST(StrandKernels, AwkwardStrandsStayAtRest)
{
    StrandRig rig(awkwardStrands(), weightless());
    rig.run(4);
    // largestOffset returns NaN when a vertex is not finite, and a comparison with NaN fails, so
    // this also catches a division by a zero length.
    EXPECT_LT(rig.largestOffset(), 0.01f);
    for (const float4& tangent : rig.read(rig.strands().dynamic.tangents))
        EXPECT_TRUE(std::isfinite(length(tangent)));
}

TEST(StrandKernels, RootRotationsBlendAlongTheShortArcAndThenRest)
{
    StrandRig rig({straightStrand(4)});
    const auto rotationAt = [&](float subFrame) {
        enqueueUpdateStrandsFromUnsimulated(rig.hair, rig.objects, subFrame, 2, rig.device.queue, rig.device.factory,
                                            StrandRig::groupSize);
        // After this launcher the root's entry in the tangent buffer holds its blended rotation,
        // not a direction.
        return rig.read(rig.strands().dynamic.tangents)[0];
    };
    rig.place(turnAboutY(118), {});
    // Waits for the uploads of the first pose before place() overwrites the same host arrays.
    rig.device.queue.finish();
    // The negated quaternion is the same turn of 122 degrees with the opposite sign. Blending the
    // components without matching the signs would miss 120 degrees, the middle of the short arc.
    rig.place(-turnAboutY(122), {});
    EXPECT_THAT(rotationAt(0), IsFloat4(turnAboutY(118)));
    EXPECT_THAT(rotationAt(1), IsFloat4(turnAboutY(120)));

    rig.run(1);
    EXPECT_THAT(rotationAt(0), IsFloat4(-turnAboutY(122))) << "a step without an update does not replay the turn";
}

TEST(StrandKernels, ExchangeTouchesOnlyItsRowsAndTheFlaggedVertices)
{
    StrandRig rig({straightStrand(4)}, unconstrained(onEarth(), 0.0f));
    KyDynamicsVertexData& table = rig.table();
    const auto exchange = [&](HairExchangeLauncher* launcher) {
        launcher(rig.hair, rig.objects, rig.device.queue, rig.device.factory, StrandRig::groupSize);
    };
    constexpr int tipRow = StrandRig::firstRow + 3;

    // The past positions have to be taken before the step and the current ones after it, as the
    // velocity expected below is their difference over one step, not per second.
    exchange(enqueueUpdatePastForCollisionFromStrands);
    rig.run(1);
    exchange(enqueueUpdateForCollisionFromStrands);
    exchange(enqueueCopyHairTangentsIntoNormals);
    for (auto* column : {&table.pastPosition, &table.currentPosition, &table.velocity, &table.vertNormal}) {
        column->read(rig.device.queue);
        // The row just before the strand's range has to keep its zeros.
        EXPECT_THAT((*column)[StrandRig::firstRow - 1], IsFloat4(float4{}));
    }
    EXPECT_THAT(table.pastPosition[tipRow], IsFloat4(float4{6, 0, 0, 0}));
    EXPECT_THAT(table.currentPosition[tipRow], IsFloat4(float4{6, -fallPerPass, 0, 0}));
    EXPECT_THAT(table.velocity[tipRow], IsFloat4(float4{0, -fallPerPass, 0, 0}));
    EXPECT_THAT(table.vertNormal[tipRow], IsFloat4(float4{1, 0, 0, 0}));

    table.currentPosition.assign(table.vertexCount, {1, 2, 3, 0});
    table.velocity.assign(table.vertexCount, {0, 8, 0, 0});
    // Every row gets new values, but only the tip is flagged, so vertex 2 has to keep its
    // simulated position.
    table.collidedLastUpdate[tipRow] = 1;
    uploadArrays(rig.device.context, table.currentPosition, table.velocity, table.collidedLastUpdate);
    rig.hair.setCollisionResponseDamping(0.25f);
    rig.hair.setSampleRate(2);
    exchange(enqueueUpdateStrandsFromCollision);
    EXPECT_THAT(rig.positions()[2], IsFloat4(float4{4, -fallPerPass, 0, 1}));
    EXPECT_THAT(rig.positions()[3], IsFloat4(float4{1, 2, 3, 1}));
    // Of the velocity 8 a damping of 0.25 leaves 6, or 3 for each of the two passes. The previous
    // position is therefore 2 - 3 = -1 in Y. The w of 1 is the strand's own, as the table holds 0.
    EXPECT_THAT(rig.read(rig.strands().dynamic.previousPositions)[3], IsFloat4(float4{1, -1, 3, 1}))
        << "three quarters of the velocity, shared between two passes";
}

TEST(StrandMotion, LimpStrandHangsAtItsLength)
{
    KyHairSimulationSettings settings = onEarth();
    settings.localShapeIterations = 0;
    StrandRig rig({straightStrand(8)}, settings);
    // At 240 steps a second this is about two seconds, time for the swing to die down.
    rig.run(488);

    // It hangs straight down from its second root point at x = 2. The segments solved last keep their 2 cm; the
    // others carry the stretch of the weight below them, which the passes keep from growing.
    const std::vector<float4> points = rig.positions();
    const std::vector<double> depths = hangingDepths(8, settings.hairConstraintIterations * settings.lengthIterations);
    for (int k = 2; k < 8; ++k)
        EXPECT_THAT(points[k], IsAt(KyVec3(2, float(-depths[k]), 0), 1e-3f)) << k;
}

TEST(StrandMotion, StiffStrandsKeepTheirShapeUnderGravity)
{
    // The second strand has points 3 and 4 both at x = 6, so its local shape contains a segment of
    // length 0.
    StrandRig rig({straightStrand(8), withPointDoubled(straightStrand(7), 3)}, onEarth());
    rig.run(488);
    EXPECT_LT(rig.largestOffset(), 0.3f);

    // Each keeps its straight shape at its length: it sags in its own plane, more towards the tip, by less than a
    // tenth of its segment length.
    const std::vector<float4> points = rig.positions();
    for (const int strand : {0, 1}) {
        const int root = 8 * strand;
        for (int k = root + 2; k < root + 8; ++k) {
            EXPECT_EQ(points[k].z, 0) << k;
            const float drop = points[k - 1].y - points[k].y;
            const float segment = length(xyz(points[k] - points[k - 1]));
            if (strand == 1 && k == root + 4) {
                EXPECT_LT(segment, 1e-3f) << "the doubled point stays with its twin";
                continue;
            }
            EXPECT_GT(drop, 0) << k;
            EXPECT_NEAR(segment, 2, 1e-3) << k;
        }
        EXPECT_GT(points[root + 7].y, -0.2f);
    }
}

TEST(StrandMotion, CurlsTurnWithTheirRoots)
{
    StrandRig rig(awkwardStrands(), weightless());
    for (float degrees = 1; degrees <= 180; ++degrees) {
        // Each pose is set from the rest pose and does not add to the last one, so the roots end
        // half a turn round and 18 cm along X.
        rig.place(turnAboutY(degrees), {degrees / 10, 0, 0});
        rig.run(1);
    }
    // Lets the strands catch up with the roots, which now stand still, before the shape is
    // measured.
    rig.run(300);
    EXPECT_LT(rig.largestOffset(), 0.02f);
}

} // namespace
} // namespace KyMobrixSimulation
