/*
 * Checks the rows, springs and masses that polyline hair gets in the solver tables, and when its
 * assets are built or refused. The tests add strands to the fixture's mesh, turn it into a node
 * with addHair, make a record of that node and read the tables that build fills. Where a test
 * builds or changes hair assets, it does so before build, which lays out the rows from them.
 * Expected values are written by row, so another padding or strand order would shift them.
 */
#include "simobjects/KyDynamicsHairGroup.h"
#include "TableTest.h"

namespace KyMobrixSimulation {
namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::Pointwise;

class HairTables : public TableTest
{
protected:
    /// Adds a line to the mesh with points at these distances along X.
    void addStrand(const QString& group, const std::vector<float>& places)
    {
        // Each strand gets new vertices, so strands share no point and their mesh indices run on
        // in the order of the calls.
        std::vector<int> line;
        for (const float x : places)
            line.push_back(mesh->addVertex(x, 0, 0));
        // The line joins the active group, so this has to come first.
        mesh->activateMaterial(group);
        mesh->addPolyline(static_cast<int>(line.size()), line.data());
    }

    KyNode* addHair()
    {
        // Ends the editing, so the strands have to be in the mesh before this call.
        mesh->finishEdit();
        KyNode* node = addNode("hair", mesh);
        node->getObject()->addModifier(new IdleGenerator);
        return node;
    }

    /// The numbers of stretch, shear and bend springs.
    std::vector<long> springCounts() const
    {
        const std::vector<int>& types = springs().springType.host;
        const auto count = [&](int type) { return std::count(types.begin(), types.end(), type); };
        return {count(KY_STRETCH_TYPE), count(KY_SHEAR_TYPE), count(KY_BEND_TYPE)};
    }

    KyFacetMeshPtr mesh{new KyFacetMesh};
};

TEST_F(HairTables, StrandsGetPaddedRowsAndFacetsNone)
{
    // The sheet takes mesh indices 0 to 3, so the strands have 4 to 6, 7 to 11 and 12.
    mesh = Meshes::gridSheet(1, 1, 1, 1);
    addStrand("Short", {0, 1, 2});
    addStrand("Long", {0, 1, 2, 3, 4});
    addStrand("Short", {5});
    KyNode* hair = addHair();
    addProvider(hair, "Long").setHairSampleRate(3);
    addRecord(addNode("cloth", Meshes::gridSheet(1, 1, 1, 1)));
    ASSERT_TRUE(addRecord(hair).buildHairAssets());
    build();

    // Skips the 4 rows of the cloth, whose record comes first.
    const auto hairRows = [](const auto& column) { return std::vector(column.begin() + 4, column.end()); };
    constexpr int held = VF_CAN_COLLIDE | VF_CAN_SELF_COLLIDE | VF_WIND_BY_TANGENT;
    constexpr int free = held | VF_WIND_MOVES;
    // Strands are gathered by group and filled up with -1 to an even length that fits the group's
    // longest: 3 points take 4 rows, 5 take 6. Hence 12 stands before 7.
    EXPECT_THAT(hairRows(vertices().meshIndex), ElementsAre(4, 5, 6, -1, 12, -1, -1, -1, 7, 8, 9, 10, 11, -1));
    // The first two points of a strand are held at weight 0. Padding after them has weight 1 but
    // no flags.
    EXPECT_THAT(hairRows(vertices().weight.host), ElementsAre(0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1));
    EXPECT_THAT(hairRows(vertices().visFlags.host),
                ElementsAre(0, held, free, 0, 0, 0, 0, 0, 0, held, free, free, free, 0));
    EXPECT_EQ(vertices().currentPosition[6].w, 0.0f);

    EXPECT_EQ(faces().triangleCount, 2);
    EXPECT_EQ(springs().springCount, 6) << "those of the cloth";
    EXPECT_EQ(springs().itemCount, 5 + 2 + 4);
    // One less for each strand with segments, as the segment between its two held points cannot
    // move.
    EXPECT_EQ(springs().dynamicEdgeCount, 5 + 1 + 3);
    EXPECT_EQ(records[1].hairGroups[0]->sampleRate, 1);
    EXPECT_EQ(records[1].hairGroups[1]->sampleRate, 3);
}

TEST_F(HairTables, EveryPointHasMass)
{
    addStrand("Hair", {7});
    addStrand("Hair", {0, 10, 30});
    addStrand("Hair", {0, 2, 2, 2, 6, 12});
    ASSERT_TRUE(addRecord(addHair()).buildHairAssets());
    build();

    constexpr float token = 0.0001f;
    // An inner point has half of both segments at it, at 0.01 a centimetre: 10 and 20 give 15 *
    // 0.01 = 0.15. Ends and padding take the value of the point beside them, so the last tip has
    // 0.05 and not 0.03. Where the sum is 0, as at the middle one of three coinciding points, the
    // token keeps the mass above 0.
    EXPECT_THAT(vertices().vertArea.host, Pointwise(FloatEq(), {token, token, token, token, token, token, //
                                                                0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, //
                                                                0.01f, 0.01f, token, 0.02f, 0.05f, 0.05f}));
    EXPECT_FLOAT_EQ(vertices().vertMass[7], 0.15f * vertices().massDensity[7]);
    EXPECT_THAT(vertices().vertMass.host, testing::Each(testing::Gt(0.0f)));
}

TEST_F(HairTables, FrozenHairHasRowsButTakesNoPart)
{
    addStrand("Hair", {0, 1, 2, 3});
    KyDynamicsSimulationNode& record = addRecord(addHair(), {{"isSim", false}});
    build();
    record.createHairSimulationObjects(*objects, 0, settings, {}, {});

    KyDynamicsHairSimulationObject object;
    EXPECT_FALSE(record.getHairSimulationObject(0, object));
    EXPECT_EQ(vertices().currentPosition[3].x, 3.0f);
    EXPECT_EQ(vertices().dynamicVertexCount, 0);
    EXPECT_TRUE(springs().collisionEdges.empty());
}

TEST_F(HairTables, RestShapeOfOtherStrandsIsRefused)
{
    addStrand("Default", {0, 1, 2, 3});
    KyDynamicsSimulationNode& record = addRecord(addHair());
    using Fault = KyDynamicsSimulationNode::HairAssetFault;
    // Both meshes have 4 vertices like the strand, so comparing vertex counts would not tell them
    // apart; they differ in having two strands of 2 points, or none.
    for (const KyFacetMeshPtr& other :
         {Meshes::strands({{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}, 2), Meshes::gridSheet(1, 1, 1, 1)}) {
        record.restMesh = other;
        Fault fault;
        EXPECT_FALSE(record.buildHairAssets(&fault));
        EXPECT_EQ(fault.cause, Fault::OtherStrands);
        EXPECT_EQ(fault.materialGroup, "Default");
    }

    EXPECT_THAT(log(), testing::HasSubstr(R"(Error in topology counts for material group "Default" of node "hair")"));
    EXPECT_THAT(log(), testing::HasSubstr(R"(Error (98) setting up hair object for material group "Default")"));
}

TEST_F(HairTables, SpringHairIsHeldBySpringsWithOrWithoutSideVertices)
{
    addStrand("Hair", {0, 1, 2, 3, 4, 5});
    addStrand("Hair", {0, 2, 4, 6, 8, 10});
    KyDynamicsSimulationNode& record = addRecord(addHair());
    ASSERT_TRUE(record.buildHairAssets());
    KyDynamicsHairGroup& group = *record.hairGroups[0];
    group.kind = SpringHair;
    build();
    EXPECT_THAT(springCounts(), ElementsAre(2 * 5, 2 * 3, 2 * 4));

    group.asset.buildVertexList();
    // The list adds side vertices, so the counts have to follow before the tables are built again.
    record.updateVertexCounts();
    build();
    // 12 points and a side vertex for each of their 10 segments.
    EXPECT_EQ(vertices().vertexCount, 12 + 10);
    EXPECT_THAT(springCounts(), ElementsAre(2 * 15, 2 * 8, 2 * 4));
    // The last segment row of the second strand carries the running area of its point 4: a half of each segment of
    // 2 cm at it, at 0.01 a centimetre.
    EXPECT_FLOAT_EQ(vertices().vertArea[21], 2 * (2 * 0.01f * 0.5f));

    // This kind of hair is held by springs, so the call makes no hair object for the group.
    record.createHairSimulationObjects(*objects, 0, settings, {}, {});
    EXPECT_FALSE(group.object.isValid());
}

} // namespace
} // namespace KyMobrixSimulation
