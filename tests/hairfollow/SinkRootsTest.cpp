/*
 * Checks the tool that moves hair roots below a reference surface, either by moving the existing
 * root under the second point or by adding a new one under the old root. The fixture has a
 * one-point hair beside a three-point hair, because the two modes treat short hairs differently.
 * Tests run the utility by script and read back points, groups, UVs, error codes and messages. The
 * last one drives the same work through the action's dialogs.
 */
#include "hairfollow/HairScene.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"

namespace {

/// A mesh of a kind that cannot be copied.
class UncopyableMesh : public KyFacetMesh
{
protected:
    KyFacetMesh* clone() const override { return nullptr; }
};

} // namespace

class SinkRoots : public HairScene
{
protected:
    SinkRoots()
    {
        run(R"(var surface = makeSurface(square, [[0, 1, 2, 3]]);
            addHair(surface, [[[5, 1, 5]], [[2, 1, 6], [3, 4, 6], [3, 8, 6]]]);
            var util = new KySinkRootsAndAlignFirstSegmentUtil();
            util.setHairNode(hair);
            util.setReferenceNode(surface);)");
    }

    KyFacetMesh& hairMesh() { return *KyFacetShape::getFacetMeshForNode(object<KyNode>("hair")); }

    Points line(int index)
    {
        // Goes through the polyline's vertex indices, so it stays correct after points have been
        // added or dropped.
        const Points all = hairPoints();
        Points points;
        for (const int vertex : hairMesh().getPolylineVertexIndices(index))
            points.push_back(all[vertex]);
        return points;
    }

    const Points original{{5, 1, 5}, {2, 1, 6}, {3, 4, 6}, {3, 8, 6}};
};

TEST_F(SinkRoots, InPlacePutsTheRootBelowTheSecondPointAndRebinds)
{
    // Binds the modifier first, or the null check below would prove nothing.
    hairPoints();
    EXPECT_EQ(number("util.sinkAndAlignRoots()"), 0);
    EXPECT_TRUE(run("follow.getBaseCorrespondenceMesh()").isNull());
    // The second point (3, 4, 6) stands over (3, 0, 6) on the surface, and the root goes 0.1 below
    // that. The one-point hair has no second point to align with and stays.
    EXPECT_THAT(hairPoints(), areNear({{5, 1, 5}, {3, -0.1f, 6}, {3, 4, 6}, {3, 8, 6}}));

    // Without the modifier, the result is the sunk mesh itself. The second run again measures from
    // the surface and not from the sunk root, so the depths do not add up.
    run("hair.getObject().removeModifier(follow); Scene.getVertices(hair); util.setRootDepth(2); "
        "util.sinkAndAlignRoots()");
    EXPECT_EQ(hairPoints()[1], KyVec3(3, -2, 6));
}

TEST_F(SinkRoots, NewRootPointKeepsTheHairItsGroupAndItsMorphs)
{
    hairMesh().activateMaterial("Tips");
    hairMesh().editPolylines().materialIndices[1] = 1;
    hairMesh().finishEdit();
    // Moves the tip alone, to show that its delta still applies to the right vertex once the mesh
    // has been rebuilt.
    run("morph(hair, function (p) { return p[1] == 8 ? [4, 8, 6] : p; });"
        "util.setAddNewRootPoint(true); util.setRootDepth(0.5)");
    EXPECT_EQ(number("util.sinkAndAlignRoots()"), 0);

    ASSERT_EQ(hairMesh().getNumPolylines(), 1);
    EXPECT_THAT(line(0), areNear({{2, -0.5f, 6}, {2, 1, 6}, {3, 4, 6}, {4, 8, 6}}));
    // The hair's index falls from 1 to 0 when the short hair goes, and its group has to follow.
    EXPECT_EQ(hairMesh().findMaterialGroup("Tips")->getPolylineMembers()->count(), 1);
    // The point of the one-point hair, which is dropped, is gone too.
    EXPECT_EQ(hairMesh().getNumVertices(), 4);
    // There were four values and the new root adds its own. The value of the dropped point stays
    // in the list, unlike its vertex. The new root has the old root's UV: 2 / 20 and 6 / 20.
    EXPECT_EQ(hairMesh().getUVs()->getNumValues(), 5);
    EXPECT_EQ(hairMesh().getUVs()->getPnt2Value(hairMesh().getConstPolylineUVIndices()[0]), KyVec2(0.1f, 0.3f));
}

TEST_F(SinkRoots, HairThatCannotBeSunkIsLeftAsItIs)
{
    // The second cause sets the depth back to 1, so that the degenerate triangle alone prevents
    // the sinking. Its corners lie on one line, which leaves it without area.
    for (const char* cause :
         {"util.setRootDepth(NaN)", "util.setRootDepth(1); util.setReferenceNode("
                                    "makeSurface([[0, 0, 0], [1, 0, 0], [2, 0, 0]], [[0, 1, 2]]))"}) {
        for (const char* mode : {"false", "true"}) {
            EXPECT_EQ(number(QString("%1; util.setAddNewRootPoint(%2); util.sinkAndAlignRoots()").arg(cause, mode)), 0);
            // A new root point drops the one-point hair, and its point with it, whether or not anything sinks.
            const Points longHair(original.begin() + 1, original.end());
            // Once the mode "true" has run, the short hair is gone for the later rounds too. The
            // long hair is the last line in either state.
            EXPECT_THAT(line(hairMesh().getNumPolylines() - 1), areNear(longHair));
            EXPECT_EQ(hairPoints().size(), hairMesh().getNumPolylines() == 2 ? 4u : 3u);
        }
    }
}

TEST_F(SinkRoots, FailuresAreNamedAndChangeNothing)
{
    struct Case {
        const char* setUp;
        KyError code;
        const char* message;
    };
    // Settings pile up from case to case, and this shows the order of the checks: hair node given,
    // reference node given, lines present, faces present, UVs present. In the last case both nodes
    // are lacking and the hair is named first. A reference node removed from the scene counts as
    // not supplied.
    const Case cases[] = {
        {"util.setAddNewRootPoint(true)", 98, "Hair mesh is missing uvs."},
        {"util.setReferenceNode(hair)", 96, "Reference node does not have faces."},
        {"util.setHairNode(surface)", 96, "Hair node does not have lines."},
        {"var doomed = new KyNode(); Scene.addNode(doomed); util.setReferenceNode(doomed); Scene.removeNode(doomed)",
         96, "Reference node was not supplied to sinkAndAlignRoots"},
        {"util.setHairNode(null)", 96, "Hair node was not supplied to sinkAndAlignRoots"},
    };
    hairMesh().setUVList(nullptr);
    for (const Case& c : cases) {
        run(c.setUp);
        EXPECT_EQ(number("util.sinkAndAlignRoots()"), c.code);
        EXPECT_EQ(text("util.getErrorMessage()"), c.message);
        EXPECT_THAT(log(), testing::HasSubstr(c.message));
        EXPECT_THAT(hairPoints(), areNear(original));
    }
    // Success clears the old message. The mesh still has no UVs, so this relies on the in-place
    // mode not needing them.
    run("util.setHairNode(hair); util.setReferenceNode(surface); util.setAddNewRootPoint(false); "
        "util.sinkAndAlignRoots()");
    EXPECT_EQ(text("util.getErrorMessage()"), "");
}

TEST_F(SinkRoots, ANewRootPointIsAddedToACopyWhichIsMadeBeforeItsUVsAreChecked)
{
    KyFacetShape& shape = *qobject_cast<KyFacetShape*>(KyShape::getCurrentShapeForNode(object<KyNode>("hair")));
    // Keeps the original mesh alive while the shape holds the other one, so that it can be put
    // back.
    const KyFacetMeshPtr copyable(&hairMesh());
    const KyFacetMeshPtr uncopyable(new UncopyableMesh);
    uncopyable->copyFrom(*copyable);
    uncopyable->setUVList(nullptr);
    shape.setFacetMesh(uncopyable);

    run("util.setAddNewRootPoint(true)");
    EXPECT_EQ(number("util.sinkAndAlignRoots()"), 98);
    // The mesh lacks UVs as well, so this message shows that the copy is attempted first. The
    // shape must keep its mesh after the failure.
    EXPECT_EQ(text("util.getErrorMessage()"), "Hair mesh failed to duplicate.");
    EXPECT_EQ(KyFacetShape::getFacetMeshForNode(object<KyNode>("hair")), uncopyable);
    shape.setFacetMesh(copyable);
    EXPECT_THAT(hairPoints(), areNear(original));
}

TEST_F(SinkRoots, ActionAsksForDepthAndModeAndWarnsOfABadSelection)
{
    run("var action = new KySinkRootsAndAlignFirstSegmentAction(); Scene.setPrimarySelection(surface); "
        "action.trigger()");
    EXPECT_EQ(dialogs().shown().last().title, "Selection Error");

    // Answers the depth dialog, which comes before the question about the mode.
    dialogs().answer("Cancel");
    run("Scene.setPrimarySelection(hair); action.trigger()");
    EXPECT_THAT(hairPoints(), areNear(original));

    dialogs().answer("OK", {{"value", 0.25}});
    dialogs().answer("Yes");
    run("action.trigger()");
    EXPECT_THAT(line(0), areNear({{2, -0.25f, 6}, {2, 1, 6}, {3, 4, 6}, {3, 8, 6}}));

    hairMesh().setUVList(nullptr);
    dialogs().answer("OK");
    dialogs().answer("Yes");
    run("action.trigger()");
    EXPECT_EQ(dialogs().shown().last().text, "Hair mesh is missing uvs.");
    EXPECT_EQ(text("action.defaultMenus.join()"),
              "KySimulationSettingsPane::Mobrix,&Edit/Object/Geometry,&Edit/Figure/Geometry");
}
