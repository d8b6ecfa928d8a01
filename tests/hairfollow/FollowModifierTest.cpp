/*
 * Checks that hair bound to a surface moves with it through morphs, node transforms, subdivision,
 * grafts, saving and duplication. The fixtures build a scene by script, and each test changes the
 * surface or the settings and compares the evaluated world-space points of the hair with values
 * worked out by hand. Evaluation is lazy in places: a modifier that was loaded or duplicated has
 * no bind mesh until the hair's points are asked for. Script variables such as hair and follow are
 * shared between the script snippets and the C++ accessors, so a test that replaces a node must
 * assign them again.
 */
#include "hairfollow/HairScene.h"
#include "hairfollow/KyExtraMobrixHairFollowModifierIO.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairfollow/RootPoint.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"

namespace {

const Points strand{{2, 0, 6}, {2, 5, 6}, {2, 9, 7}};
// What turnAndShift makes of strand: (x, y, z) becomes (1 - y, 2 + x, 3 + z), so (2, 5, 6) turns
// into (-4, 4, 9). The map is rigid, so hair that follows it exactly keeps its shape.
const Points turnedStrand{{1, 4, 9}, {-4, 4, 9}, {-8, 4, 10}};

/// Adds a vertex, as a modifier that changes topology would.
class GrowingModifier : public KyMeshModifier
{
    KyError apply(KyVertexMesh& mesh, KyNode&) override
    {
        mesh.addVertex(0, 0, 0);
        mesh.finishEdit();
        return KY_NO_ERROR;
    }
};

} // namespace

class HairFollow : public HairScene
{
protected:
    HairFollow()
    {
        run("var strand = [[2, 0, 6], [2, 5, 6], [2, 9, 7]];"
            "var surface = makeSurface(square, [[0, 1, 2, 3]]); addHair(surface, [strand]);");
    }

    KyMobrixHairFollowModifier& follow() { return *object<KyMobrixHairFollowModifier>("follow"); }
    KyNode& hair() { return *object<KyNode>("hair"); }
    // Reads the list from the geometry cached by the last evaluation, not from the modifier.
    KyLineTriBaryList attachedList()
    {
        return KyLineTriBaryList::getLineTriBaryList(hair().getObject()->getCachedGeom());
    }

    // Runs the modifier by hand to get its error code, which evaluation through hairPoints() does
    // not return. Working on a copy leaves the hair's own mesh as it was.
    KyError applyToCopy() { return follow().apply(*KyFacetShape::getFacetMeshForNode(&hair())->makeCopy(), hair()); }
};

TEST_F(HairFollow, HairRidesEveryKindOfFaceAtEveryLevel)
{
    // A quad, a single triangle, a five-sided face and a quad without UVs. The root at x = 2, z =
    // 6 lies inside each of them.
    const char* surfaces[] = {
        "makeSurface(square, [[0, 1, 2, 3]])",
        "makeSurface(square, [[0, 1, 2]])",
        "makeSurface(square.concat([[5, 0, -4]]), [[3, 4, 0, 1, 2]])",
        "Scene.createMesh('no UVs', {vertices: square, faces: [[0, 1, 2, 3]]})",
    };
    for (const char* surface : surfaces) {
        // The two origins differ from zero to show that moving a node's centre alone shifts
        // neither the surface nor the hair.
        run(QString("surface = %1; addHair(surface, [strand]); hair.setOrigin([0, 3, 0]); surface.setOrigin([1, 0, 0]);"
                    "var dial = morph(surface, turnAndShift);")
                .arg(surface));
        // Packs two settings into one number: the remainder is the draw level 0 to 2, the quotient
        // the association 0 or 1. Variant 4 is level 1 with association 1.
        for (int variant = 0; variant < 6; ++variant) {
            SCOPED_TRACE(testing::Message() << surface << ", variant " << variant);
            run(QString("shapeOf(surface).setSubDDrawLevel(%1); follow.setHairMeshAssociation(%2); dial.setValue(0)")
                    .arg(variant % 3)
                    .arg(variant / 3));
            // With the dial at 0 the surface is at rest, so following must reproduce the strand
            // without drift at each level.
            EXPECT_THAT(hairPoints(), areNear(strand));
            run("dial.setValue(1)");
            EXPECT_THAT(hairPoints(), areNear(turnedStrand));
            EXPECT_EQ(attachedList().getTriMesh()->getCurrentSubDivisionLevel(), variant % 3);
        }
    }
}

TEST_F(HairFollow, StretchingTheSurfaceMovesRootsAndKeepsLengths)
{
    run("morph(surface, function (p) { return [2 * p[0], 0, 2 * p[2]]; })");
    // The root goes from (2, 0, 6) to (4, 0, 12), and the other points keep their offsets from it:
    // (0, 5, 0) and (0, 9, 1). Stretching within the plane therefore shifts a strand and does not
    // scale it.
    EXPECT_THAT(hairPoints(), areNear({{4, 0, 12}, {4, 5, 12}, {4, 9, 13}}));
    run("follow.setDisableTargetSurfaceTransforms(true)");
    EXPECT_THAT(hairPoints(), areNear(strand));
    // Switching the following off puts the hair back to rest but still publishes a usable
    // attachment.
    EXPECT_TRUE(attachedList().isValid());
}

TEST_F(HairFollow, OwnTransformCancelsOutAndAZeroScaleIsHarmless)
{
    run("surface.getXPosControl().setValue(7); hair.getZRotControl().setValue(40); hair.getYPosControl().setValue(3)");
    // The surface's shift of 7 carries x from 2 to 9. The hair node's own rotation and its shift
    // of 3 leave no trace, because the points are compared in world space and must stay on the
    // surface.
    EXPECT_THAT(hairPoints(), areNear({{9, 0, 6}, {9, 5, 6}, {9, 9, 7}}));
    run("hair.getScaleControl().setValue(0)");
    // A zero scale cannot be inverted, so cancelling it is impossible. All points collapse onto
    // the node's place, 7 from the surface and 3 from the hair itself, and stay finite.
    EXPECT_THAT(hairPoints(), areNear(Points(3, {7, 3, 0})));
}

TEST_F(HairFollow, AttachedListIsAWorldSpaceSnapshotAndPosingDoesNotRebind)
{
    const KyLineTriBaryList atRest = attachedList();
    // Holding the bind mesh through a smart pointer keeps it alive, so the equal address checked
    // later cannot belong to a new mesh.
    const KyFacetMeshPtr bindMesh = follow().getBaseCorrespondenceMesh();
    const qint64 revision = follow().correspondence().revision;
    run("morph(surface, turnAndShift); surface.getXPosControl().setValue(5)");
    const KyLineTriBaryList posed = attachedList();

    EXPECT_EQ(posed.getSource(), &follow());
    // On the quad's first half, corners (0, 0, 0), (0, 0, 10) and (10, 0, 10), the weights 0.4,
    // 0.4 and 0.2 give x = 2 and z = 6.
    EXPECT_THAT(posed.getPoints(), testing::ElementsAre(IsRoot(0, 0.4, 0.4)));
    EXPECT_TRUE(rootPoint(*atRest.getTriMesh(), atRest.getPoints()[0]).equals({2, 0, 6}, 1e-4f));
    // The morph takes the root to (1, 4, 9) and the node adds 5 to x. The list taken before the
    // posing still gives the rest position, so it must not share a mesh that changes.
    EXPECT_TRUE(rootPoint(*posed.getTriMesh(), posed.getPoints()[0]).equals({6, 4, 9}, 1e-4f));
    EXPECT_EQ(follow().getBaseCorrespondenceMesh(), bindMesh.get());
    EXPECT_EQ(follow().correspondence().revision, revision);
}

TEST_F(HairFollow, RenderLevelRemapsWithoutRebinding)
{
    run("morph(surface, turnAndShift); shapeOf(surface).setSubDRenderLevel(2)");
    // The render level has no effect until rendering starts.
    EXPECT_EQ(attachedList().getTriMesh()->getNumFacets(), 1);
    const KyFacetMeshPtr bindMesh = follow().getBaseCorrespondenceMesh();
    run("App.getRenderMgr().setRendering(true)");
    EXPECT_EQ(attachedList().getTriMesh()->getNumFacets(), 4 * 4) << "the quad split twice in four";
    EXPECT_THAT(hairPoints(), areNear(turnedStrand));
    EXPECT_TRUE(follow().correspondence().isUsable());
    // The binding stays on the undivided cage while the published list refers to the subdivided
    // mesh. Roots are remapped from one to the other, so a change of level needs no new search.
    EXPECT_EQ(follow().baseLineTriBaryList().getTriMesh()->getNumFacets(), 1);
    run("App.getRenderMgr().setRendering(false)");
    EXPECT_EQ(attachedList().getTriMesh()->getNumFacets(), 1);
    EXPECT_EQ(follow().getBaseCorrespondenceMesh(), bindMesh.get());
}

TEST_F(HairFollow, OnlyTheFirstAncestorWithAnObjectIsTheTarget)
{
    run("morph(surface, turnAndShift); var group = new KyNode('group');"
        "surface.addNodeChild(group, false); group.addNodeChild(hair, false);");
    // A group without an object is passed over, and the surface above it remains the target.
    EXPECT_THAT(hairPoints(), areNear(turnedStrand));
    // An object without a mesh is enough to make the group the target. There is nothing to follow
    // then, which counts as success and leaves the hair at rest.
    run("group.setObject(new KyObject())");
    EXPECT_EQ(applyToCopy(), KY_NO_ERROR);
    EXPECT_THAT(hairPoints(), areNear(strand));
    run("group.removeNodeChild(hair)");
    EXPECT_EQ(applyToCopy(), KY_NO_ERROR);
    EXPECT_FALSE(attachedList().isValid());
}

TEST_F(HairFollow, SurfaceThatCannotBeFollowedIsAnErrorAndLeavesTheHairAlone)
{
    // This algorithm number matters just while the surface is subdivided: at level 0 below, the
    // same surface can be followed again.
    run("morph(surface, turnAndShift); shapeOf(surface).setSubDDrawLevel(1); shapeOf(surface).setSubDAlgorithm(3)");
    EXPECT_EQ(applyToCopy(), KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(hairPoints(), areNear(strand));
    run("shapeOf(surface).setSubDDrawLevel(0)");
    EXPECT_THAT(hairPoints(), areNear(turnedStrand));

    // One more vertex than the mesh had at binding means that the stored roots no longer fit it.
    object<KyNode>("surface")->getObject()->addModifier(new GrowingModifier);
    EXPECT_EQ(applyToCopy(), KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(hairPoints(), areNear(strand));
    EXPECT_FALSE(attachedList().isValid());
}

TEST_F(HairFollow, SettingsRebindAndSurviveSavingAndDuplication)
{
    // Two level squares lie at y = 0 and y = 1, and the morph multiplies y by 6, so Low stays and
    // High rises by 5. The hair starts at y = 0.2, nearest to Low, but its first segment crosses
    // High. Whether it rises thus tells which square it was bound to.
    run(R"(Scene.clear();
        surface = Scene.createMesh("surface", {
            vertices: square.concat(square.map(function (p) { return [p[0], 1, p[2]]; })),
            groups: [{material: "Low", faces: [[0, 1, 2, 3]]}, {material: "High", faces: [[4, 5, 6, 7]]}]});
        addHair(surface, [[[2, 0.2, 6], [2, 3, 6]]]);
        morph(surface, function (p) { return [p[0], 6 * p[1], p[2]]; });
        shapeOf(surface).setSubDDrawLevel(1);)");
    const auto risen = areNear({{2, 5.2f, 6}, {2, 8, 6}});
    EXPECT_THAT(hairPoints(), risen);
    run("follow.setHairMeshAssociation(1)");
    EXPECT_THAT(hairPoints(), areNear({{2, 0.2f, 6}, {2, 3, 6}}));
    // Spaces around the names and the empty entry between the commas are dropped, which leaves
    // High and B. Names without a matching group do no harm.
    run("follow.getFollowGroupsIncludeControl().setValue(' High,,B '); follow.setFollowGroupsExclude(['C', 'D'])");
    EXPECT_THAT(hairPoints(), risen);

    for (const char* renew : {"Scene.save(tempDir + '/s.kyf'); Scene.load(tempDir + '/s.kyf');"
                              "hair = Scene.findNodeByLabel('hair')",
                              "hair = hair.duplicate()"}) {
        run(QString("%1; follow = hair.getObject().findModifier('Mobrix Hair Follow')").arg(renew));
        EXPECT_EQ(follow().searchSettings(), (RootSearchSettings{{"High", "B"}, {"C", "D"}, 1}));
        EXPECT_EQ(follow().getNumProperties(), 4);
        // Must come before hairPoints(): the settings are stored but the binding is not, and the
        // next evaluation makes it afresh.
        EXPECT_EQ(follow().getBaseCorrespondenceMesh(), nullptr);
        EXPECT_THAT(hairPoints(), risen);
        // The cage keeps its 2 facets, while the evaluated surface at level 1 has 4 for each of
        // them.
        EXPECT_EQ(number("follow.getBaseCorrespondenceMesh().getNumFacets()"), 2);
        EXPECT_EQ(attachedList().getTriMesh()->getNumFacets(), 8);
    }
}

TEST_F(HairFollow, RefusesAnEmptyNameAndAMissingObject)
{
    run("follow.setName('')");
    EXPECT_EQ(follow().getName(), "Mobrix Hair Follow");
    EXPECT_THAT(log(), testing::HasSubstr("NULL pointer passed to KyMobrixHairFollowModifier::setName()"));
    EXPECT_EQ(KyExtraMobrixHairFollowModifierIO().createInstance("Follow", nullptr), nullptr);
}

/// A body of two squares along X; a graft replaces the second by a ridge.
class GraftedHair : public HairFollow
{
protected:
    GraftedHair()
    {
        // The facet to be replaced comes first in the body, so the facet that is kept moves from
        // index 1 to 0 in the welded mesh. Ridge vertices 0, 1, 4 and 5 are sewn to body vertices
        // 3, 2, 4 and 5, which lie at the same places.
        run(R"(Scene.clear();
            var body = makeSurface(square.concat([[20, 0, 10], [20, 0, 0]]), [[3, 2, 4, 5], [0, 1, 2, 3]], new KyFigure());
            var ridge = Scene.createMesh("ridge", {
                vertices: [[10, 0, 0], [10, 0, 10], [15, 5, 10], [15, 5, 0], [20, 0, 10], [20, 0, 0]],
                faces: [[0, 1, 2, 3], [3, 2, 4, 5]]}, new KyFigure());
            shapeOf(ridge).setGraft([0, 1, 4, 5], [3, 2, 4, 5], [0]);
            ridge.setFollowTarget(body);
            function lift(p) { return [p[0], p[1] + 4, p[2]]; })");
    }
};

TEST_F(GraftedHair, HairOnTheBodyFollowsUnlessItsFacetIsReplaced)
{
    run("addHair(body, [[[2, 0, 6]], [[10, 0, 3]], [[14, 0, 6]]]); morph(body, lift); morph(ridge, lift)");
    for (int level = 0; level <= 2; ++level) {
        run(QString("shapeOf(body).setSubDAlgorithm(1); shapeOf(body).setSubDDrawLevel(%1)").arg(level));
        // The second root lies on the seam at x = 10 and still finds a facet. The third lies
        // inside the replaced facet, has nothing left to follow and stays at y = 0.
        EXPECT_THAT(hairPoints(), areNear({{2, 4, 6}, {10, 4, 3}, {14, 0, 6}})) << level;
    }
    run("App.getViewportMgr().setAllowGraftDrawing(false)");
    // Without grafts the body's own facet is back, and so is the third hair's support.
    EXPECT_THAT(hairPoints(), areNear({{2, 4, 6}, {10, 4, 3}, {14, 4, 6}}));
    run("App.getViewportMgr().setAllowGraftDrawing(true)");
    EXPECT_EQ(hairPoints()[2].y, 0);
    run("Scene.removeNode(ridge)");
    EXPECT_NEAR(hairPoints()[2].y, 4, 1e-4);
}

TEST_F(GraftedHair, HairOnTheGraftFollowsTheWeldedSurfaceAlsoAfterLoading)
{
    // Only the body is morphed, so the ridge's side, which is sewn to it, rises at its foot alone.
    run("addHair(ridge, [[[11, 1, 5]]]); var dial = morph(body, lift); dial.setValue(0)");
    EXPECT_THAT(hairPoints(), areNear({{11, 1, 5}}));
    run("dial.setValue(1)");
    // The root sits a fifth of the way up the side from (10, 0) to (15, 5). With the foot lifted
    // to y = 4 and the ridge's top still at 5, that place is at 4 + 0.2 * 1 = 4.2.
    EXPECT_THAT(hairPoints(), areNear({{11, 4.2f, 5}}));
    // In the welded mesh the graft's facets follow the body's remaining ones: 2 less 1 replaced
    // makes 1.
    EXPECT_EQ(follow().correspondence().graftFacetOffset, 1);

    run("Scene.save(tempDir + '/s.kyf'); Scene.load(tempDir + '/s.kyf'); hair = Scene.findNodeByLabel('hair')");
    EXPECT_THAT(hairPoints(), areNear({{11, 4.2f, 5}}));
    // Without a follow target the ridge is no longer welded, so the lifted body has no hold on it.
    run("hair.getNodeParent().setFollowTarget(null)");
    EXPECT_THAT(hairPoints(), areNear({{11, 1, 5}}));
}
