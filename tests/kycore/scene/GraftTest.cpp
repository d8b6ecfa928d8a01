/*
 * Checks that figures grafted onto others are welded into the body's evaluated mesh and that later
 * changes reach it. The constructor builds body, chimney and cap by script and chains them by
 * follow targets, so the cap reaches the body through the chimney. The tests then change the
 * figures through run() and read the result from evaluated().
 */
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyGraftingFigureShape.h"
#include "kycore/scene/KyObject.h"
#include "support/ScriptTest.h"

/// A box whose top is replaced by an open-ended chimney, which in turn is closed by a pointed cap.
class Grafts : public ScriptTest
{
protected:
    Grafts()
    {
        // ring() gives four vertices, so in body and chimney 0 to 3 are the lower ring and 4 to 7
        // the upper one. setGraft() gets the graft's own seam vertices, the matching vertices of
        // its target, and the target's facets that it replaces: facet 4 of the chimney, whose lid
        // follows four walls, and facet 0 of the body, whose lid comes first.
        run(R"(
            function ring(y) { return [[0, y, 0], [0, y, 1], [1, y, 1], [1, y, 0]]; }
            var walls = [[0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]], lid = [4, 5, 6, 7];
            function figure(name, vertices, faces) {
                return Scene.createMesh(name, {vertices: vertices, faces: faces}, new KyFigure());
            }
            function shapeOf(node) { return node.getObject().getCurrentShape(); }
            var body = figure("body", ring(0).concat(ring(1)), [lid, [3, 2, 1, 0]].concat(walls));
            var chimney = figure("chimney", ring(1).concat(ring(2)), walls.concat([lid]));
            var cap = figure("cap", ring(2).concat([[0.5, 3, 0.5]]), [[0, 1, 4], [1, 2, 4], [2, 3, 4], [3, 0, 4]]);
            cap.setFollowTarget(chimney);
            shapeOf(cap).setGraft([0, 1, 2, 3], lid, [4]);
            shapeOf(chimney).setGraft([0, 1, 2, 3], lid, [0]);
            chimney.setFollowTarget(body);
        )");
    }

    KyFacetMesh& evaluated()
    {
        // Goes through the script variable body at each call, so a step that loads a scene has to
        // assign that variable again.
        return *qobject_cast<KyFacetMesh*>(object<KyNode>("body")->getObject()->getCachedGeom());
    }
    KyGraftingFigureShape& shape(const char* node) { return *KyGraftingFigureShape::of(object<KyNode>(node)); }
};

TEST_F(Grafts, NestedGraftsWeldIntoOneClosedMesh)
{
    const KyFacetMesh& mesh = evaluated();
    // Three rings of four and the cap's apex; the body's bottom and four walls, the chimney's four walls and the
    // cap's four triangles, which come after the other nine.
    EXPECT_EQ(mesh.getNumVertices(), 3 * 4 + 1);
    EXPECT_EQ(mesh.getNumFacets(), 5 + 4 + 4);
    EXPECT_TRUE(
        std::none_of(mesh.getEdgesPtr(), mesh.getEdgesPtr() + mesh.getNumEdges(), std::mem_fn(&KyEdge::isBoundary)));

    int offset = 0;
    ASSERT_TRUE(shape("body").findFacetMapForGraft(object<KyNode>("cap"), offset));
    EXPECT_EQ(offset, 5 + 4);
    // The lid, facet 0, is replaced and maps to -1; the five others each move down by one.
    EXPECT_EQ(shape("body").getOrignalToWeldMeshMap(), (QVector<int>{-1, 0, 1, 2, 3, 4}));
    const int capGroup = shape("body").findAssemblyMaterialIndex(shape("cap").getMaterial(0));
    EXPECT_EQ(mesh.getMaterialGroup(capGroup)->count(), 4);
    EXPECT_EQ(mesh.getFacetsPtr()[offset].m_materialIdx, capGroup);
}

TEST_F(Grafts, MovingAGraftLeavesItsSeamAndTheWeldedBaseMesh)
{
    const KyFacetMeshPtr before = &evaluated();
    const qint64 baseId = shape("body").getCurrentGeometry(KyShape::WeldedBaseGeometry)->getUniqueId();
    run("cap.getYPosControl().setValue(5)");
    // The apex goes from height 3 to 8, while vertex 8, on the seam, keeps the chimney's position.
    EXPECT_EQ(evaluated().getVertex(12), KyVec3(0.5f, 8, 0.5f));
    EXPECT_EQ(evaluated().getVertex(8), KyVec3(0, 2, 0));
    EXPECT_TRUE(evaluated().sharesTopologyWith(*before));
    EXPECT_EQ(shape("body").getCurrentGeometry(KyShape::WeldedBaseGeometry)->getUniqueId(), baseId);
}

TEST_F(Grafts, EveryChangeOfMembershipReachesTheBody)
{
    // The steps build on each other. Without the cap the chimney's lid is back, 5 + 4 + 1 = 10;
    // facet 99 does not exist, so that graft is left out too. One subdivision turns a facet of n
    // corners into n quads, which gives 9 * 4 + 4 * 3 = 48.
    const std::pair<const char*, int> steps[] = {
        {"cap.setFollowTarget(null)", 10},
        {"cap.setFollowTarget(chimney)", 13},
        {"shapeOf(cap).setGraft([0, 1, 2, 3], lid, [99])", 10},
        {"shapeOf(cap).setGraft([0, 1, 2, 3], lid, [4])", 13},
        {"App.getViewportMgr().setAllowGraftDrawing(false)", 6},
        {"App.getRenderMgr().setRendering(true)", 13},
        {"App.getRenderMgr().setRendering(false); App.getViewportMgr().setAllowGraftDrawing(true)", 13},
        {"var twin = cap.duplicate()", 17},
        {"Scene.removeNode(twin)", 13},
        {"shapeOf(body).setSubDDrawLevel(1); Scene.save(tempDir + '/s.kyf'); Scene.load(tempDir + '/s.kyf');"
         "body = Scene.findNodeByLabel('body')",
         9 * 4 + 4 * 3},
        {"Scene.removeNode(Scene.findNodeByLabel('chimney'))", 6 * 4},
    };
    for (const auto& [step, facets] : steps) {
        // Evaluates before the step as well, so that a mesh is already cached and a step that
        // fails to outdate it shows the old count.
        evaluated();
        run(step);
        EXPECT_EQ(evaluated().getNumFacets(), facets) << step;
    }
}
