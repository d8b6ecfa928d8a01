/*
 * Checks the tables the solver works on: springs, collision edges, triangles, neighbour lists,
 * object ranges and the lists of what is simulated. The meshes are mostly small enough to count
 * rows by hand, and one irregular sheet is compared with a direct search. Records go through
 * build, which fills the vertex, face, spring and object tables; listSimulated then picks out the
 * simulated springs and vertices. Rows of the objects run on in record order, so expected indices
 * depend on the records added before. The last test reads buffers back from the solver device.
 */
#include "TableTest.h"

#include "simobjects/SimulatedLists.h"
#include "simobjects/SpringTable.h"
#include "support/SolverDevice.h"

#include <numeric>
#include <set>

using namespace KyMobrixSimulation;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class SolverTables : public TableTest
{
protected:
    /// Stretch, shear and bend.
    std::array<int, 3> springCounts() const
    {
        std::array<int, 3> counts{};
        // The three types have to be consecutive numbers from KY_STRETCH_TYPE on; for another type
        // at throws instead of writing outside the array.
        for (const int type : springs().springType.host)
            ++counts.at(type - KY_STRETCH_TYPE);
        return counts;
    }

    void listSimulated()
    {
        // The order matters: result slots are given out from the copied springs and the vertex
        // index. A failed ASSERT ends this helper and not the test that called it.
        ASSERT_EQ(copySimEdges(*objects), KY_NO_ERROR);
        buildSimulatedVertexIndices(vertices(), *objects);
        assignSpringResultSlots(*objects->simEdgeData, vertices());
    }
};

} // namespace

TEST_F(SolverTables, SpringsFollowTheTopology)
{
    const std::vector<KyVec3> points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-5, 5, 0}};
    // Takes just the first points, so that no vertex is left unused and dropped.
    const auto polygons = [&](int count, const std::vector<std::vector<int>>& faces) {
        return Meshes::polygons({points.begin(), points.begin() + count}, faces);
    };
    // A quad's 5 collision edges are its 4 sides and one cut. In the pentagon 5 sides and 2 cuts
    // are stretch springs, and the other 3 of its 10 vertex pairs are bend springs. In the 3 x 3
    // sheet 33 is 24 sides and 9 cuts, and the 16 bend springs join vertices two apart on a
    // straight line, 2 in each of 4 rows and 4 columns.
    const struct {
        const char* what;
        KyFacetMeshPtr mesh;
        std::array<int, 3> springs;
        int collisionEdges;
        double area;
    } cases[] = {
        {"triangle", polygons(3, {{0, 1, 2}}), {3, 0, 0}, 3, 50},
        {"two triangles", polygons(4, {{0, 1, 2}, {0, 2, 3}}), {5, 0, 1}, 5, 100},
        {"quad", polygons(4, {{0, 1, 2, 3}}), {4, 2, 0}, 5, 100},
        {"pentagon", polygons(5, {{0, 1, 2, 3, 4}}), {7, 0, 3}, 7, 125},
        {"quad with a repeated corner", polygons(3, {{0, 1, 2, 2}}), {3, 0, 0}, 3, 50},
        {"quad folded on itself", polygons(3, {{0, 1, 0, 2}}), {2, 1, 0}, 2, 2e-6},
        {"3 x 3 quads", Meshes::gridSheet(3, 3, 30, 30), {24, 18, 16}, 33, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        records.clear();
        addRecord(addNode("mesh", c.mesh));
        build();
        EXPECT_EQ(springCounts(), c.springs);
        EXPECT_EQ(springs().collisionEdges.size(), c.collisionEdges);
        // The folded quad encloses nothing, yet gets a tiny area, without which its vertices would
        // have no mass.
        const std::vector<float>& areas = vertices().vertArea.host;
        EXPECT_THAT(std::accumulate(areas.begin(), areas.end(), 0.0f), about(c.area));
        EXPECT_THAT(vertices().vertMass.host, Each(testing::Gt(0)));
    }
}

TEST_F(SolverTables, EachCornerListsItsTrianglesOtherCornersAgainstTheWinding)
{
    // A quad corner has two triangles, since the quad is cut along either diagonal; facets in order, and within a
    // facet corner 0 first lists the triangle of its own diagonal, while corners 1 to 3 first list the other.
    addRecord(addNode("mesh", Meshes::polygons({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-5, 5, 0}},
                                               {{0, 1, 2, 3}, {0, 3, 4}})));
    build();
    // For corner 1 the cut from 1 to 3 gives the triangles (0, 1, 3) and (1, 2, 3). Going round
    // from 1, the others are 3, 0 and 2, 3, which are listed backwards as {0, 3} and {3, 2}.
    // Vertex 3 is also in the second facet, which adds {0, 4}.
    const auto& pairs = vertices().triPairs;
    EXPECT_THAT(rowOf(pairs, 0), ElementsAre(int2{2, 1}, int2{3, 2}, int2{4, 3}));
    EXPECT_THAT(rowOf(pairs, 1), ElementsAre(int2{0, 3}, int2{3, 2}));
    EXPECT_THAT(rowOf(pairs, 2), ElementsAre(int2{1, 0}, int2{0, 3}));
    EXPECT_THAT(rowOf(pairs, 3), ElementsAre(int2{2, 1}, int2{1, 0}, int2{0, 4}));
    EXPECT_THAT(rowOf(pairs, 4), ElementsAre(int2{3, 0}));
}

TEST_F(SolverTables, AnIrregularMeshAgreesWithABruteForceSearch)
{
    const KyFacetMeshPtr mesh = Meshes::irregularSheet(7, 5, 70, 50);
    addRecord(addNode("sheet", mesh));
    build();

    // A set keeps its items in ascending order, the order expected of faceMembers, so rows can be
    // compared item by item.
    std::vector<std::set<int>> neighbours(mesh->getNumVertices());
    std::vector<std::vector<int>> attached(neighbours.size());
    for (int facet = 0; facet < mesh->getNumFacets(); ++facet) {
        const QVector<int> corners = mesh->getFacetVertexIndices(facet);
        for (const int a : corners) {
            // Puts in the whole facet, with the vertex itself, which the next line takes out. On a
            // quad this would pair both diagonals, while the collision edges have one cut, so the
            // search suits triangles.
            neighbours[a].insert(corners.begin(), corners.end());
            neighbours[a].erase(a);
            attached[a].push_back(facet);
        }
    }
    std::vector<int2> edges, bends;
    for (int a = 0; a < mesh->getNumVertices(); ++a) {
        EXPECT_THAT(rowOf(vertices().faceMembers, a), testing::ElementsAreArray(neighbours[a]));
        EXPECT_EQ(rowOf(vertices().attachedFaces, a), attached[a]);
        EXPECT_EQ(rowOf(springs().edgeNeighbors, a).size(), neighbours[a].size());
        // Starting above a, each pair comes up once with its lower vertex first, sorted as the
        // tables are. Pairs within a facet are edges; others that share a neighbour are bend
        // pairs.
        for (int b = a + 1; b < mesh->getNumVertices(); ++b) {
            if (neighbours[a].count(b))
                edges.push_back({a, b});
            else if (std::any_of(neighbours[a].begin(), neighbours[a].end(),
                                 [&](int n) { return neighbours[b].count(n); }))
                bends.push_back({a, b});
        }
    }
    EXPECT_EQ(springs().collisionEdges.host, edges);
    // Bend springs stand after all the edges, not among them.
    edges.insert(edges.end(), bends.begin(), bends.end());
    EXPECT_EQ(springs().edgeIndicies.host, edges);
}

TEST_F(SolverTables, APairWithoutStiffnessOfOneKindFallsBackToTheNext)
{
    KyNode* node = addNode("quad", square());
    // Diagonal 1-3 gets the mean of the weights 1 and 0 at its ends, so half the shear stiffness.
    // Diagonal 0-2 has 0 at both ends and becomes a bend spring.
    setWeights(node, ModifierWeights::ShearStiffness, {0, 1, 0, 0});
    addRecord(node);
    build();

    EXPECT_THAT(springCounts(), ElementsAre(4, 1, 1));
    // As a bend spring 0-2 stands last; as a shear spring it would be second, after 0-1.
    EXPECT_EQ(springs().edgeIndicies[5], (int2{0, 2}));
    EXPECT_EQ(springs().edgeIndicies[3], (int2{1, 3}));
    EXPECT_THAT(springs().stiffness[3], about(0.5 * 0.2 * 0.28 * 0.018));
}

TEST_F(SolverTables, ObjectsGetTheirRangesAndOnlySimulatedOnesCount)
{
    KyNode* cloth = addNode("cloth", strip({"a", "b"}));
    // Vertex 5 alone can move. The dynamic triangles are then (2, 4, 5) and (2, 5, 3), and the
    // dynamic edges 2-5, 3-5 and 4-5.
    setWeights(cloth, ModifierWeights::Influence, {0, 0, 0, 0, 0, 1});
    addRecord(cloth);
    KyNode* frozenVolume = addNode("volume", square(50), KyMobrixModifier::Volume);
    cloth->addNodeChild(frozenVolume);
    addRecord(frozenVolume, {{"isSim", false}, {"cellSize", 3}});
    build();

    EXPECT_EQ(objects->dynamicCount, 1);
    EXPECT_EQ(objects->volumeCount, 0);
    EXPECT_THAT(objects->parentRow, ElementsAre(-1, 0));
    // The cloth's 6 vertices and 4 triangles come first, so the volume starts at 6 and 4.
    EXPECT_THAT(objects->firstVertex, ElementsAre(0, 6));
    EXPECT_THAT(objects->firstFace, ElementsAre(0, 4));
    EXPECT_THAT(objects->bounds[1].hi, isNearPoint(60, 10, 0));
    EXPECT_THAT(objects->cellDiagonal[1], about(3 * std::sqrt(2.0)));
    EXPECT_EQ(vertices().simulatedVertexCount, 6);

    // Counts the cloth's triangles, though the table also holds the volume's behind them.
    EXPECT_EQ(faces().itemCount, 4);
    EXPECT_EQ(faces().dynamicTriangleCount, 2);
    EXPECT_THAT(faces().triangles[3], testing::FieldsAre(2, 5, 3, KY_IS_DYNAMIC));
    // The object's number stands from bit 8 up, beside the flags: here object 1 without a flag.
    EXPECT_THAT(faces().triangles[4], testing::FieldsAre(6, 7, 8, 1 << 8));
    // A quad (c0, c1, c2, c3) is cut into (c0, c1, c2), which leaves out c3, and (c0, c2, c3), which leaves out c1;
    // the strip's quads are (0, 2, 3, 1) and (2, 4, 5, 3), the volume's (6, 7, 8, 9).
    EXPECT_THAT(faces().excludeVertex.host, ElementsAre(1, 2, 3, 4, 9, 7));
    // The cloth's two quads have 7 sides, the middle one shared, and 2 cuts. The volume's edges
    // are not counted.
    EXPECT_EQ(springs().itemCount, 9);
    EXPECT_EQ(springs().dynamicEdgeCount, 3);
    EXPECT_EQ(springs().groupAndFlags.host.back(), 1 << 8);
    EXPECT_THAT(springs().springObject, Each(0));

    listSimulated();
    // Springs between two held vertices are left out. 1-5 is the bend spring along 1, 3 and 5.
    EXPECT_THAT(objects->simEdgeData->edgeIndicies.host, ElementsAre(int2{2, 5}, int2{3, 5}, int2{4, 5}, int2{1, 5}));
    EXPECT_THAT(vertices().simIndex.host, ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_THAT(objects->simVertexCount, ElementsAre(6, 0));
}

TEST_F(SolverTables, AnAddOnLendsItsParentSpringsAndMassButDoesNotCollide)
{
    addRecord(addNode("parent", square()));
    KyNode* child = addNode("child", square(10), KyMobrixModifier::DynamicSurfaceAddOn);
    // Differs from the parent's 0.8, so that the source of a spring's stiffness can be told.
    addProvider(child).setStretchStiffness(0.1f);
    addAddOnRecord(child, 0);
    build();

    // The child's vertices 0 and 3 lie on rows 1 and 2, so it adds just rows 4 and 5, and its quad
    // becomes (1, 4, 5, 2).
    EXPECT_THAT(vertices().objectId.host, ElementsAre(0, 0, 0, 0, 1, 1));
    // The shared rows 1 and 2 gather 25 from both quads.
    EXPECT_THAT(vertices().vertArea.host, ElementsAre(25, 50, 50, 25, 25, 25));
    // The two are the parent's own: the add-on gives a shared vertex area and neighbours, but no
    // triangle pairs.
    EXPECT_EQ(rowOf(vertices().triPairs, 1).size(), 2U);
    EXPECT_THAT(rowOf(vertices().faceMembers, 1), ElementsAre(0, 2, 3, 4, 5));
    EXPECT_THAT(faces().faceList.host, ElementsAre(0, 1));
    EXPECT_THAT(faces().triangles[2], testing::FieldsAre(1, 4, 5, 1 << 8));
    EXPECT_EQ(springs().collisionEdges.size(), 5);
    // Stretch springs are 8 sides less the shared one, shear springs two diagonals to a quad, and
    // the bend springs 0-4 and 3-5 reach across the shared side.
    EXPECT_THAT(springCounts(), ElementsAre(7, 4, 2));

    const std::vector<int2>& ends = springs().edgeIndicies.host;
    const auto stiffnessOf = [&](int2 spring) {
        return springs().stiffness[std::find(ends.begin(), ends.end(), spring) - ends.begin()];
    };
    // The shared side keeps the parent's stiffness. Spring 1-4 has the add-on's in full and not a
    // mean with the parent's at vertex 1.
    EXPECT_THAT(stiffnessOf({1, 2}), about(0.8 * 0.28 * 0.018));
    EXPECT_THAT(stiffnessOf({1, 4}), about(0.1 * 0.28 * 0.018));
}

TEST_F(SolverTables, AVolumeAddOnOnASurfaceKeepsOnlyItsSurfaceSprings)
{
    addRecord(addNode("parent", square()));
    KyNode* child = addNode("child", square(10), KyMobrixModifier::VolumeAddOn);
    addProvider(child).setSimulationType(KyMobrixSettingsProvider::DynamicVolume);
    addAddOnRecord(child, 0);
    addRecord(addNode("unattached", square(50), KyMobrixModifier::VolumeAddOn));
    build();
    listSimulated();

    EXPECT_THAT(objects->objType, ElementsAre(1, 5, 4));
    EXPECT_EQ(objects->volumeCount, 1);
    // The parent's rows alone, while simIndex has those of all three objects, 4 + 2 + 4.
    EXPECT_THAT(vertices().simVertIndex.host, ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(vertices().simIndex.size(), 10);
    // All of the first two objects' but the one between the add-on's own vertices.
    EXPECT_EQ(objects->simEdgeData->surfaceEdgeIndex.size(), 12);
}

TEST_F(SolverTables, ASpringToAnUnlistedVertexIsNotSolved)
{
    addRecord(addNode("parent", square()));
    build();
    ASSERT_EQ(copySimEdges(*objects), KY_NO_ERROR);
    buildSimulatedVertexIndices(vertices(), *objects);
    // Has to stand between these calls, since the first fills the index and the second reads it.
    vertices().simIndexOfVertex[3] = -1;
    assignSpringResultSlots(*objects->simEdgeData, vertices());

    // The springs are 0-1, 0-2, 0-3, 1-2, 1-3 and 2-3 in this order; numbers 2, 4 and 5 end at
    // vertex 3 and drop out.
    EXPECT_THAT(objects->simEdgeData->surfaceEdgeIndex.host, ElementsAre(0, 1, 3));
    constexpr int none = KyDynamicsVertexData::freeSlot;
    // A vertex has three slots here, filled from the front with the numbers of its springs: vertex
    // 0 has springs 0 and 1, and vertex 3 has none.
    EXPECT_THAT(vertices().springResultSlots, ElementsAre(0, 1, none, 0, 3, none, 1, 3, none, none, none, none));
}

TEST_F(SolverTables, ARecordWhoseMeshesDisagreeIsLeftOutWithItsAddOns)
{
    KyNode* broken = addNode("broken", strip({"off", "on"}));
    addProvider(broken, "off").setVisibleInSimulation(false);
    // The record keeps vertices 2 to 5 of the strip, and a source mesh of 4 vertices has no 4 or
    // 5.
    addRecord(broken).sourceMesh = square();
    addAddOnRecord(addNode("add-on", square(20), KyMobrixModifier::DynamicSurfaceAddOn), 0);
    addRecord(addNode("sound", square(50)));
    build();

    EXPECT_THAT(log(), HasSubstr("Error is setup of \"broken\""));
    // The two left out take no rows but keep their places, so the sound mesh is still object 2.
    EXPECT_THAT(objects->vertexCount, ElementsAre(0, 0, 4));
    EXPECT_THAT(vertices().objectId.host, ElementsAre(2, 2, 2, 2));
    EXPECT_EQ(vertices().simulatedVertexCount, 4);
    EXPECT_EQ(faces().triangleCount, 2);
    EXPECT_EQ(springs().springCount, 6);
}

TEST_F(SolverTables, AHeldMeshIsPreparedWithoutSimulatedSpringsOrVertices)
{
    KyNode* pinned = addNode("pinned", square());
    addProvider(pinned).setDynamicsStrength(0);
    addRecord(pinned);
    // Having nothing that can move is no failure: prepare succeeds and just makes no copy of the
    // springs.
    EXPECT_TRUE(prepare());
    EXPECT_FALSE(objects->simEdgeData);
}

TEST_F(SolverTables, APolylineWithStiffnessGetsStretchAndBendSprings)
{
    addRecord(addNode("line", Meshes::strands({{0, 0, 0}}, {0, 9, 0}, 4)));
    build();
    // The stiffness is written over the built columns, and the springs are then made anew from
    // them.
    vertices().stretchStiffness.assign(4, 1);
    vertices().bendStiffness.assign(4, 1);
    // The 3 segments come first, then the 2 pairs of points that are two apart.
    EXPECT_THAT(buildEdgeData(records, *objects)->edgeIndicies.host,
                ElementsAre(int2{0, 1}, int2{1, 2}, int2{2, 3}, int2{0, 2}, int2{1, 3}));
}

TEST_F(SolverTables, CollisionEdgesStartWithoutHits)
{
    // The edge sums read the rows of every edge beside a vertex, also of edges that no pass wrote.
    addRecord(addNode("square", square()));
    ASSERT_TRUE(prepare());
    const auto& queue = solverDevice().queue;
    // Both result buffers have two rows for each edge.
    const int rows = 2 * springs().itemCount;
    ASSERT_GT(rows, 0);
    const auto velocities = readBuffer<float4>(queue, springs().edgeVelocityResults);
    const auto hitpoints = readBuffer<float4>(queue, springs().edgeHitpointResults);
    ASSERT_EQ(velocities.size(), static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        EXPECT_THAT(velocities[row], testing::FieldsAre(0, 0, 0, 10)) << row;
        EXPECT_THAT(hitpoints[row], testing::FieldsAre(0, 0, 0, 0)) << row;
    }
}
