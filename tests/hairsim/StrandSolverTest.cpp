#include "hairsim/HairExchange.h"
#include "StrandRig.h"

#include <QtMath>

namespace KyMobrixSimulation {
namespace {

using namespace StrandFunctions;

/// Centimetres that gravity adds to a vertex's step in each pass.
constexpr float fallPerPass = StrandRig::earthGravity * StrandRig::timeStep * StrandRig::timeStep;

KyHairSimulationSettings onEarth()
{
    KyHairSimulationSettings settings;
    settings.gravity = StrandRig::earthGravity;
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
    settings.hairConstraintIterations = 0;
    settings.damping = damping;
    return settings;
}

float4 turnAboutY(float degrees)
{
    return MakeQuaternion(qDegreesToRadians(degrees), {0, 1, 0});
}

std::vector<Polyline> awkwardStrands()
{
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
    rig.hair.setSampleRate(3);
    rig.run(2);

    const std::vector<float4> points = rig.positions();
    EXPECT_THAT(points[1], IsAt(KyVec3(2, 0, 0), 0.0f));
    EXPECT_THAT(points[3], IsAt(KyVec3(6, -fallPerPass * 6 * 7 / 2, 0), 1e-5f));
    EXPECT_EQ(rig.strands().simulationFrame, 6);

    const std::vector<float4> tangents = rig.read(rig.strands().dynamic.tangents);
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
    EXPECT_THAT(rig.positions()[3], IsAt(KyVec3(6, 0, 0), 1e-6f));
    EXPECT_THAT(rig.positions()[4], IsAt(KyVec3(8, -3 * fallPerPass, 0), 1e-6f));
}

TEST(StrandKernels, ShockCarriesAShareOfTheRootsMotionAndAllOfAJerk)
{
    KyHairSimulationSettings settings = unconstrained(weightless(), 0.0f);
    settings.vspCoeff = 0.25f;
    StrandRig gentle({straightStrand(4)}, settings);
    gentle.place(IdentityQuaternion(), {0, 0, 1});
    gentle.run(2);
    EXPECT_THAT(gentle.positions()[3], IsAt(KyVec3(6, 0, 0.25f), 1e-6f)) << "and gains no velocity from it";

    StrandRig jerked({straightStrand(4)}, settings);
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
    rig.place(IdentityQuaternion(), {-1, 0, 0});
    rig.run(1);

    // The pinned vertex pulls its neighbour all the way; that one then shares the next error with the tip.
    const std::vector<float4> points = rig.positions();
    EXPECT_THAT(points[2], IsAt(KyVec3(3.5f, 0, 0), 1e-6f));
    EXPECT_THAT(points[3], IsAt(KyVec3(5.5f, 0, 0), 1e-6f));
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
        KyHairSimulationSettings settings = weightless();
        settings.localShapeIterations = 1;
        settings.lengthIterations = 0;
        settings.localStiffness = c.root;
        settings.localTipStiffness = c.tip;
        settings.localStiffnessBias = c.bias;
        settings.localStiffnessGain = c.gain;
        StrandRig rig({straightStrand(3)}, settings);
        rig.place(IdentityQuaternion(), {0, 1, 0});
        rig.run(1);
        EXPECT_THAT(rig.positions()[2], IsAt(KyVec3(4, c.expectedShare, 0), 1e-5f));
    }
}

TEST(StrandKernels, AwkwardStrandsStayAtRest)
{
    StrandRig rig(awkwardStrands(), weightless());
    rig.run(4);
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
        return rig.read(rig.strands().dynamic.tangents)[0];
    };
    rig.place(turnAboutY(118), {});
    rig.device.queue.finish();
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

    exchange(enqueueUpdatePastForCollisionFromStrands);
    rig.run(1);
    exchange(enqueueUpdateForCollisionFromStrands);
    exchange(enqueueCopyHairTangentsIntoNormals);
    for (auto* column : {&table.pastPosition, &table.currentPosition, &table.velocity, &table.vertNormal}) {
        column->read(rig.device.queue);
        EXPECT_THAT((*column)[StrandRig::firstRow - 1], IsFloat4(float4{}));
    }
    EXPECT_THAT(table.pastPosition[tipRow], IsFloat4(float4{6, 0, 0, 0}));
    EXPECT_THAT(table.currentPosition[tipRow], IsFloat4(float4{6, -fallPerPass, 0, 0}));
    EXPECT_THAT(table.velocity[tipRow], IsFloat4(float4{0, -fallPerPass, 0, 0}));
    EXPECT_THAT(table.vertNormal[tipRow], IsFloat4(float4{1, 0, 0, 0}));

    table.currentPosition.assign(table.vertexCount, {1, 2, 3, 0});
    table.velocity.assign(table.vertexCount, {0, 8, 0, 0});
    table.collidedLastUpdate[tipRow] = 1;
    uploadArrays(rig.device.context, table.currentPosition, table.velocity, table.collidedLastUpdate);
    rig.hair.setCollisionResponseDamping(0.25f);
    rig.hair.setSampleRate(2);
    exchange(enqueueUpdateStrandsFromCollision);
    EXPECT_THAT(rig.positions()[2], IsFloat4(float4{4, -fallPerPass, 0, 1}));
    EXPECT_THAT(rig.positions()[3], IsFloat4(float4{1, 2, 3, 1}));
    EXPECT_THAT(rig.read(rig.strands().dynamic.previousPositions)[3], IsFloat4(float4{1, -1, 3, 1}))
        << "three quarters of the velocity, shared between two passes";
}

TEST(StrandMotion, LimpStrandHangsAtItsLength)
{
    KyHairSimulationSettings settings = onEarth();
    settings.localShapeIterations = 0;
    StrandRig rig({straightStrand(8)}, settings);
    rig.run(488);
    EXPECT_THAT(rig.positions()[7], IsAt(KyVec3(2, -12.14f, 0), 0.02f));
}

TEST(StrandMotion, StiffStrandsKeepTheirShapeUnderGravity)
{
    StrandRig rig({straightStrand(8), withPointDoubled(straightStrand(7), 3)}, onEarth());
    rig.run(488);
    EXPECT_NEAR(rig.positions()[7].y, -0.18f, 0.03f);
    EXPECT_LT(rig.largestOffset(), 0.3f);
}

TEST(StrandMotion, CurlsTurnWithTheirRoots)
{
    StrandRig rig(awkwardStrands(), weightless());
    for (float degrees = 1; degrees <= 180; ++degrees) {
        rig.place(turnAboutY(degrees), {degrees / 10, 0, 0});
        rig.run(1);
    }
    rig.run(300);
    EXPECT_LT(rig.largestOffset(), 0.02f);
}

} // namespace
} // namespace KyMobrixSimulation
