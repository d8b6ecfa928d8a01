/*
 * Executes the engine's menu actions by class name and checks what they do to the modifiers and
 * simulation frames of the nodes in their scope. The fixture provides the nodes, a test selects
 * some of them and runs an action, and the outcome is read from the modifiers, the log and the
 * dialogs. A selected bone counts as its figure throughout, so one figure can be reached several
 * times in a single run.
 */
#include "engine/KyMobrixEngine.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "support/ScriptTest.h"

namespace {

/// Scripts get a `prop`, a `figure` with a `bone`, and an `empty` node.
class MenuAction : public ScriptTest
{
protected:
    MenuAction()
    {
        run(R"(var prop = Scene.createMesh("prop", Meshes.sheet({columns: 1, rows: 1}));
               var figure = Scene.createMesh("figure", Meshes.sheet({columns: 1, rows: 1}), new KyFigure());
               var bone = new KyBone("hip"), empty = new KyNode("empty");
               figure.addNodeChild(bone, false);
               Scene.addNode(empty);)");
    }

    void execute(const QString& action) { run(QString("new %1().executeAction()").arg(action)); }
    // Null when the node has no such modifier, which the tests use to check for absence.
    KyMobrixModifier* modifierOf(const QString& node) { return KyMobrixModifier::findOn(object<KyNode>(node)); }
};

} // namespace

TEST_F(MenuAction, AddsAndRemovesModifiersWithABoneStandingForItsFigure)
{
    // Bone and figure lead to the same object, which must still end up with one modifier. The
    // empty node has no geometry and is passed over without a dialog, as the others can be used.
    run("[bone, figure, empty].forEach(function (node) { Scene.selectNode(node); })");
    // The second and third actions meet the modifier left by the one before. They change its type
    // from 1 to 0 and then to 2, and the count stays at 1.
    const std::pair<const char*, int> adders[] = {{"KyAddMobrixModifierDynamicSurfaceAction", 1},
                                                  {"KyAddMobrixModifierStaticSurfaceAction", 0},
                                                  {"KyAddMobrixModifierDynamicSurfaceAddOnAction", 2}};
    for (const auto& [action, type] : adders) {
        execute(action);
        EXPECT_EQ(number("figure.getObject().getNumModifiers()"), 1);
        EXPECT_EQ(modifierOf("figure")->getSimulationObjectType(), type);
    }
    EXPECT_EQ(modifierOf("prop"), nullptr);
    EXPECT_TRUE(dialogs().shown().isEmpty());

    // The prop has nothing to remove, which does not stop the figure's turn.
    run("Scene.setPrimarySelection(prop); Scene.selectNode(bone);");
    execute("KyRemoveMobrixModifierAction");
    EXPECT_EQ(modifierOf("figure"), nullptr);
    // The action takes the settings providers away too, whereas engine.removeModifier() leaves
    // them in place.
    EXPECT_EQ(number("figure.getObject().getCurrentShape().getNumSimulationProviders()"), 0);
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(dialogs().shown()[0].title, "Mobrix Error");
}

TEST_F(MenuAction, TheHairActionGivesHairFiguresTheirHairModifiersAndReportsTheOthers)
{
    // The strand bone and the hair figure are both selected, so the same hair is reached twice and
    // must still get one set of modifiers.
    run(R"(var hair = Scene.createMesh("hair", {vertices: [[0, 0, 0], [0, 1, 0], [0, 2, 0], [1, 0, 0], [1, 1, 0]],
                                               lines: [[0, 1, 2], [3, 4]]}, new KyFigure());
           var strand = new KyBone("strand");
           hair.addNodeChild(strand, false);
           [strand, hair, prop].forEach(function (node) { Scene.selectNode(node); });)");
    execute("KyAddMobrixModifierHairAction");
    EXPECT_TRUE(dialogs().shown().isEmpty());
    EXPECT_EQ(modifierOf("prop"), nullptr) << "a prop is not a figure";
    QStringList stack;
    for (const KyModifier* modifier : object<KyNode>("hair")->getObject()->getModifierList())
        stack += modifier->className();
    // Sorted by the host into their stack sections.
    EXPECT_EQ(stack, QStringList({"KyMobrixHairFollowModifier", "KyMobrixHairGenerationModifier", "KyMobrixModifier",
                                  "KyMobrixHairGenerationModifier", "KyLineTessellationModifier"}));
    ASSERT_NE(modifierOf("hair"), nullptr);
    EXPECT_EQ(modifierOf("hair")->getSimulationObjectType(), KyMobrixModifier::DynamicSurface);
    // Layer 1 comes with adding the dynamic surface; engine.addSettingsProviders() on its own
    // leaves a new provider at 0.
    EXPECT_EQ(
        number("hair.getObject().getCurrentShape().findSimulationSettingsProvider('Default').getCollisionLayer()"), 1);

    // A figure without hair fails where hair modifiers are added, and still gets its simulation modifier; once.
    run("Scene.setPrimarySelection(bone); Scene.selectNode(hair);");
    execute("KyAddMobrixModifierHairAction");
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(dialogs().shown()[0].title, "Mobrix Error");
    EXPECT_EQ(dialogs().shown()[0].text, "An error occured while attempting to add a Mobrix modifier and/or surface "
                                         "simulation setting(s). See the log for details.");
    EXPECT_THAT(log(), testing::HasSubstr("Node figure does not have a valid mesh."));
    ASSERT_NE(modifierOf("figure"), nullptr);
    EXPECT_EQ(number("hair.getObject().getNumModifiers()"), 5) << "nothing added twice";
}

TEST_F(MenuAction, RefusesASelectionThatItCannotUse)
{
    // Each row holds the action, the only selected node and the noun expected in the message. The
    // prop has geometry, but the hair action accepts figures alone.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"KyAddMobrixModifierDynamicSurfaceAction", "empty", "objects"},
        {"KyRemoveMobrixModifierAction", "null", "objects"},
        {"KyAddMobrixModifierHairAction", "prop", "figures"},
    };
    for (const auto& [action, selection, wanted] : cases) {
        dialogs().clear();
        run(QString("Scene.setPrimarySelection(%1)").arg(selection));
        execute(action);
        EXPECT_EQ(dialogs().shown().value(0).text,
                  QString("You must select one or more %1 in the scene with geometry to continue.").arg(wanted));
    }
    EXPECT_EQ(modifierOf("prop"), nullptr);
}

TEST_F(MenuAction, ClearsTheFramesOfItsScope)
{
    // The prop is neither frozen nor selected, while the figure is frozen and, through its bone,
    // selected. The four scopes therefore give four different pairs of results. Prompts are
    // switched on for the warning checked at the end.
    run(R"(engine.addModifier(prop, 1);
           engine.addModifier(figure, 1);
           engine.findMobrixModifierOnNode(figure).setFreezeSimulation(true);
           Scene.setPrimarySelection(bone);
           App.setShowPrompts(true);)");
    const std::tuple<const char*, bool, bool> cases[] = {
        {"KyClearMobrixSimAllAction", true, true},
        {"KyClearMobrixSimNonFrozenAllAction", true, false},
        {"KyClearMobrixSimOnSelectedAction", false, true},
        {"KyClearMobrixSimOnNonFrozenSelectedAction", false, false},
    };
    for (const auto& [action, clearsProp, clearsFigure] : cases) {
        SCOPED_TRACE(action);
        // Both get a frame again before each action, or an earlier case would already have emptied
        // them. Four points match the corners of a sheet of one cell.
        for (const char* node : {"prop", "figure"})
            modifierOf(node)->addSimulationData(0, QVector<KyVec3>(4));
        execute(action);
        EXPECT_EQ(modifierOf("prop")->getSimulationFrames().isEmpty(), clearsProp);
        EXPECT_EQ(modifierOf("figure")->getSimulationFrames().isEmpty(), clearsFigure);
    }
    // Only the last action warns: the one selected object is frozen, which leaves its scope empty.
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(dialogs().shown()[0].text, "No objects to clear Mobrix simulation data from.");
}

TEST_F(MenuAction, ClearsAFigureOnceForItselfAndOnceForEachOfItsBones)
{
    run("engine.addModifier(figure, 1); Scene.setPrimarySelection(figure); Scene.selectNode(bone)");
    int cleared = 0;
    // The signal is counted because looking at the frames could not tell one clearing from two. No
    // frames are added here, so it is emitted even when there is nothing to drop.
    QObject::connect(modifierOf("figure"), &KyMobrixModifier::currentValueChanged, [&] { ++cleared; });
    execute("KyClearMobrixSimOnSelectedAction");
    // One for the figure and one for its single bone. The action for the whole scene adds two more
    // in the same way, which makes 4.
    EXPECT_EQ(cleared, 2);
    execute("KyClearMobrixSimAllAction");
    EXPECT_EQ(cleared, 4);
}
