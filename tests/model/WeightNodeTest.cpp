/*
 * Checks that a weight node's group mirrors the maps set on the modifiers of its parent's object.
 * The fixture hangs the node under a cloth with one modifier; the tests then change maps from one
 * side, through the group or on the modifier, and look at the other. The group names a map by
 * modifier and map name joined with "::", and hands out contexts by index, which the tests follow
 * through undo, replaced maps, listeners and a change of parent.
 */
#include "ModelTest.h"

#include "kycore/scene/KyNodeWeightHandler.h"
#include "model/KyMobrixModifierWeightNode.h"

#include <QPointer>

namespace {

class WeightNode : public ModelTest
{
protected:
    WeightNode() { cloth->addNodeChild(node); }

    KyMobrixModifier* modifier = addModifier(cloth);
    KyMobrixModifierWeightNode* node = new KyMobrixModifierWeightNode;
    // Taken from the node, so it has to be declared after it: members are initialised in this
    // order.
    KyWeightGroup* group = node->getWeightMapHandler()->getWeightGroup(0);
};

TEST_F(WeightNode, AScriptCreatesPaintsAndClearsEachMapWithUndo)
{
    run(R"(Scene.setPrimarySelection(Scene.findNodeByLabel("cloth"));
           new KyNewMobrixModifierWeightNodeAction().executeAction();
           var node = Scene.getNode(Scene.getNumNodes() - 1);
           var group = node.getWeightMapHandler().getWeightGroup(0);
           var undo = App.getUndoStack();)");
    ASSERT_EQ(cloth->getNumNodeChildren(), 2);
    EXPECT_EQ(run("node.getModifiersList()[0]").toQObject(), modifier);

    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        SCOPED_TRACE(info.displayName);
        // Asks the modifier for its map on each call, since clearing and undo take the map away
        // and bring it back. It dereferences the result, so a map must be set.
        const auto weight = [&](int vertex) { return modifier->getWeights(info.which)->getFloatWeight(vertex); };
        run(QString("group.createWeightMap('Mobrix Simulation::%1')").arg(info.displayName));
        ASSERT_NE(modifier->getWeights(info.which), nullptr);
        EXPECT_EQ(run("group.getPossibleMapsToAdd().length").toInt32(), 8);
        EXPECT_EQ(run("group.getNumWeightMapContext()").toInt32(), 1);
        EXPECT_EQ(run("group.currentWeightContext().getWeightMap().getNumWeights()").toInt32(), vertexCount);

        // Two undo steps, the painting and then the clearing. The context is asked for again
        // because it belongs to a map that the clearing removes.
        run("group.currentWeightContext().paint([1], 0); group.currentWeightContext().clearWeights()");
        EXPECT_EQ(run("group.getPossibleMapsToAdd().length").toInt32(), 9);
        EXPECT_EQ(run("group.getNumWeightMapContext()").toInt32(), 0);

        // The first undo brings the map back as painted, with vertex 1 at 0; the second takes back
        // the painting.
        run("undo.undo()");
        ASSERT_NE(modifier->getWeights(info.which), nullptr);
        EXPECT_EQ(weight(0), 1);
        EXPECT_EQ(weight(1), 0);
        run("undo.undo()");
        EXPECT_EQ(weight(1), 1);
        // Ends with the map cleared again, so the next kind also starts from none and the counts
        // of 8 and 1 hold for it.
        run("undo.redo(); undo.redo()");
        EXPECT_EQ(modifier->getWeights(info.which), nullptr);
    }
}

TEST_F(WeightNode, OffersTheMissingMapsOfEveryModifierAndIgnoresOtherNames)
{
    KyMobrixModifier* second = addModifier(cloth);
    // A name that itself holds the separator: cutting at the first "::" would look for a modifier
    // "X".
    second->setName("X::Y");
    const QStringList offered = group->getPossibleMapsToAdd();
    ASSERT_EQ(offered.size(), 2 * 9) << "the nine maps of each of the two modifiers";
    EXPECT_EQ(offered[0], "Mobrix Simulation::Influence Weights");
    // Nine maps for each modifier in turn, so 17 = 9 + 8 is the last map of the second one.
    EXPECT_EQ(offered[17], "X::Y::Surface Smoothing Weights");

    group->createWeightMap("X::Y::Influence Weights");
    const KyWeightMap* map = second->getInfluenceWeights();
    ASSERT_NE(map, nullptr);
    // The first name has its map already, which must stay the same object; the others lack a known
    // map or a known modifier.
    for (const char* name : {"X::Y::Influence Weights", "X::Y::Nothing", "::Influence Weights", "Z::Influence Weights"})
        group->createWeightMap(name);
    EXPECT_EQ(second->getInfluenceWeights(), map);
    EXPECT_EQ(group->getNumWeightMapContext(), 1);
}

TEST_F(WeightNode, OfTwoModifiersOfOneNameTheFirstIsMeant)
{
    group->createWeightMap("Mobrix Simulation::Influence Weights");
    KyMobrixModifier* twin = addModifier(cloth);
    ASSERT_EQ(twin->getName(), modifier->getName());
    // The first modifier has this map, so the entry can only come from the twin.
    ASSERT_THAT(group->getPossibleMapsToAdd(), testing::Contains("Mobrix Simulation::Influence Weights"));

    group->createWeightMap("Mobrix Simulation::Influence Weights");
    group->createWeightMap("Mobrix Simulation::Bend Stiffness Weights");
    EXPECT_EQ(twin->getInfluenceWeights(), nullptr);
    EXPECT_EQ(twin->getBendStiffnessWeights(), nullptr);
    EXPECT_NE(modifier->getBendStiffnessWeights(), nullptr);
}

TEST_F(WeightNode, AContextLastsAsLongAsItsMap)
{
    modifier->setInfluenceWeights(filledMap(1));
    modifier->setMassDensityWeights(filledMap(1));
    // Index 1, as only two maps are set and influence comes before mass density.
    const QPointer<KyWeightMapContext> density = group->getWeightMapContext(1);
    group->setCurrentWeightContext(density);

    // Bend stiffness sorts between the two, moving mass density from index 1 to 2. The context
    // must move along, not be made anew.
    modifier->setBendStiffnessWeights(filledMap(1));
    EXPECT_EQ(group->getWeightMapContext(2), density.data());
    EXPECT_EQ(group->currentWeightContext(), density.data());

    // Another map in the same place ends the old context, and the first one becomes current.
    modifier->setMassDensityWeights(filledMap(0));
    EXPECT_EQ(group->currentWeightContext(), group->getWeightMapContext(0));
    EXPECT_TRUE(density.isNull());
    EXPECT_EQ(group->getWeightMapContext(3), nullptr);
}

TEST_F(WeightNode, OneMapInTwoPlacesHasTwoContexts)
{
    const KyWeightMapPtr map = filledMap(1);
    modifier->setInfluenceWeights(map);
    // Called for its effect alone: the group looks at the map while it is in one place, before it
    // gets a second.
    group->getNumWeightMapContext();
    modifier->setMassDensityWeights(map);
    // Only the place of this context is emptied, so a context can't be told by its map pointer
    // alone.
    group->getWeightMapContext(1)->clearWeights();
    EXPECT_EQ(modifier->getInfluenceWeights(), map.get());
    EXPECT_EQ(modifier->getMassDensityWeights(), nullptr);
}

TEST_F(WeightNode, AContextSurvivesItsOwnClearingWhileAListenerQueriesTheGroup)
{
    modifier->setInfluenceWeights(filledMap(1));
    const QPointer<KyWeightMapContext> context = group->currentWeightContext();
    bool wasAlive = false;
    QObject listener;
    // Runs inside clearWeights(), while the context is still executing. The group must no longer
    // list it, yet deleting it here would leave that call running on a dead object.
    QObject::connect(group, &KyWeightGroup::numWeightMapsChanged, &listener, [&] {
        EXPECT_EQ(group->currentWeightContext(), nullptr);
        wasAlive = !context.isNull();
    });
    context->clearWeights();
    EXPECT_TRUE(wasAlive);
    EXPECT_TRUE(context.isNull());
}

TEST_F(WeightNode, FollowsItsParentAndTheParentsObjectAndStack)
{
    modifier->setInfluenceWeights(filledMap(1));
    EXPECT_EQ(group->getNumWeightMapContext(), 1);

    KyNode* other = addNode("other", Meshes::gridSheet(2, 2, 1, 1));
    other->addNodeChild(node);
    EXPECT_EQ(group->getObject(), other->getObject());
    EXPECT_EQ(group->getNumWeightMapContext(), 0);
    // A grid of 2 by 2 cells has 3 by 3 vertices, hence nine weights.
    addModifier(other)->setInfluenceWeights(filledMap(1, 9));
    EXPECT_EQ(group->getNumWeightMapContext(), 1);

    // Connected after the move, so it counts only what the former parent's object still causes.
    SignalCount stale(group, &KyWeightGroup::numWeightMapsChanged);
    cloth->getObject()->removeModifier(modifier);
    EXPECT_EQ(stale.take(), 0);

    // The parent stays and only its object changes; the new one has no modifiers.
    other->setObject(new KyObject);
    EXPECT_EQ(group->getNumWeightMapContext(), 0);
    other->removeNodeChild(node);
    EXPECT_EQ(group->getObject(), nullptr);
    EXPECT_TRUE(group->getPossibleMapsToAdd().isEmpty());
}

} // namespace
