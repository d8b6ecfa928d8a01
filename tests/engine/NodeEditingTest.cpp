/*
 * Checks the engine's calls that add, find, remove and clear simulation data on nodes, through
 * scripts and directly from C++. The first fixture puts one cloth with two material groups into
 * the scene and keeps its shape, so that tests can follow the settings provider of each group. The
 * second adds four simulated objects that differ in being frozen or selected, and clears them with
 * different modifier keys. Calls report by return code, 0 for success, and most failures are also
 * matched against the log.
 */
#include "engine/KyMobrixEngine.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyMeshSmoothModifier.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixSettingsProvider.h"
#include "support/Meshes.h"
#include "support/ScriptTest.h"

#include <QComboBox>
#include <QDialog>

namespace {

using testing::HasSubstr;

class NodeEditing : public ScriptTest
{
protected:
    /// A node with the groups "Default" and "Trim", which scripts know by its name.
    KyNode* addCloth(const QString& name)
    {
        const KyFacetMeshPtr mesh = Meshes::gridSheet(1, 1, 10, 10);
        mesh->beginEdit();
        // This gives the mesh its second group, hence the two providers that the tests expect.
        mesh->activateMaterial("Trim");
        mesh->finishEdit();
        KyNode* node = KyFacetShape::createMeshNode(name, mesh);
        kyScene->addNode(node);
        publish(name, node);
        return node;
    }

    KyMobrixSettingsProvider* providerOf(const QString& group) const
    {
        // The cast gives null both for a group without a provider and for one whose provider is of
        // another class.
        return qobject_cast<KyMobrixSettingsProvider*>(shape->findSimulationSettingsProvider(group));
    }

    // Must stay declared above the shape, as members are initialised in this order and the shape
    // is taken from this node.
    KyNode* cloth = addCloth("cloth");
    KyShape* shape = KyShape::getCurrentShapeForNode(cloth);
};

TEST_F(NodeEditing, AddingTwiceLeavesOneModifierOfTheSecondTypeAndOneProviderAGroup)
{
    EXPECT_EQ(number("engine.addModifier(cloth, KyMobrixModifier.DynamicSurface)"), 0);
    // Kept from before the second call, so that the comparison below shows the provider was reused
    // and not made anew.
    const KyMobrixSettingsProvider* trim = providerOf("Trim");
    EXPECT_EQ(number("engine.addModifier(cloth, 3)"), 0);

    EXPECT_EQ(cloth->getObject()->getNumModifiers(), 1);
    const auto* modifier = object<KyMobrixModifier>("engine.findMobrixModifierOnNode(cloth)");
    ASSERT_TRUE(modifier && trim);
    EXPECT_EQ(modifier->getSimulationObjectType(), KyMobrixModifier::Volume);
    // The control's default follows the new type along with its value.
    EXPECT_EQ(modifier->getSimulationObjectTypeControl()->getDefaultValue(), KyMobrixModifier::Volume);
    EXPECT_EQ(modifier->getTargetVertexCount(), 4);
    EXPECT_EQ(shape->getNumSimulationProviders(), 2);
    EXPECT_EQ(providerOf("Trim"), trim);
    EXPECT_EQ(trim->getName(), "KY__SPS_Trim");
    EXPECT_EQ(trim->getCollisionLayer(), 1);

    EXPECT_EQ(number("engine.removeModifier(cloth)"), 0);
    EXPECT_EQ(cloth->getObject()->getNumModifiers(), 0);
    // Removing the modifier keeps both providers; removeSettingsProviders() is the call that takes
    // them away.
    EXPECT_EQ(shape->getNumSimulationProviders(), 2);
}

TEST_F(NodeEditing, ProvidersOfAnotherEngineAreLeftAlone)
{
    // A provider of the base class, which providerOf() does not recognise. The engine must neither
    // replace it when adding nor remove it later, so the last check looks it up without the cast.
    auto* foreign = new KySimulationSettingsProvider;
    shape->insertSimulationSettingsProvider("Trim", foreign);
    EXPECT_EQ(number("engine.addSettingsProviders(cloth)"), 0);
    ASSERT_NE(providerOf("Default"), nullptr);
    EXPECT_EQ(providerOf("Default")->getCollisionLayer(), 0);

    EXPECT_EQ(number("engine.removeSettingsProviders(cloth)"), 0);
    EXPECT_EQ(providerOf("Default"), nullptr);
    EXPECT_EQ(shape->findSimulationSettingsProvider("Trim"), foreign);
}

TEST_F(NodeEditing, OnlyANewModifierTurnsSmoothingOff)
{
    auto* smoothing = new KyMeshSmoothModifier;
    cloth->getObject()->addModifier(smoothing);
    KyBoolProperty* enabled = smoothing->getEnableSmoothingProperty();
    // In the first pass the modifier is new and smoothing goes off. In the second it already
    // exists, so smoothing that was switched on again stays on.
    for (const bool staysOn : {false, true}) {
        enabled->setBoolValue(true);
        run("engine.addModifier(cloth, 1)");
        EXPECT_EQ(enabled->getBoolValue(), staysOn);
    }
}

TEST_F(NodeEditing, EachFailureHasItsCodeAndItsLogLine)
{
    // The number of parts sets how far the node is built: 0 has no object, 1 an object without a
    // shape, 2 a shape without a mesh. Each stops the engine at a different check.
    run(R"(function node(label, parts) {
               var made = new KyNode();
               made.setLabel(label);
               Scene.addNode(made);
               if (parts > 0) made.setObject(new KyObject());
               if (parts > 1) made.getObject().addShape(new KyFacetShape());
               return made;
           })");
    // Nodes that cannot be used, null included, give 96, and a sound node without a modifier gives
    // 98. The texts have to match the log letter for letter, spelling included.
    const struct {
        const char* call;
        int code;
        const char* logged;
    } cases[] = {
        {"addModifier(null, 1)", 96, "Null ponter handed to KyMobrixEngine::addModifier()."},
        {"removeModifier(node('a', 0))", 96, "Node a does not have an object."},
        {"addSettingsProviders(node('b', 1))", 96, "Node b does not have a valid shape."},
        {"removeSettingsProviders(node('c', 2))", 96, "Node c does not have a valid mesh."},
        {"removeModifier(cloth)", 98, "Could not find a Mobrix modifier on node (cloth)."},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(number(QString("engine.") + one.call), one.code) << one.call;
        EXPECT_THAT(log(), HasSubstr(one.logged));
    }
    EXPECT_TRUE(run("engine.findMobrixModifierOnNode(null)").isNull());
}

/// Four simulated objects: "a" plain, "b" frozen, "c" selected, "d" both.
class Clearing : public NodeEditing
{
protected:
    Clearing()
    {
        // The cloth of the base fixture gets no modifier, so it stays outside every clearing.
        for (const char* name : {"a", "b", "c", "d"})
            KyMobrixEngine::addModifier(addCloth(name), KyMobrixModifier::DynamicSurface);
        run(R"([b, d].forEach(function (node) { engine.findMobrixModifierOnNode(node).setFreezeSimulation(true); });
               Scene.selectNode(c);
               Scene.selectNode(d);)");
    }

    /// Gives each a frame, clears with those keys held, and returns the names of those that lost it.
    std::string clearedWith(Qt::KeyboardModifiers keys)
    {
        // Skips the base fixture's cloth, which was added first. It has no modifier, so findOn()
        // would give a null pointer that the loops below dereference.
        const QList<KyNode*> nodes = kyScene->getNodeList().mid(1);
        for (const KyNode* node : nodes)
            KyMobrixModifier::findOn(node)->addSimulationData(0, QVector<KyVec3>(4));
        dialogs().setKeyboardModifiers(int(keys));
        // The code is 0 even when the user cancels or nothing is in scope, so only the frames tell
        // what was cleared.
        EXPECT_EQ(number("engine.clearSimulation()"), 0);

        QString cleared;
        // Names are joined in scene order: if b and d keep their frames, the result is "ac".
        for (const KyNode* node : nodes)
            cleared += KyMobrixModifier::findOn(node)->getSimulationFrames().isEmpty() ? node->getName() : "";
        return cleared.toStdString();
    }
};

TEST_F(Clearing, KeysChooseTheScope)
{
    // Alt spares the frozen b and d, Shift limits the clearing to the selected c and d, and both
    // together leave only c. Control is held as well in the last case, yet no dialog opens;
    // prompts are not switched on here as they are in the next test.
    EXPECT_EQ(clearedWith({}), "abcd");
    EXPECT_EQ(clearedWith(Qt::AltModifier), "ac");
    EXPECT_EQ(clearedWith(Qt::ShiftModifier), "cd");
    EXPECT_EQ(clearedWith(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier), "c");
    EXPECT_TRUE(dialogs().shown().isEmpty());
}

TEST_F(Clearing, ControlAsksForTheScope)
{
    kyApp->setShowPrompts(true);
    // Indexed by the position in the dialog's list: everything, not frozen, selected, selected and
    // not frozen.
    const char* clearedByItem[] = {"abcd", "ac", "cd", "c"};
    for (int item = 0; item < 4; ++item) {
        // The callback picks the item while the dialog is open, before it is accepted.
        dialogs().answerWith("Accept", [&](QDialog& dialog) {
            dialog.findChild<QComboBox*>("KyMobrixClearSimulationDlgOptionCmb")->setCurrentIndex(item);
        });
        EXPECT_EQ(clearedWith(Qt::ControlModifier), clearedByItem[item]);
    }
    dialogs().answer("Cancel");
    EXPECT_EQ(clearedWith(Qt::ControlModifier), "");
    // Four accepted dialogs and the cancelled one.
    EXPECT_EQ(dialogs().shown().size(), 5);
}

TEST_F(Clearing, WarnsWhenThereIsNothingToClearIfPromptsAreAllowed)
{
    // Empties the selection made by the fixture, so that Shift finds no object.
    kyScene->setPrimarySelection(nullptr);
    EXPECT_EQ(clearedWith(Qt::ShiftModifier), "");
    EXPECT_TRUE(dialogs().shown().isEmpty());
    kyApp->setShowPrompts(true);
    clearedWith(Qt::ShiftModifier);
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(dialogs().shown()[0].text, "No objects to clear Mobrix simulation data from.");
}

} // namespace
