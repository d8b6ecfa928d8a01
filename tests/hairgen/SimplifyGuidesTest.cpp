/*
 * Checks the action that turns virtual hairs into guides, both through its script class and by
 * calling buildSimplifiedGuideCurves() directly. The action reports trouble by message boxes, so
 * simplify() returns the titles of those that appeared during one run, and an empty list means
 * success. The tests then look at the guide mesh, or at the result structure, to see which guides
 * were kept, added or dropped.
 */
#include "HairGenerationTest.h"

#include "hairgen/GuideSimplification.h"
#include "kycore/scene/KyFacetShape.h"
#include "support/Meshes.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class SimplifyGuides : public HairGenerationTest
{
protected:
    /// Runs the action and returns the titles of the boxes that it showed.
    QStringList simplify()
    {
        // The list of shown boxes keeps growing over a test, so only those past this count belong
        // to the present run.
        const std::size_t shownBefore = dialogs().shown().size();
        run("new KySimplifyGuideCurvesAction().executeAction()");
        QStringList titles;
        for (std::size_t i = shownBefore; i < std::size_t(dialogs().shown().size()); ++i)
            titles.append(dialogs().shown()[i].title);
        return titles;
    }

    // The result is dereferenced unchecked, so the hair node must have a facet mesh.
    const KyFacetMesh& guideMesh() { return *KyFacetShape::getFacetMeshForNode(hairNode()); }
};

} // namespace

TEST_F(SimplifyGuides, VirtualHairsBecomeGuidesAtRestAndInnerGuidesGo)
{
    grow({upright(2.5f, 7.5f), upright(10, 0)});
    // The scalp is turned and the hair node moved while the action runs. The new guides must still
    // come out for the rest pose, which is checked once both are back at zero.
    run("p.setHairGenerationMode(1); scalp.getZRotControl().setValue(30); hair.getXPosControl().setValue(4)");
    EXPECT_THAT(simplify(), ElementsAre());

    run("scalp.getZRotControl().setValue(0); hair.getXPosControl().setValue(0)");
    EXPECT_EQ(strands().size(), 4u);
    const Strands guides = strandsAfter("preSim.setGenerateHairs(false)");
    ASSERT_EQ(guides.size(), 4u);
    // The guide at the corner (10, 0) is kept with its own two points and comes first. The inner
    // one at (2.5, 7.5) is gone.
    EXPECT_TRUE(areNear({guides[0]}, {upright(10, 0)}));
    KyVec3 rootSum;
    for (int line = 1; line < 4; ++line) {
        ASSERT_EQ(guides[line].size(), 6u);
        EXPECT_TRUE(guides[line].back().equals(guides[line].front() + KyVec3(0, 5, 0), 1e-4f));
        rootSum += guides[line].front();
    }
    // The sum leaves the order of the new guides open. The corners other than (10, 0) are (0, 0),
    // (0, 10) and (10, 10), which add up to x = 10 and z = 20.
    EXPECT_TRUE(rootSum.equals({10, 0, 20}, 1e-4f));
    EXPECT_EQ(guideMesh().getNumVertices(), 2 + 3 * 6);

    run("preSim.setGenerateHairs(true)");
    // The unique id shows that the failed second run leaves the guide mesh alone; equal vertex
    // counts would not prove that.
    const qint64 id = guideMesh().getUniqueId();
    EXPECT_THAT(simplify(), ElementsAre("Execution Error"));
    EXPECT_THAT(log(), HasSubstr("Hair generation error: "));
    EXPECT_EQ(guideMesh().getUniqueId(), id);
}

TEST_F(SimplifyGuides, NewGuidesJoinTheGroupThatGrewThem)
{
    grow({upright(1, 4), upright(9, 4, 0.005f)}, {"Hair", "Stubble"}, Meshes::gridSheet(3, 1, 12, 10, {5, 0, 5}));
    run(R"(p.setHairGenerationMode(1);
           provider("Stubble").setHairGenerationMode(1);
           provider("Stubble").setHairGrowthGroupID(1);)");
    strands();

    SimplifiedGuideCurves result;
    ASSERT_EQ(buildSimplifiedGuideCurves(*object<KyMobrixHairGenerationModifier>("preSim"), false, result),
              KY_NO_ERROR);
    EXPECT_THAT(result.groups.generatorNames, ElementsAre("Hair", "Stubble"));
    EXPECT_THAT(result.groups.groupNames, ElementsAre(Meshes::defaultMaterial));
    // Neither guide stands on a vertex of the sheet, so all eight vertices (two rows of four) give
    // a new guide. Their order is left open.
    EXPECT_THAT(result.sourceVertices, testing::UnorderedElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
    for (int line = 0; line < result.mesh->getNumPolylines(); ++line) {
        // With four vertices to a row, the remainder is the column. Columns 2 and 3 are nearer to
        // the stubble guide at x = 9, so their hairs must carry its material.
        const bool isStubble = result.sourceVertices[line] % 4 >= 2;
        EXPECT_EQ(result.mesh->getConstPolylineMaterialIndices()[line], isStubble ? 1 : 0);
        const float height = result.mesh->getVertex(result.mesh->getPolylineVertexIndices(line).last()).y;
        // The stubble value is 5 / 1024. It differs from the guide's 0.005 by more than the
        // tolerance, so the two cannot be mixed up. The absolute value accepts a tip on either
        // side of the sheet.
        EXPECT_NEAR(std::abs(height), isStubble ? 0.0048828125 : 5, 1e-5)
            << "a single point gets a tip along the normal";
    }
}

TEST_F(SimplifyGuides, SaysWhyItCannotRun)
{
    grow({upright(2.5f, 7.5f)});
    EXPECT_THAT(simplify(), ElementsAre("Execution Error")) << "Root Radius hair only";

    // Each step from here on first mends the previous obstacle and then adds the next, so that one
    // reason at a time stops the action.
    run("p.setHairGenerationMode(1); App.getViewportMgr().setAllowGraftDrawing(false)");
    EXPECT_THAT(simplify(), ElementsAre("Tool Error"));
    run("App.getViewportMgr().setAllowGraftDrawing(true); Scene.setPrimarySelection(scalp)");
    EXPECT_THAT(simplify(), ElementsAre("Selection Error"));

    run("Scene.setPrimarySelection(hair); preSim.setGenerateHairs(false)");
    EXPECT_THAT(simplify(), ElementsAre("Execution Error"));
    EXPECT_EQ(dialogs().shown().back().text, "This action requires the \"Generate PS Hairs\" control to be set on.");
    run("hair.getObject().removeModifier(preSim)");
    EXPECT_THAT(simplify(), ElementsAre("Selection Error"));
    EXPECT_THAT(log(), HasSubstr("Missing hair generator modifier."));
    // After five refused runs the guide still has its two original points.
    EXPECT_EQ(guideMesh().getNumVertices(), 2);
}
