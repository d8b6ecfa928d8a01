/*
 * Runs two menu actions end to end, one that makes a morph to straighten hair polylines and one
 * that changes a surface setting through a chain of dialogs. Each test builds its scene in script
 * variables, selects a node, queues the dialog answers and then executes the action, which uses
 * them up as its dialogs open. Results are read back through script expressions, the log and the
 * list of dialogs shown.
 */
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "support/ScriptTest.h"

using testing::HasSubstr;

namespace {

/// Hair of a bent strand (0,0,0)-(0,1,0)-(1,2,0), a straight one, one of two points and one whose first points
/// coincide, on a figure with a bone.
class RootAlignedHairMorph : public ScriptTest
{
protected:
    // Vertices 0-2 are the bent hair, 3-5 the straight one, 6-7 the short one and 8-10 the one
    // whose first two points coincide. The bone is selected instead of the figure, so the action
    // has to find the hair by way of its bone.
    RootAlignedHairMorph()
    {
        run(R"(var hair = Scene.createMesh("hair", {
                   vertices: [[0, 0, 0], [0, 1, 0], [1, 2, 0], [5, 0, 0], [5, 1, 0], [5, 2, 0], [8, 0, 0], [8, 1, 0],
                              [9, 0, 0], [9, 0, 0], [9, 1, 0]],
                   lines: [[0, 1, 2], [3, 4, 5], [6, 7], [8, 9, 10]], material: "Hair"}, new KyFigure());
               var bone = new KyBone("hip");
               hair.addNodeChild(bone, false);
               Scene.setPrimarySelection(bone);)");
    }

    void execute() { run("new KyMobrixCreateRootAlignedHairMorphAction().executeAction()"); }
    // Null also when a modifier of another class holds the name, which the name clash case below
    // relies on.
    KyMorph* morph() { return object<KyMorph>("hair.getObject().findModifier('SimulationBase_hair')"); }
};

TEST_F(RootAlignedHairMorph, StraightensEachHairAlongItsRootSegmentAndKeepsItsLength)
{
    execute();
    ASSERT_NE(morph(), nullptr) << log();
    // Only the bent hair's tip moves: onto the root line, at 1 + sqrt(2) from the root.
    const QVector<KyMorphDelta>& deltas = morph()->getDeltas().getDeltas();
    // The bent hair's segments measure 1 and sqrt(1 + 1), so its tip goes from (1, 2, 0) to (0, 1
    // + sqrt(2), 0), a delta of about (-1, 0.414, 0). Vertices that stay put get no delta.
    ASSERT_EQ(deltas.size(), 1);
    EXPECT_EQ(deltas[0].index, 2);
    EXPECT_TRUE(deltas[0].delta.equals(KyVec3(-1, float(M_SQRT2) - 1, 0), 1e-6f)) << deltas[0].delta;
    // The target count is that of the whole mesh, however few deltas are stored.
    EXPECT_EQ(morph()->getDeltas().getTargetVertexCount(), 11);
    // The hair is counted from zero. It is left out with a log line and does not keep the others
    // from being straightened.
    EXPECT_THAT(log(), HasSubstr("Starting points of polyine 3 (8, 9) are too close together"));
    EXPECT_EQ(text("hair.getObject().findModifier('SimulationBase_hair').getValueChannel().getPath()"),
              "Hidden/Simulation/Base");
    EXPECT_EQ(number("hair.getObject().findModifier('SimulationBase_hair').getValueChannel().getMax()"), 1);

    // A second run asks first, and then only swaps the deltas.
    KyMorph* first = morph();
    // Each answer serves one run, so two dialogs are expected in all. The unchanged pointer shows
    // that neither run replaced the morph itself.
    dialogs().answer("No");
    execute();
    dialogs().answer("Yes");
    execute();
    EXPECT_EQ(morph(), first);
    ASSERT_EQ(dialogs().shown().size(), 2);
    EXPECT_EQ(dialogs().shown()[1].title, "Already Exists");
    EXPECT_EQ(number("hair.getObject().getNumModifiers()"), 1);
}

TEST_F(RootAlignedHairMorph, RefusesWhatItCannotStraighten)
{
    // Clearing the dialogs first makes entry 0 the one this case caused. If none was shown,
    // value(0) gives an empty entry and the comparison fails without reading out of range.
    const auto refusal = [&](const QString& setup) {
        dialogs().clear();
        run(setup);
        execute();
        EXPECT_EQ(morph(), nullptr) << setup.toStdString();
        return dialogs().shown().value(0);
    };
    EXPECT_EQ(refusal("Scene.setPrimarySelection(null)").text,
              "You must select an object with polylines in the scene to continue.");
    EXPECT_EQ(refusal(R"(var sheet = Scene.createMesh("sheet", {vertices: [[0, 0, 0], [1, 0, 0], [1, 1, 0]],
                                                                   faces: [[0, 1, 2]]});
                         Scene.setPrimarySelection(sheet))")
                  .title,
              "Selection Error");
    // An existing morph of that name can be updated, but here a KyDFormModifier holds it, so the
    // action refuses.
    EXPECT_EQ(refusal(R"(var other = new KyMorph("x"); other.setName("SimulationBase_hair");
                         hair.getObject().addModifier(new KyDFormModifier("SimulationBase_hair"));
                         Scene.setPrimarySelection(hair))")
                  .text,
              "The selected object already has a modifier with the name \"SimulationBase_hair\".");
    // All three points already lie on the root line, so there would be no delta to store.
    EXPECT_EQ(refusal(R"(var straight = Scene.createMesh("straight", {vertices: [[0, 0, 0], [0, 1, 0], [0, 2, 0]],
                                                                         lines: [[0, 1, 2]]});
                         Scene.setPrimarySelection(straight))")
                  .text,
              "Hairs are already aligned with root.  Morph was not created.");
}

using SurfaceAdjusterAction = ScriptTest;

TEST_F(SurfaceAdjusterAction, SetsTheChosenSettingOfTheChosenSurface)
{
    // The loop stops at the first visible numeric property, which is the one the action is
    // expected to offer first.
    run(R"(var sheet = Scene.createMesh("sheet", Meshes.sheet({columns: 1, rows: 1}));
           engine.addModifier(sheet, 1);
           Scene.setPrimarySelection(sheet);
           var adjuster = new KyMobrixSurfaceAdjusterAction();
           var provider = sheet.getObject().getCurrentShape().findSimulationSettingsProvider("Default");
           var first = null;
           for (var i = 0; !first && i < provider.getNumProperties(); ++i) {
               var property = provider.getProperty(i);
               if (!property.isHidden() && property.inherits("KyNumericProperty"))
                   first = property;
           })");
    EXPECT_EQ(text("adjuster.getActionGroup()"), "Mobrix Simulation");
    EXPECT_EQ(text("adjuster.getDefaultMenuPath()"), "KySurfacesPane::");
    EXPECT_EQ(text("adjuster.getDefaultMenuPaths().join('|')"),
              "KySurfacesPane::|&Edit/Object/Geometry|&Edit/Figure/Geometry");

    // The middle of the range is a value that the property's limits cannot clip. It is read before
    // the action changes the property.
    const double value = number("(first.getMin() + first.getMax()) / 2");
    // The first two dialogs are accepted as they open, which keeps the surface and setting they
    // propose, and the third supplies the new value.
    run("Dialogs.answer('OK'); Dialogs.answer('OK'); Dialogs.answer('OK', {value: (first.getMin() + first.getMax()) / "
        "2});"
        "adjuster.executeAction()");
    EXPECT_NEAR(number("first.getDoubleValue()"), value, 1e-4) << log();
    ASSERT_EQ(dialogs().shown().size(), 3);
    EXPECT_EQ(dialogs().shown()[0].title, "Mobrix Surface Adjuster");
}

} // namespace
