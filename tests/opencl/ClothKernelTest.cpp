/*
 * Runs the cloth solver's OpenCL launchers on scenes of a few vertices and compares the results
 * with values worked out by hand. A test fills the host tables through the fixture, uploads them,
 * enqueues one or more launches and reads the device buffers back. The host tables keep what the
 * test wrote until a launcher writes to them, so a second upload restarts from the same scene.
 * Vertices that should stay untouched are mixed in with those that should change, so that a launch
 * that runs past its list or count is noticed.
 */
#include "opencl/ClothLaunchers.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/Launch.h"
#include "opencl/SimulationSettings.h"
#include "opencl/UtilityLaunchers.h"
#include "support/SolverDevice.h"
#include "support/SolverVectors.h"

#include <numeric>

using namespace KyMobrixSimulation;
using testing::ElementsAre;
using testing::FloatNear;

namespace {

constexpr int groupSize = 128;

/// Tables filled by hand: free vertices of unit mass and area, to which a test adds what it needs.
class ClothKernel : public testing::Test
{
protected:
    // Starts all vertices at rest, with past, current and rest positions equal and simIndex and
    // simVertIndex mapping each vertex to itself. A test that wants fewer vertices simulated
    // overwrites those lists afterwards, before upload().
    void place(const std::vector<float4>& points)
    {
        v.vertexCount = v.simulatedVertexCount = static_cast<int>(points.size());
        v.resize();
        v.currentPosition.host = v.pastPosition.host = v.restPosition = points;
        for (DeviceArray<float>* ones : {&v.weight, &v.vertMass, &v.vertArea, &v.scale})
            ones->assign(points.size(), 1.0f);
        v.simIndex.assign(points.size(), 0);
        std::iota(v.simIndex.host.begin(), v.simIndex.host.end(), 0);
        v.simVertIndex = v.simIndex;
        assignZeros(v.vertexCount, v.simResult, v.springSimResultStart, v.springResultSlots);
    }

    /// Joins vertices 0 and 1, 2 and 3, and so on, so that slot and vertex have the same number.
    void joinPairs()
    {
        springs.springCount = v.vertexCount / 2;
        springs.resize();
        for (int i = 0; i < springs.springCount; ++i) {
            springs.edgeIndicies[i] = {2 * i, 2 * i + 1};
            springs.resultPlace1[i] = 2 * i;
            springs.resultPlace2[i] = 2 * i + 1;
            springs.surfaceEdgeIndex.host.push_back(i);
        }
        countVertexEdges(v, springs);
        // Each vertex ends exactly one spring, so its results start at the slot of its own number.
        // This comes after countVertexEdges so that these starts are the ones uploaded.
        v.springSimResultStart.host = v.simIndex.host;
    }

    void upload()
    {
        uploadVertexData(v, device.context);
        uploadSimulatedVertexData(v, device.context);
        uploadEdgeData(springs, device.context);
    }

    // Reads the buffer on the device and not the host copy, which may still hold the input.
    template <class T>
    std::vector<T> onDevice(const DeviceArray<T>& array)
    {
        return readBuffer<T>(queue, array.device);
    }

    // The order of the members matters: factory and queue are bound through device, and v and
    // springs through objects, so those two must be declared first.
    SolverDevice& device = solverDevice();
    KyOpenCLKernelFactory& factory = device.factory;
    cl::CommandQueue& queue = device.queue;
    SimulationSettings settings;
    KyDynamicsSceneObjects objects;
    KyDynamicsVertexData& v = *(objects.vertexData = objects.vertexData.create());
    // edgeData and simEdgeData are one object here, so a launcher sees the same springs through
    // either pointer.
    KyDynamicsEdgeData& springs = *(objects.edgeData = objects.simEdgeData = objects.edgeData.create(true));
};

/// The force of a strip of unit rigidity and length, bowed to a chord of `ratio`. Found by bisection.
double bowedStripForce(double ratio)
{
    // For an arc of half angle x, the chord over the length is sin(x) / x, which falls from 1 to 0
    // between 0 and pi. A middle value that still gives too long a chord is therefore a lower
    // bound for x.
    double low = 0, high = M_PI;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        (std::sin(middle) / middle > ratio ? low : high) = middle;
    }
    // Negative for a ratio between 0 and 1, since cos(x) is below sin(x) / x there. The ratio must
    // stay below 1: at 1 the angle shrinks to 0 and this becomes 0 / 0.
    return 4 * low * low / (std::cos(low) - ratio);
}

} // namespace

TEST_F(ClothKernel, FreeFallFollowsTheClosedForm)
{
    place({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    v.velocity[2] = {0.5f, 0, 0};
    // Vertex 1 is left out of the list, so it must stay where it is although its neighbours in the
    // buffer fall.
    v.simVertIndex.host = {0, 2};
    upload();

    constexpr int steps = 8;
    for (int step = 0; step < steps; ++step)
        enqueueIntegrateForces(objects, factory, queue, settings, groupSize);

    // A step moves a vertex by the velocity it had before gravity was added, so the first step
    // drops nothing and k steps drop 0 + 1 + ... + (k - 1) units: 28 for the 8 steps here.
    // Velocity is a distance per step, so vertex 2 goes from 2 to 2 + 8 * 0.5 = 6.
    const auto drop = [](int k) { return 980.665f / (240 * 240) * static_cast<float>(k * (k - 1)) / 2; };
    EXPECT_THAT(onDevice(v.currentPosition),
                ElementsAre(isNearPoint(0, -drop(steps), 0), isNearPoint(1, 0, 0), isNearPoint(6, -drop(steps), 0)));
    EXPECT_THAT(onDevice(v.pastPosition)[2], isNearPoint(5.5f, -drop(steps - 1), 0));
}

TEST_F(ClothKernel, SpringsPullBuckleAndDamp)
{
    constexpr float k = 0.2f, bucklingStiffness = 0.5f, damping = 0.1f;
    const auto buckled = [&](double ratio, double length) { // of a spring of length 10
        // The straight-line force at the buckling ratio, scaled by how the force of a bowed strip
        // changes from there. With ratio 0.5 the force at length 5 is 0.2 * 0.5 * 10 * -0.5 =
        // -0.5, and the curve continues from that value without a jump. The two strip forces are
        // both negative, so their signs cancel.
        return static_cast<float>(k * bucklingStiffness * 10 * (ratio - 1) * bowedStripForce(length / 10) /
                                  bowedStripForce(ratio));
    };
    // A positive pull draws the ends together: stretched by 2 and parting at 3 gives 2 * 0.2 + 3 *
    // 0.1 = 0.7. Where a low ratio gives two candidates, the larger of two negative numbers is the
    // weaker push, here about -0.70 against -0.8. Ends that coincide have no direction, so the
    // full push of 10 * k is expected along Y, without damping.
    const struct {
        const char* what;
        SpringType type;
        float bucklingRatio, restLength, length, partingSpeed, pull;
    } cases[] = {
        {"stretched", KY_STRETCH_TYPE, 0.5f, 10, 12, 0, 2 * k},
        {"stretched and parting", KY_BEND_TYPE, 0.5f, 10, 12, 3, 2 * k + 3 * damping},
        {"compressed, no buckling", KY_SHEAR_TYPE, 0, 10, 8, 0, -2 * k},
        {"compressed, only damps", KY_STRETCH_TYPE, 0.5f, 10, 8, -1, -damping},
        {"at rest, not even damped", KY_STRETCH_TYPE, 0.5f, 10, 10, 3, 0},
        {"bent a little", KY_BEND_TYPE, 0.5f, 10, 9, 0, -k * bucklingStiffness},
        {"buckled", KY_BEND_TYPE, 0.5f, 10, 3, 0, buckled(0.5, 3)},
        {"low ratio, bent a little", KY_BEND_TYPE, 0.1f, 10, 9, 0, -k * bucklingStiffness},
        {"low ratio, bowed before the ratio", KY_BEND_TYPE, 0.05f, 10, 2, 0,
         std::max(buckled(0.05, 2), -8 * k * bucklingStiffness)},
        {"long, one rounding step short", KY_BEND_TYPE, 0.1f, 256, std::nextafter(256.0f, 0.0f), 0, 0},
        {"ends coincide", KY_STRETCH_TYPE, 0, 10, 0, 1, -10 * k},
    };

    std::vector<float4> points;
    for (const auto& c : cases)
        points.insert(points.end(), {{0, c.length, 0}, {0, 0, 0}});
    place(points);
    joinPairs();
    springs.stiffness.assign(springs.springCount, k);
    springs.bucklingStiffness.assign(springs.springCount, bucklingStiffness);
    springs.damping.assign(springs.springCount, damping);
    for (size_t i = 0; i < std::size(cases); ++i) {
        springs.springType[i] = cases[i].type;
        springs.bucklingRatio[i] = cases[i].bucklingRatio;
        springs.restLengths[i] = cases[i].restLength;
        // Only the Y part runs along the spring. The 7 sideways must not show up in any damping
        // force.
        v.velocity[2 * i] = {7, cases[i].partingSpeed, 0};
    }
    upload();

    // The second launch must replace the forces of the first, not add to them.
    enqueueSpringSim(objects, factory, queue, groupSize);
    enqueueSpringSim(objects, factory, queue, groupSize);

    const std::vector<float4> forces = readBuffer<float4>(queue, v.springSimResultPosition);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The first end lies above the second, so a pull takes it down and takes the second end up
        // by the same amount.
        EXPECT_THAT(forces[2 * i], isNearPoint(0, -cases[i].pull, 0)) << cases[i].what;
        EXPECT_THAT(forces[2 * i + 1], isNearPoint(0, cases[i].pull, 0)) << cases[i].what;
    }
}

TEST_F(ClothKernel, SumMovesEachVertexByItsForcesOverItsDensity)
{
    enum { Summed, Pinned, Limited, Anchored, InAir, Count };
    place(std::vector<float4>(Count));
    // Vertex Summed owns slots 0 and 1, Pinned slot 2 and Limited slot 3. Anchored and InAir have
    // a count of 0, so their start of 0 must not make them pick up the forces of Summed.
    v.springSimResultStart.host = {0, 2, 3, 0, 0};
    v.springSimResultCount.host = {2, 1, 1, 0, 0};
    v.vertMass[Summed] = 4;
    v.vertArea[Summed] = 2;
    v.weight[Pinned] = 0;
    v.weight[Anchored] = 0.5f;
    v.vertMass[Anchored] = 3;
    v.interpolatedPosition.assign(Count, {10, 0, 0});
    v.velocity[Anchored] = v.velocity[InAir] = {0, 2, 2};
    v.stretchDamping[Anchored] = 0.25f;
    v.airNormal[InAir] = {0, -1, 0};
    settings.velocityLimit = 5;
    settings.airDensityPerIteration = 0.1f;
    upload();
    // Stands in for the output of a spring launch, one force per slot, and is set after the upload
    // so that the sum reads exactly these.
    v.springSimResultPosition =
        createBufferFromVector(device.context, std::vector<float4>{{1, 0, 0}, {0, 2, 0}, {9, 9, 9}, {30, 40, 0}});

    enqueueSumSprings(objects, settings, factory, queue, groupSize);

    // The pull acts on the distance to the interpolated position less the damped velocity: 10
    // along X, and -0.25 * 2 = -0.5 along Y and Z. The mass of 3 does not enter.
    const float pull = 0.1f * std::pow(0.4375f, 4.0f);
    // Summed gets (1, 2, 0) over its density of 4 / 2, which is (0.5, 1, 0). The force of length
    // 50 on Limited is cut to the velocity limit of 5, which keeps its direction and gives (3, 4,
    // 0).
    EXPECT_THAT(onDevice(v.currentPosition),
                ElementsAre(isNearPoint(0.5f, 1, 0), isNearPoint(0, 0, 0), isNearPoint(3, 4, 0),
                            isNearPoint(10 * pull, -0.5f * pull, -0.5f * pull), isNearPoint(0, -0.2f, 0)));
    // The air brakes only the part of the velocity along its normal: 2 loses a tenth and becomes
    // 1.8, while the 2 along Z stays.
    EXPECT_THAT(onDevice(v.velocity)[InAir], isNearPoint(0, 1.8f, 2));
}

TEST_F(ClothKernel, RestLengthsAreScaledButNeverBelowTheCollisionOffsetAndApproachedFromTheShape)
{
    place({{0, 0, 0}, {0.3f, 0, 0}, {0, 0, 0}, {0, 3, 4}});
    joinPairs();
    // Collapses the current shape to one point, so that the lengths can only come from the rest
    // positions.
    v.currentPosition.assign(4, {});
    v.collisionOffset.host = {0.2f, 0.4f, 0.4f, 0.2f};
    v.scale.host = {1, 1, 0.3f, 0.5f};
    upload();

    std::vector<float> extended;
    enqueueSetEdgeRests(objects, factory, queue, extended);

    // The first spring is 0.3 long, below the larger offset of its ends, 0.4, so it is raised to
    // just above that. The second is 5 long and takes the mean scale of its ends, (0.3 + 0.5) / 2
    // = 0.4, which gives 2.
    EXPECT_THAT(springs.restLengths.host, ElementsAre(FloatNear(0.40001f, 1e-7f), FloatNear(2, 1e-6f)));
    EXPECT_THAT(springs.shapeLengths.host, ElementsAre(FloatNear(0.40001f, 1e-7f), FloatNear(5, 1e-6f)));
    // Holds the length a spring had before it was raised, and 0 for a spring that was not.
    EXPECT_THAT(extended, ElementsAre(FloatNear(0.3f, 1e-7f), 0));

    // The springs set out from the shape, pass the geometric mean halfway, and end on the scaled lengths exactly.
    uploadEdgeData(springs, device.context);
    ASSERT_TRUE(springs.approachesRestLengths());
    // The second spring has the widest ratio, 5 / 2. The first has equal shape and rest lengths
    // and adds nothing.
    EXPECT_FLOAT_EQ(springs.widestRatioLog, std::log(2.5f));
    EXPECT_EQ(onDevice(springs.restLengths), springs.shapeLengths.host);
    enqueueApproachEdgeRests(objects, 0.5f, factory, queue, groupSize);
    EXPECT_THAT(onDevice(springs.restLengths),
                ElementsAre(FloatNear(0.40001f, 1e-7f), FloatNear(std::sqrt(10.0f), 1e-5f)));
    enqueueApproachEdgeRests(objects, 1, factory, queue, groupSize);
    // Compared without tolerance, because an approach that has ended must leave no rounding error
    // in the rest lengths.
    EXPECT_EQ(onDevice(springs.restLengths), springs.restLengths.host);
}

TEST_F(ClothKernel, NormalsAverageTheTrianglesWhateverTheirSize)
{
    enum { Corner, X, Y, Z, Flat, Loose };
    // Y is 50 away, so its triangle has 50 times the area of the one with Z. A mean weighted by
    // area would lean almost wholly to one side, while the expected one lies halfway. Flat is in
    // line with Corner and X, so its triangle has no area and must add nothing.
    place({{0, 0, 0}, {1, 0, 0}, {0, 50, 0}, {0, 0, 1}, {2, 0, 0}, {5, 5, 5}});
    v.triPairs.build(v.vertexCount, [](auto add) {
        add(Corner, {Y, X});
        add(Corner, {X, Z});
        add(Corner, {X, Flat});
        add(Flat, {Corner, X});
    });
    v.vertNormal.assign(v.vertexCount, {1, 0, 0});
    // Turns one triangle over in the past positions only, so that the past normal differs from the
    // current one in the sign of Z and shows which positions were read.
    v.pastPosition[Y] = {0, -50, 0};
    upload();

    const float diagonal = std::sqrt(0.5f);
    enqueueVertNormals(groupSize, true, objects, factory, queue);
    EXPECT_THAT(onDevice(v.pastNormal)[Corner], isNearPoint(0, diagonal, -diagonal));
    EXPECT_THAT(onDevice(v.vertNormal)[Corner], isNearPoint(1, 0, 0));

    // With a count of 1 only Corner is updated, and Flat keeps the normal it was given.
    v.simulatedVertexCount = 1;
    enqueueSimulatedVertNormals(groupSize, objects, factory, queue);
    EXPECT_THAT(onDevice(v.vertNormal)[Corner], isNearPoint(0, diagonal, diagonal));
    EXPECT_THAT(onDevice(v.vertNormal)[Flat], isNearPoint(1, 0, 0));

    enqueueVertNormals(groupSize, false, objects, factory, queue);
    // A vertex whose triangles have no area gets a zero normal and not NaN, whereas Loose, which
    // has no triangle, keeps its old one.
    EXPECT_THAT(onDevice(v.vertNormal)[Flat], isNearPoint(0, 0, 0));
    EXPECT_THAT(onDevice(v.vertNormal)[Loose], isNearPoint(1, 0, 0));
}

TEST_F(ClothKernel, NormalsForTheAirAreTheSameWhicheverWayTheTrianglesAreWound)
{
    // Two level triangles that meet at the centre: wound against each other, their plain mean is nothing, which
    // would take the air off the vertex, and the air's normal is the same as when they are wound one way.
    enum { Centre, Left, Right, Front, Back };
    place({{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}});
    for (const bool mixed : {false, true}) {
        v.triPairs.build(v.vertexCount, [&](auto add) {
            add(Centre, {Front, Right});
            // Swapping the two partners turns the normal of this triangle from -Y to +Y, against
            // that of the first.
            add(Centre, mixed ? int2{Left, Back} : int2{Back, Left});
        });
        upload();
        enqueueVertNormals(groupSize, false, objects, factory, queue);
        EXPECT_THAT(onDevice(v.airNormal)[Centre], isNearPoint(0, -1, 0)) << mixed;
        EXPECT_THAT(onDevice(v.vertNormal)[Centre], mixed ? isNearPoint(0, 0, 0) : isNearPoint(0, -1, 0));
    }
}

TEST_F(ClothKernel, AnimationDrivesPinnedVerticesAndAdvancesForAll)
{
    place(std::vector<float4>(3, {0, 7, 0}));
    v.weight.host = {0, 0.5f, 1};
    v.lumoraPosition.assign(3, {8, 0, 0});
    upload();

    // Step 3 of 4 from 0 to 8 gives 6, and the step before it gives 4, so the driven vertex has a
    // velocity of 2. Only the vertex of weight 0 is placed there; a weight of 0.5 is not enough to
    // be moved.
    enqueueUpdateUnmorphedPositions(objects, factory, 3, 4, queue, groupSize);
    EXPECT_THAT(onDevice(v.currentPosition),
                ElementsAre(isNearPoint(6, 0, 0), isNearPoint(0, 7, 0), isNearPoint(0, 7, 0)));
    EXPECT_THAT(onDevice(v.pastPosition)[0], isNearPoint(4, 0, 0));
    EXPECT_THAT(onDevice(v.velocity), ElementsAre(isNearPoint(2, 0, 0), isNearPoint(0, 0, 0), isNearPoint(0, 0, 0)));
    EXPECT_THAT(onDevice(v.lumoraPositionPast), testing::Each(isNearPoint(0, 0, 0)));

    // The next time step blends on from where this one ended.
    enqueueUpdateUnmorphedPositions(objects, factory, 4, 4, queue, groupSize);
    enqueueUpdateUnmorphedPositions(objects, factory, 1, 4, queue, groupSize);
    // If the last step had not moved the start of the blend on to 8, the first step of the next
    // round would give 2 here.
    EXPECT_THAT(onDevice(v.interpolatedPosition), testing::Each(isNearPoint(8, 0, 0)));
    EXPECT_THAT(onDevice(v.interpolatedPositionPast), testing::Each(isNearPoint(8, 0, 0)));
}

TEST_F(ClothKernel, SmoothersReadTheirNeighboursAsTheyWereBefore)
{
    place({{0, 0, 0}, {1, 4, 0}, {2, 0, 0}, {9, 9, 9}});
    v.velocity.host = {{6, 0, 0}, {0, 0, 0}, {3, 0, 0}, {1, 0, 0}};
    v.faceMembers.build(v.vertexCount, [](auto add) {
        for (const int2 link : {int2{0, 1}, {1, 0}, {1, 2}, {2, 1}})
            add(link.x, link.y);
    });
    v.velocitySmoothingWeight.host = v.surfaceSmoothingWeight.host = {0.5f, 1, 1, 1};
    // Vertex 2 is not in the list and must keep its values, though vertex 1 reads them. Vertex 3
    // is listed but has no neighbours, so it must keep its own.
    v.velocitySmoothingGroups = v.surfaceSmoothingGroups = {{}, {{0, 1, 3}, {}}};

    upload();
    enqueueVelSmoothSurface(objects, groupSize, factory, queue, 1);
    // The velocity mean includes the vertex itself: vertex 1 gets (6 + 0 + 3) / 3 = 3, and vertex
    // 0 goes half the way from 6 to 3. Had vertex 1 read the new 4.5 of vertex 0, it would get
    // 2.5.
    EXPECT_THAT(onDevice(v.velocity),
                ElementsAre(isNearPoint(4.5f, 0, 0), isNearPoint(3, 0, 0), isNearPoint(3, 0, 0), isNearPoint(1, 0, 0)));
    // The position moves along with the change of velocity, from 1 by 3 to 4.
    EXPECT_THAT(onDevice(v.currentPosition)[1], isNearPoint(4, 4, 0));

    upload();
    enqueueVolSmoothSurface(objects, groupSize, factory, queue, 1);
    // Here the mean leaves the vertex itself out: vertex 0 goes half the way to (1, 4, 0), and
    // vertex 1 lands midway between its neighbours, whose mean velocity of 4.5 it also takes.
    EXPECT_THAT(onDevice(v.currentPosition),
                ElementsAre(isNearPoint(0.5f, 2, 0), isNearPoint(1, 0, 0), isNearPoint(2, 0, 0), isNearPoint(9, 9, 9)));
    EXPECT_THAT(onDevice(v.velocity)[1], isNearPoint(4.5f, 0, 0));
}

TEST_F(ClothKernel, MarksFillsAndReadBackStayWithinTheirCounts)
{
    place({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    v.simIndex.host = {0, 2};
    v.simResult.assign(2, {});
    upload();
    v.enableByOther = createBufferFromVector(device.context, std::vector<int>{0, 0, -1});

    // Fills the first element only, so the flags become 5, 0 and -1. Marking then turns any
    // nonzero value into 1, negative ones too, and clears the source for the next use.
    enqueueFillIntArray(5, v.enableByOther, 1, factory, queue, groupSize);
    enqueueMarkVertCollideEnable(objects, groupSize, factory, queue);
    EXPECT_THAT(readBuffer<int>(queue, v.enable), ElementsAre(1, 0, 1));
    EXPECT_THAT(readBuffer<int>(queue, v.enableByOther), ElementsAre(0, 0, 0));

    enqueueFillFloat4Array({4, 5, 6}, v.currentPosition.device, 2, factory, queue, groupSize);
    enqueueGetSimResult(objects, factory, queue, groupSize);
    // The result is read into host memory by the queue, so the host vector may be looked at only
    // once the queue has finished.
    queue.finish();
    // The fill covered two of the three positions, and simIndex picks vertices 0 and 2: one
    // filled, one untouched.
    EXPECT_THAT(v.simResult.host, ElementsAre(isNearPoint(4, 5, 6), isNearPoint(3, 0, 0)));
}

// OpenCL cannot create a buffer of size zero, so launchers must return early on an empty list. The
// one vertex shows that gravity, too, did not reach it.
TEST_F(ClothKernel, EmptyListsLaunchNothing)
{
    place({{1, 2, 3}});
    v.simVertIndex.host.clear();
    objects.triangleData = objects.triangleData.create();
    upload();

    std::vector<float> extended;
    enqueueSetEdgeRests(objects, factory, queue, extended);
    enqueueIntegrateForces(objects, factory, queue, settings, groupSize);
    enqueueSpringSim(objects, factory, queue, groupSize);
    enqueueSumSprings(objects, settings, factory, queue, groupSize);
    enqueueMarkEdgeCollideEnable(objects, groupSize, factory, queue);
    enqueueMarkFaceCollideEnable(objects, groupSize, factory, queue);
    EXPECT_THAT(onDevice(v.velocity), ElementsAre(isNearPoint(0, 0, 0)));
}
