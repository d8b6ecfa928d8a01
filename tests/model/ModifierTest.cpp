/*
 * Drives one simulation modifier on the fixture's cloth node and checks how it plays its frames
 * back, what it refuses, how it holds its weight maps, and what undo, topology changes,
 * duplication and merging do to it. Several tests start from the same three frames and read the
 * result as the offset of vertex 0 from the base mesh. That reading sets the scene time first, so
 * it goes through the host's evaluation. Refused calls show as unchanged state together with text
 * in the log.
 */
#include "ModelTest.h"

#include "kycore/geometry/KyIndexChangeSet.h"

namespace {

using testing::HasSubstr;

class Modifier : public ModelTest
{
protected:
    /// How far the evaluated mesh is from the base mesh at that time.
    static KyVec3 displacementAt(KyNode* node, KyTime time)
    {
        // The time is set first because both meshes are read at it. Only vertex 0 is compared, so
        // frames have to move that vertex to be noticed.
        kyScene->setTime(time);
        const KyVec3 base(KyFacetShape::getFacetMeshForNode(node)->getConstVerticesPtr()[0]);
        return KyVec3(node->getObject()->getCachedGeom()->getConstVerticesPtr()[0]) - base;
    }

    void addThreeFrames() const
    {
        // The frames arrive out of order and 160 comes twice. The later call for 160 replaces the
        // earlier one, which leaves (1, 0, 0) at 0, (0, -2, 0) at 160 and (0, -6, 4) at 320.
        modifier->addSimulationData(320, offsets({0, -6, 4}));
        modifier->addSimulationData(160, offsets({9, 9, 9}));
        modifier->addSimulationData(0, offsets({1, 0, 0}));
        modifier->addSimulationData(160, offsets({0, -2, 0}));
    }

    KyMobrixModifier* modifier = addModifier(cloth);
};

TEST_F(Modifier, PlaysFramesBackBySceneTimeFromAnyOtherTime)
{
    addThreeFrames();
    ASSERT_EQ(modifier->getSimulationFrames().size(), 3);
    modifier->setFreezeSimulation(true);
    // Nothing moves before the first frame, offsets blend linearly between frames, and the last
    // one holds. Time 80 is halfway from 0 to 160, so (1, 0, 0) and (0, -2, 0) give (0.5, -1, 0).
    const std::pair<KyTime, KyVec3> expected[] = {{-10, {0, 0, 0}},  {0, {1, 0, 0}},    {80, {0.5f, -1, 0}},
                                                  {240, {0, -4, 2}}, {320, {0, -6, 4}}, {400, {0, -6, 4}}};
    for (const auto& from : expected) {
        for (const auto& [time, displacement] : expected) {
            // Visiting another time first makes sure that the result does not depend on what was
            // evaluated before.
            displacementAt(cloth, from.first);
            EXPECT_EQ(displacementAt(cloth, time), displacement) << "from " << from.first << " to " << time;
        }
    }
    // The loops end at time 400, so the scene time stays the same here and the zero has to come
    // from the clearing itself.
    modifier->clearSimulationData();
    EXPECT_EQ(displacementAt(cloth, 400), KyVec3());
}

TEST_F(Modifier, AsksForNoEvaluationWhileTheLastFrameHolds)
{
    addThreeFrames();
    // Evaluates past the last frame at 320 before counting starts, so that the step to 500 asks
    // for the offsets already shown.
    displacementAt(cloth, 400);
    SignalCount stale(modifier, &KyModifier::currentValueChanged);
    kyScene->setTime(500);
    EXPECT_EQ(stale.take(), 0);
}

TEST_F(Modifier, BlendsFramesThatAreFurtherApartThanAnIntHolds)
{
    modifier->addSimulationData(-2000000000, offsets({0, 0, 0}));
    modifier->addSimulationData(2000000000, offsets({4, 0, 0}));
    // The frames are 4000000000 apart, more than a 32-bit int holds. The time is 3000000000 after
    // the first one, three quarters of the way, so x is 0.75 * 4 = 3.
    EXPECT_EQ(displacementAt(cloth, 1000000000), KyVec3(3, 0, 0));
}

TEST_F(Modifier, InverseUndoesAndAMeshOfAnotherSizeIsLeftAlone)
{
    addThreeFrames();
    kyScene->setTime(240);
    const KyFacetMeshPtr fitting = Meshes::gridSheet(1, 1, 10, 10);
    const KyFacetMeshPtr larger = Meshes::gridSheet(2, 1, 10, 10);
    // At 240 the offset of vertex 0 is (0, -4, 2), so the inverse takes (-5, 0, -5) to (-5, 4,
    // -7). The larger mesh does not match the frames' vertex count; apply() still reports success
    // but moves nothing.
    modifier->applyInverse(*fitting, *cloth);
    EXPECT_EQ(modifier->apply(*larger, *cloth), KY_NO_ERROR);
    EXPECT_EQ(KyVec3(fitting->getConstVerticesPtr()[0]), KyVec3(-5, 4, -7));
    EXPECT_EQ(KyVec3(larger->getConstVerticesPtr()[0]), KyVec3(-5, 0, -5));
}

TEST_F(Modifier, RefusesWhatDoesNotFitAndSaysSo)
{
    addThreeFrames();
    modifier->addSimulationData(480, QVector<KyVec3>(vertexCount + 1));
    modifier->setTargetVertexCount(-2);
    modifier->setName("");
    EXPECT_EQ(modifier->getSimulationFrames().size(), 3);
    EXPECT_EQ(modifier->getTargetVertexCount(), vertexCount);
    EXPECT_EQ(modifier->getName(), "Mobrix Simulation");
    EXPECT_THAT(log(), AllOf(HasSubstr("Invalid size list"), HasSubstr("Invalid vert count"), HasSubstr("setName()")));
}

TEST_F(Modifier, ShowsWhatAppliesToItsType)
{
    // The type itself, and for the dynamic types the base-shape mode and the freeze flag, for the volumes the cell
    // size as well; a static surface and a volume's surface add-on show nothing more.
    const int shownByType[] = {1, 1 + 2, 1 + 2, 1 + 3, 1 + 3, 1};
    for (int type = 0; type < 6; ++type) {
        run(QString("Scene.getNode(0).getObject().getModifier(0).setSimulationObjectType(%1)").arg(type));
        EXPECT_EQ(shownProperties(*modifier).size(), shownByType[type]) << type;
    }
}

TEST_F(Modifier, EachMapHasItsOwnSlotsAndName)
{
    publish("m", modifier);
    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        const KyWeightMapPtr map = filledMap(1);
        publish("map", map);
        const QString stem = QString(info.displayName).remove(' ');
        // arg() fills all three places of %1. Each slot gets a new map, so a getter that reads
        // another slot returns a different pointer.
        EXPECT_EQ(run(QString("m.set%1(map); m.invalidate%1(); m.get%1()").arg(stem)).toQObject(), map.get());
        EXPECT_EQ(modifier->getWeights(info.which), map.get());
        EXPECT_EQ(map->getLabel(), info.displayName);
    }
}

TEST_F(Modifier, AMapOfAnotherSizeIsRefusedAndTheFramesKept)
{
    addThreeFrames();
    modifier->setInfluenceWeights(filledMap(1));
    EXPECT_EQ(modifier->getSimulationFrames().size(), 3);
    EXPECT_EQ(modifier->setMassDensityWeights(filledMap(1, 500)), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_THAT(log(), HasSubstr("must have 4 weights, one a vertex, not 500"));
    EXPECT_EQ(modifier->getMassDensityWeights(), nullptr);
    EXPECT_EQ(modifier->getTargetVertexCount(), 4);
    EXPECT_EQ(modifier->getSimulationFrames().size(), 3);
}

TEST_F(Modifier, HearsOfEditsToAMapForAsLongAsItHoldsIt)
{
    const KyWeightMapPtr map = filledMap(1);
    modifier->setInfluenceWeights(map);
    modifier->setMassDensityWeights(map);
    // The map now sits in one slot instead of two. An edit must still be heard, and once only.
    modifier->setInfluenceWeights(nullptr);
    SignalCount edits(modifier, &KyMobrixModifier::weightsChanged);
    emit map->weightValuesChanged();
    EXPECT_EQ(edits.take(), 1);

    modifier->setMassDensityWeights(nullptr);
    // Discards what emptying the slot itself may have signalled, so that the next count covers
    // only the edit.
    edits.take();
    emit map->weightValuesChanged();
    EXPECT_EQ(edits.take(), 0);
}

TEST_F(Modifier, UndoOutlivesTheModifier)
{
    const int before = kyUndoStack->getNumItems();
    const KyWeightMapPtr map = filledMap(1);
    modifier->setInfluenceWeights(map);
    modifier->setInfluenceWeights(map);
    // Setting the map that is already there adds no undo step.
    EXPECT_EQ(kyUndoStack->getNumItems(), before + 1);
    cloth->getObject()->removeModifier(modifier);
    kyUndoStack->undo();
    // The one reference left is the local pointer, so neither the removed modifier nor the undo
    // stack still holds the map.
    EXPECT_EQ(map->getRefCount(), 1);
}

TEST_F(Modifier, ATopologyChangeRemapsTheMapsAndDropsTheFrames)
{
    addThreeFrames();
    modifier->setBendStiffnessWeights(filledMap(0));
    modifier->getBendStiffnessWeights()->setFloatWeight(3, 1);
    const int undoItems = kyUndoStack->getNumItems();

    KyIndexChangeSet changes;
    // Entry i gives the new index of old vertex i: vertex 0 is gone and vertex 3 becomes 0, which
    // is where its weight of 1 must turn up.
    changes.addChangeMap(KyIndexChangeSet::Vertices, {-1, 2, 1, 0}, 3);
    emit modifier->remapForTopologyChange(nullptr, &changes);

    EXPECT_TRUE(modifier->getSimulationFrames().isEmpty());
    EXPECT_EQ(modifier->getTargetVertexCount(), 3);
    ASSERT_EQ(modifier->getBendStiffnessWeights()->getNumWeights(), 3);
    EXPECT_EQ(modifier->getBendStiffnessWeights()->getFloatWeight(0), 1);
    EXPECT_EQ(kyUndoStack->getNumItems(), undoItems);
}

TEST_F(Modifier, ADuplicateHasTheFramesAndMapsOfItsOwn)
{
    addThreeFrames();
    modifier->setCellSize(2);
    modifier->setInfluenceWeights(filledMap(1));
    KyNode* twin = cloth->duplicate();
    // The original is changed only after the duplication, so frames or maps shared with the twin
    // would show here.
    modifier->clearSimulationData();
    modifier->getInfluenceWeights()->fill(0);

    const KyMobrixModifier* copy = KyMobrixModifier::findOn(twin);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getNumProperties(), 4);
    EXPECT_EQ(copy->getCellSize(), 2);
    EXPECT_EQ(copy->getInfluenceWeights()->getFloatWeight(0), 1);
    EXPECT_EQ(displacementAt(twin, 240), KyVec3(0, -4, 2));
}

TEST_F(Modifier, MergingCombinesSharedMapsAndCopiesTheOthers)
{
    KyMobrixModifier other;
    other.setInfluenceWeights(filledMap(0));
    other.getInfluenceWeights()->setFloatWeight(1, 1);
    other.setMassDensityWeights(filledMap(1));
    modifier->setInfluenceWeights(filledMap(0));

    KyElementDuplicateContext context;
    modifier->doMergeElement(&other, &context);
    // Both sides have an influence map, and the 1 at vertex 1 comes from the other. The mass
    // density map exists only there, so it must arrive as a separate object.
    EXPECT_EQ(modifier->getInfluenceWeights()->getFloatWeight(1), 1);
    ASSERT_NE(modifier->getMassDensityWeights(), nullptr);
    EXPECT_NE(modifier->getMassDensityWeights(), other.getMassDensityWeights());
}

} // namespace
