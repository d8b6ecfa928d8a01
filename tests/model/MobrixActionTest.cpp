/*
 * Triggers the action that adds a modifier to the selection, and reads the dialogs and the
 * modifiers that result.
 */
#include "support/ScriptTest.h"

using MobrixAction = ScriptTest;

TEST_F(MobrixAction, AddFlowReachesTheEngineForEachSubjectAndReportsFailuresOnce)
{
    run(R"(var action = new KyAddMobrixModifierDynamicSurfaceAddOnAction();
        var figure = Scene.createMesh("figure", Meshes.sheet(), new KyFigure()), bone = new KyBone("hip");
        figure.addNodeChild(bone, false);
        action.trigger();)");
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(dialogs().shown().last().title, "Selection Error");

    // Two meshes without facets fail but share one dialog. The selected bone leads to its figure,
    // which gets its modifier despite those failures.
    run(R"(["loose points", "more loose points"].forEach(function (name) {
            Scene.selectNode(Scene.createMesh(name, {vertices: [[0, 0, 0]]}), true);
        });
        Scene.selectNode(bone, true);
        action.trigger();)");
    ASSERT_EQ(dialogs().shown().size(), 2);
    EXPECT_EQ(dialogs().shown().last().title, "Mobrix Error");
    EXPECT_EQ(number("figure.getObject().getNumModifiers()"), 1);
    EXPECT_EQ(number("figure.getObject().getModifier(0).getSimulationObjectType()"), 2);
}
