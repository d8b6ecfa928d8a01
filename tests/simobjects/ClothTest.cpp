#include "TableTest.h"

#include "opencl/ClothLaunchers.h"
#include "support/SolverDevice.h"

using namespace KyMobrixSimulation;
using testing::ElementsAre;

using Cloth = TableTest;

TEST_F(Cloth, HangsAsFarAsItsSpringConstantSays)
{
    KyNode* node = addNode("square", square());
    setWeights(node, ModifierWeights::Influence, {1, 1, 0, 0});
    // The diagonals are too weak to become springs.
    addRecord(node, {{"density", 1}, {"shearStiffness", 0.01}, {"bendStiffness", 0.01}, {"stretchStiffness", 0.4}});
    settings = SimulationSettings({{"subFrames", 1}, {"iterations", 1}, {"airDensity", 0}});
    ASSERT_TRUE(prepare());
    stepCloth(150);

    const float sag = (980.665f / 900) * (0.99f / (0.28f * 0.4f) - 1);
    EXPECT_THAT(positions()[0], isNearPoint(0, -sag, 0, 0.01f));
}

TEST_F(Cloth, ShrinksToItsRestLengthsButGrowsOnlyWithoutBuckling)
{
    const struct {
        float scale, bucklingRatio, side;
    } cases[] = {{0.8f, 0, 8}, {1.2f, 0, 12}, {1.2f, 0.7f, 10}};
    settings = SimulationSettings({{"gravity", 0}});
    for (const auto& c : cases) {
        records.clear();
        addRecord(addNode("square", square()), {{"scale", c.scale}, {"bucklingRatio", c.bucklingRatio}});
        ASSERT_TRUE(prepare());
        stepCloth(60);
        EXPECT_THAT(positions()[2], isNearPoint(5 + c.side / 2, 5 + c.side / 2, 0, 0.005f)) << c.scale;
    }
}

TEST_F(Cloth, FallsAtTheTerminalSpeedOfItsDensity)
{
    addRecord(addNode("sheet", Meshes::irregularSheet(3, 3, 30, 30)));
    settings = SimulationSettings({{"airDensity", 0.6}, {"iterations", 4}});
    ASSERT_TRUE(prepare());
    stepCloth(100);
    const float before = positions()[5].y;
    stepCloth(1);

    // Drag balances weight on average over a step: the speed before the iterations is half a step of gravity more,
    // and the position also takes the drag's own correction.
    const float perStep = 0.018f * 980.665f / 0.6f / 240;
    EXPECT_NEAR(before - positions()[5].y, perStep - 1.5f * settings.gravityPerStep, 0.03f * perStep);
}

TEST_F(Cloth, SurvivesVerticesWithoutSpringsAndDegenerateFaces)
{
    // A limp square first, so that the later vertices' places in the simulated list differ from their rows.
    KyNode* node = addNode(
        "mesh",
        Meshes::polygons({{0, 0, 0}, {9, 0, 0}, {9, 0, 9}, {0, 0, 9}, {20, 0, 0}, {29, 0, 0}, {29, 0, 9}, {29, 0, 9}},
                         {{0, 1, 2, 3}, {4, 5, 6, 7}, {5, 6, 6}}));
    for (const auto map :
         {ModifierWeights::StretchStiffness, ModifierWeights::ShearStiffness, ModifierWeights::BendStiffness})
        setWeights(node, map, {0, 0, 0, 0, 1, 1, 1, 1});
    addRecord(node);
    settings = SimulationSettings({{"airDensity", 0}, {"iterations", 2}});
    ASSERT_TRUE(prepare());
    stepCloth(8);

    EXPECT_THAT(vertices().simIndex.host, ElementsAre(4, 5, 6, 7));
    // The stiff square falls as one: each step moves it by its velocity before that step's gravity, so after 8 steps
    // it has fallen (0 + 1 + ... + 7) steps of gravity, at 240 steps a second.
    const float fallen = 980.665f / (240 * 240) * (7 * 8 / 2);
    const std::vector<float4> points = positions();
    for (int row = 0; row < 8; ++row) {
        const float4 start = vertices().restPosition[row];
        EXPECT_THAT(points[row], isNearPoint(start.x, row < 4 ? 0 : -fallen, start.z, 1e-4f));
    }
}

TEST_F(Cloth, NormalsOfQuadsAndTrianglesPointOutwards)
{
    addRecord(addNode("ball", Meshes::ball(10, {0, 0, 0}, 12)));
    ASSERT_TRUE(prepare());
    enqueueVertNormals(groupSize, false, *objects, solverDevice().factory, solverDevice().queue);
    vertices().vertNormal.read(solverDevice().queue);
    for (int row = 0; row < vertices().vertexCount; ++row)
        EXPECT_GT(dot(vertices().vertNormal[row], normalize(vertices().currentPosition[row])), 0.98f);
}
