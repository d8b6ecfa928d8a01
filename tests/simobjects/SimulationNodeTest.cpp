/*
 * Checks which vertices of a mesh a simulation record keeps and how it numbers them. A record
 * starts from the source mesh, leaves out hidden facets and unused vertices, and holds the index
 * maps between source vertices and its rows. An add-on also matches its vertices against those of
 * the parent, so that a shared point has one row. The maps can be read as soon as the record is
 * added; build is called where table columns are looked at.
 */
#include "TableTest.h"

#include "kycore/geometry/KySimpleOctree.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KySelectionMap.h"

using namespace KyMobrixSimulation;
using testing::ElementsAre;

using SimulationNode = TableTest;

TEST_F(SimulationNode, AWholeMeshIsUsedAsItIs)
{
    // Nothing is dropped, so the mesh is shared and not copied. Two quads side by side have 6
    // vertices.
    const auto& record = addRecord(addNode("sheet", strip({"a", "b"})));
    EXPECT_EQ(record.workingMesh.get(), record.sourceMesh.get());
    EXPECT_FALSE(record.changeSet);
    EXPECT_EQ(record.vertexCount, 6);
}

TEST_F(SimulationNode, UnusedVerticesAreReportedAndDropped)
{
    // The %2 in the name looks like a placeholder of QString::arg and has to come through
    // unchanged. The polygon uses vertices 1, 3 and 4, so 0 and 2 are dropped.
    KyNode* node =
        addNode("50%2", Meshes::polygons({{9, 9, 9}, {0, 0, 0}, {8, 8, 8}, {1, 0, 0}, {0, 1, 0}}, {{1, 3, 4}}));
    // Weights go by source vertex: the rows hold vertices 1, 3 and 4 and get 0, 1, 0. Read by row,
    // the map would give 1, 0, 1.
    setWeights(node, ModifierWeights::Influence, {1, 0, 1, 1, 0});
    addRecord(node);
    build();

    EXPECT_EQ(kyApp->getStatusLine(),
              "Found 2 unused vert(s) on the geometry of node \"50%2\". Removing unused vert(s) from sim.");
    EXPECT_THAT(vertices().meshIndex, ElementsAre(1, 3, 4));
    EXPECT_THAT(vertices().restPosition[1], isNearPoint(1, 0, 0));
    EXPECT_THAT(vertices().weight.host, ElementsAre(0, 1, 0));
    EXPECT_THAT(records[0].sourceToRow, ElementsAre(-1, 0, -1, 1, 2));
}

TEST_F(SimulationNode, HiddenFacetsGroupsAndSurfacesTakeNoPart)
{
    // Quad i of the strip has the vertices 2i to 2i + 3. Quads 0, 2 and 3 go, for their provider,
    // their facet flag and the hidden bone paired with their group. Quad 1 with 2 to 5 and quad 4
    // with 8 to 11 are left.
    const KyFacetMeshPtr mesh = strip({"surface", "kept", "facet", "bone", "visible bone"});
    mesh->editFacetFlags()[2] = KyFacet::Hidden;
    mesh->finishEdit();
    KyNode* node = addNode("strip", mesh);
    addProvider(node, "surface").setVisibleInSimulation(false);
    KyMobrixSettingsProvider& kept = addProvider(node, "kept");
    auto* bone = new KyNode;
    node->addNodeChild(bone);
    bone->setVisibleInSimulation(false);
    node->createSelectionMap()->addPair("bone", bone);
    node->getSelectionMap()->addPair("visible bone", node);
    // A group paired with no node is still kept.
    node->getSelectionMap()->addPair("kept", nullptr);

    EXPECT_THAT(addRecord(node).localToSource, ElementsAre(2, 3, 4, 5, 8, 9, 10, 11));
    EXPECT_EQ(records[0].workingMesh->getNumFacets(), 2);

    // Hides the two quads that were left. The record then has no working mesh at all, so
    // hasVertices has to be asked before the mesh is used.
    kept.setVisibleInSimulation(false);
    addProvider(node, "visible bone").setVisibleInSimulation(false);
    EXPECT_FALSE(addRecord(node).hasVertices);
    EXPECT_FALSE(records[1].workingMesh);
}

TEST_F(SimulationNode, PolylinesCountOnlyWithAModifier)
{
    const KyFacetMeshPtr mesh = square();
    // The line starts at the square's vertex 2, so its two new vertices make 6.
    const int line[] = {2, mesh->addVertex(10, 20, 0), mesh->addVertex(10, 30, 0)};
    mesh->addPolyline(3, line);
    mesh->finishEdit();
    // Cleared so that a report of unused vertices would show below.
    kyApp->statusLine({});
    EXPECT_EQ(addRecord(addNode("tassel", mesh)).vertexCount, 6);
    EXPECT_TRUE(records[0].polylineObject);
    EXPECT_EQ(kyApp->getStatusLine(), "");

    const KyFacetMeshPtr lines = Meshes::strands({{0, 0, 0}}, {0, 9, 0}, 4);
    EXPECT_FALSE(KyDynamicsSimulationNode(nullptr, {}, nullptr, lines, false, nullptr).hasVertices);
}

TEST_F(SimulationNode, AnAddOnSharesTheVerticesThatCoincide)
{
    addRecord(addNode("parent", square()));
    KyNode* child = addNode("child", square(10), KyMobrixModifier::DynamicSurfaceAddOn);
    child->getYPosControl()->setValue(50); // matching ignores the transform
    const auto& addOn = addAddOnRecord(child, 0);

    // A shared vertex holds the complement of its parent row, which is negative even for row 0;
    // the others are numbered from 0. The child's vertices 0 and 3 lie on the parent's 1 and 2.
    EXPECT_THAT(addOn.parentMap, ElementsAre(~1, 0, 1, ~2));
    EXPECT_EQ(addOn.vertexCount, 2);
    ASSERT_EQ(addOn.matchedPairs.size(), 2);
    EXPECT_EQ(addOn.matchedPairs[1].parentVertex, 2);
    EXPECT_EQ(addOn.matchedPairs[1].sourceIndex, 3);
}

TEST_F(SimulationNode, VerticesBeyondTheShapesMeshOrTheParentsRowsStayUnmatched)
{
    KyDynamicsSimulationNode parent = addRecord(addNode("parent", square()));
    KyNode* child = addNode("child", square(), KyMobrixModifier::DynamicSurfaceAddOn);
    KyDynamicsSimulationNode addOn(child, {}, KyShape::getCurrentShapeForNode(child), strip({"a", "b"}), true, nullptr);
    KySimpleOctree tree;
    tree.setupTree(parent.workingMesh->getConstVerticesPtr());
    tree.addVertices(4);
    // The tree still finds vertex 3, but the parent now has rows for 0 to 2 alone.
    parent.vertexCount = 3;

    ASSERT_TRUE(addOn.matchParentVertices(parent, &tree));
    // Positions come from the shape's square and not from the strip, so vertices 4 and 5 have none
    // to match. Vertex 3 lies on a parent vertex without a row. These three get rows of their own.
    EXPECT_THAT(addOn.parentMap, ElementsAre(~0, ~1, ~2, 0, 1, 2));
}
