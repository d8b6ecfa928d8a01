/*
 * Checks how wind nodes are read and how they push the vertices of a small scene on the OpenCL
 * device. The push tests add meshes as records, fill `fans`, call prepare() and then blow(), which
 * applies the fans and reads the velocities back. The expected values build on `fullPush`, so they
 * depend on the mass of a square's corner.
 */
#include "TableTest.h"

#include "model/KyMobrixWindNode.h"
#include "opencl/GpuBVHTrees.h"
#include "opencl/SceneBounds.h"
#include "opencl/WindLauncher.h"
#include "simobjects/WindTable.h"
#include "support/SolverDevice.h"

using namespace KyMobrixSimulation;
using testing::ElementsAre;

namespace {

/// What a wind of strength 1 does to a corner of the square, head-on: its mass is 25 cm2 of 180 g/m2.
constexpr float fullPush = 1 / 0.45f;

class Wind : public TableTest
{
protected:
    /// A node as a fan: it blows along -Z, fully within 100 cm of its axis and plane, and fades over 100 more.
    KyNode* addFan(float strength, const KyVec3& position = {})
    {
        auto* node = new KyNode;
        kyScene->addNode(node);
        node->getXPosControl()->setValue(position.x);
        node->getZPosControl()->setValue(position.z);
        QVariantMap values{{"m_strength", strength}};
        for (const char* key : {"m_radius", "m_radiusFalloffLength", "m_falloffBegin", "m_falloffLength"})
            values[key] = 100;
        // blow() takes its winds from this list, not from the scene. Clearing the list therefore
        // silences a fan although its node stays in the scene.
        fans.append({node, values, nullptr, nullptr, false, nullptr});
        return node;
    }

    /// The velocities after one gust.
    std::vector<float4> blow()
    {
        auto& [factory, context, queue] = solverDevice();
        FaceGpuBVHTree tree(faces().faceList.size(), context, groupSize);
        computeMeshSceneBounds(*objects, queue);
        tree.build(*objects, factory, queue);
        // The scale of 0 does not cancel the wind: the tests expect a fan of strength 1 to give
        // exactly `fullPush` here.
        enqueueApplyFan(*objects, *buildWindData(fans, 0), factory, queue, &tree, groupSize);
        return readBuffer<float4>(queue, vertices().velocity.device);
    }

    SimulationNodes fans;
};

} // namespace

TEST_F(Wind, AWindNodeIsReadInCentimetresAndScaled)
{
    auto* node = new KyMobrixWindNode;
    kyScene->addNode(node);
    fans.append({node, {}, nullptr, nullptr, false, nullptr});
    const auto wind = buildWindData(fans, initialWindScale(settings));
    EXPECT_THAT(wind->strength, ElementsAre(about(5.0 / 240)));
    EXPECT_THAT(wind->radius, ElementsAre(about(17.9)));
    EXPECT_THAT(wind->radiusFalloffLength, ElementsAre(7.5f));
    EXPECT_THAT(wind->falloffLength, ElementsAre(200));

    node->getYRotControl()->setValue(90);
    // This rewrites the existing wind data from the turned node. A quarter turn about Y takes the
    // direction from -Z to -X.
    updateWindData(*wind, fans, animatedWindScale(settings));
    EXPECT_THAT(wind->strength, ElementsAre(about(5.0 / 3840)));
    EXPECT_THAT(wind->direction, ElementsAre(isNearPoint(-1, 0, 0)));

    EXPECT_EQ(animatedWindScale(SimulationSettings({{"iterations", 0}})), 2);
    EXPECT_EQ(initialWindScale(SimulationSettings({{"simulationTimeStep", 480000}})), 1);
}

TEST_F(Wind, FadesWithDistanceAndSlant)
{
    // The shares are for corner 0, at the origin. From (150, 0, 50) it is 150 off the axis, half
    // way through the fade, so 0.5; at 150 from the plane as well, the two fades multiply to 0.25.
    // A slant scales by the cosine, so 60 degrees gives 0.5.
    const struct {
        const char* what;
        KyVec3 fanPosition;
        float turn, share;
    } cases[] = {
        {"in the core", {0, 0, 50}, 0, 1},       {"behind the fan", {0, 0, -50}, 0, 1},
        {"half way out", {150, 0, 50}, 0, 0.5f}, {"half way out and away", {150, 0, 150}, 0, 0.25f},
        {"too far out", {-201, 0, 50}, 0, 0},    {"too far away", {0, 0, 201}, 0, 0},
        {"at a slant", {0, 0, 50}, 60, 0.5f},    {"edge-on", {0, 0, 50}, 90, 0},
    };
    addRecord(addNode("square", square()));
    for (const auto& c : cases) {
        fans.clear();
        addFan(1, c.fanPosition)->getYRotControl()->setValue(c.turn);
        ASSERT_TRUE(prepare());
        const float angle = c.turn * static_cast<float>(M_PI) / 180;
        const float push = c.share * fullPush;
        // The push follows the wind's direction, not the face normal, so a turned fan also moves
        // the corner along -X.
        EXPECT_THAT(blow()[0], isNearPoint(-push * std::sin(angle), 0, -push * std::cos(angle))) << c.what;
    }
}

TEST_F(Wind, FansAddUpButMissShelteredAndPinnedVertices)
{
    KyNode* cloth = addNode("cloth", square(0, -50));
    setWeights(cloth, ModifierWeights::Influence, {1, 1, 1, 0});
    addRecord(cloth);
    // Seen along Z, this triangle covers only corner 1 of the cloth: at x = 10 its slanted edge is
    // at y = 2.2, above the corner's y = 0. Corner 0 lies left of it and corner 2 above it.
    addRecord(addNode("screen", Meshes::polygons({{5, -9, -20}, {30, -9, -20}, {5, 5, -20}}, {{0, 1, 2}}),
                      KyMobrixModifier::StaticSurface));
    addFan(5);
    // The negative strength pulls against the first fan, which leaves 5 - 3 = 2.
    addFan(-3);
    ASSERT_TRUE(prepare());

    const auto pushed = isNearPoint(0, 0, -2 * fullPush);
    const auto still = isNearPoint(0, 0, 0);
    // Vertex 1 is sheltered and vertex 3 has no influence weight. The last three belong to the
    // static screen.
    EXPECT_THAT(blow(), ElementsAre(pushed, still, pushed, still, still, still, still));
    EXPECT_THAT(positions()[0], isNearPoint(0, 0, -50 - 2 * fullPush));
    EXPECT_THAT(readBuffer<int>(solverDevice().queue, vertices().collidedLastUpdate.device),
                ElementsAre(1, 0, 1, 0, 0, 0, 0));
}

TEST_F(Wind, PushesHairOnlyAcrossItsTangent)
{
    addRecord(addNode("points", square(0, -50)));
    addFan(1);
    ASSERT_TRUE(prepare());
    // These flags and tangents replace what prepare() set up, so they must come after it and be
    // uploaded before blow().
    vertices().visFlags.assign(4, VF_WIND_MOVES | VF_WIND_BY_TANGENT);
    vertices().vertNormal.host = {{1, 0, 0}, {0, 0, 1}, {0, 0.8f, -0.6f}, {0, 0, -1}};
    uploadArrays(solverDevice().context, vertices().visFlags, vertices().vertNormal);

    // The share is 1 minus the size of the dot product of wind and tangent, not the sine of their
    // angle: the third tangent gives 1 - 0.6 = 0.4, where the sine would be 0.8.
    const float across = 25 * fullPush;
    EXPECT_THAT(blow(), ElementsAre(isNearPoint(0, 0, -across, 1e-4f), isNearPoint(0, 0, 0),
                                    isNearPoint(0, 0, -0.4f * across, 1e-4f), isNearPoint(0, 0, 0)));
}
