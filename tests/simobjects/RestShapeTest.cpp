/*
 * Checks which positions a mesh takes as its rest shape in the four base shape modes. Morphs,
 * bones and transforms move one corner of a square by amounts that can be told apart in the sum,
 * so the expected point shows which of them took part. The helper restCorner does a whole round:
 * it sets the mode and time, makes a fresh record, builds its rest mesh and then the tables, and
 * reads the corner's row. Several tests also check that what was changed for the build is put back
 * afterwards.
 */
#include "TableTest.h"

#include "kycore/properties/KyController.h"
#include "kycore/scene/KyBuildGeometryFilter.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KySkinBinding.h"

using namespace KyMobrixSimulation;

namespace {

constexpr KyTime startTime = 1600;
constexpr int corner = 1; ///< of the square, at (10, 0, 0)

class RestShape : public TableTest
{
protected:
    /// A morph that moves the corner along X.
    static KyMorph* addMorph(KyNode* node, const QString& name, const QString& type, float reach, double value)
    {
        auto* morph = new KyMorph;
        // The name matters as well as the type: the prefixes SimulationShape_ and SimulationBase_
        // tie a morph to another morph or to a node.
        morph->setName(name);
        morph->addDelta(corner, {reach, 0, 0});
        morph->getValueChannel()->setPresentationType(type);
        morph->getValueChannel()->setValue(value);
        node->getObject()->addModifier(morph);
        return morph;
    }

    /// A figure with the square as its mesh, bound wholly to its one bone by a binding made for that many vertices.
    static KyFigure* addFigure(const QString& name, int boundVertices = 4)
    {
        auto* figure = new KyFigure;
        figure->setName(name);
        auto* shape = new KyFacetShape;
        shape->setFacetMesh(square());
        figure->setObject(new KyObject);
        figure->getObject()->addShape(shape);
        auto* bone = new KyBone;
        bone->setName("bone");
        figure->addNodeChild(bone);
        kyScene->addNode(figure);

        // The count may differ from the 4 vertices of the mesh, while the weight map keeps 4. A
        // test uses this to get a binding that does not fit.
        auto* skin = new KySkinBinding(boundVertices);
        auto* weights = new KyWeightMap(4);
        weights->fill(1);
        skin->addBoneBinding(bone, weights);
        figure->getObject()->addModifier(skin);
        figure->getObject()->addModifier(new KyMobrixModifier);
        return figure;
    }

    /// Where the vertex table has the corner at rest.
    float4 restCorner(KyNode* node, KyMobrixModifier::SimulationBaseShapeMode mode)
    {
        // The node has to carry the modifier already, since the pointer is used as it comes.
        KyMobrixModifier::findOn(node)->setSimulationBaseShapeMode(mode);
        // Has to come before the record is made, whose source mesh is that of the current time.
        // The rest mesh may still be built for time 0.
        kyScene->setTime(startTime);
        // With an older record left in the list, the row read below would belong to that one.
        records.clear();
        KyNoFilterBuildGeometryFilter filter;
        addRecord(node, {{"isSim", true}}).buildRestShapeMesh(startTime, &filter);
        build();
        return vertices().restPosition[corner];
    }
};

/// Adds a vertex at any time but 0.
class GrowingModifier : public KyMeshModifier
{
public:
    KyError apply(KyVertexMesh& mesh, KyNode&) override
    {
        // The source mesh, made at the start time, so has 5 vertices and the rest mesh of time 0
        // has 4.
        if (kyScene->getTime() != 0)
            mesh.addVertex(0, 0, 0);
        return KY_NO_ERROR;
    }
};

} // namespace

TEST_F(RestShape, EachModePicksItsTimeAndItsMorphs)
{
    KyNode* node = addNode("square", square());
    // Lower case and a deeper path still make a shape morph. Reaches of 1 and 100 keep the two
    // morphs apart in the sum.
    for (const auto& [type, reach] : {std::pair{"modifier/shape/Body", 1.0f}, {"Modifier/Pose", 100.0f}}) {
        KyFloatProperty* value = addMorph(node, type, type, reach, 0)->getValueChannel();
        // Half of the morph at time 0 and all of it at the start time.
        value->setValue(0, 0.5);
        value->setValue(startTime, 1);
    }
    node->getYPosControl()->setValue(0, 3);
    node->getYPosControl()->setValue(startTime, 7);
    // An origin away from zero, which must not show in the points below.
    node->setOrigin({5, 5, 5});

    // At the start time both morphs count in full, 10 + 1 + 100 = 111; at time 0 they count half,
    // 10 + 0.5 + 50 = 60.5. The two shape modes leave out the pose morph and give 11 and 10.5. The
    // node's own height of 7 or 3 stays in all four.
    EXPECT_THAT(restCorner(node, KyMobrixModifier::StartFrame), isNearPoint(111, 7, 0));
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ZeroFrame), isNearPoint(60.5f, 3, 0));
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(11, 7, 0));
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtZeroFrame), isNearPoint(10.5f, 3, 0));
    // The last call took its rest shape from time 0 without the pose morph, yet the current
    // position is that of the start time with both morphs.
    EXPECT_THAT(vertices().currentPosition[corner], isNearPoint(111, 7, 0));
}

TEST_F(RestShape, SimulationMorphsStandInAndTheBaseMorphDrivesItsLinks)
{
    KyNode* node = addNode("square", square());
    addMorph(node, "Wide", "Modifier/Shape", 1000, 0.5);
    addMorph(node, "SimulationShape_Wide", "Modifier/Simulation/Shape", 2, 0);
    KyMorph* base = addMorph(node, "SimulationBase_square", "Modifier/Simulation/Base", 20, 0);
    KyMorph* added = addMorph(node, "added", "Modifier/Pose", 400, 0);
    added->getValueChannel()->linkTo(base->getValueChannel(), KyERCLink::DeltaAdd, 0.5);
    addMorph(node, "taken", "Modifier/Pose", 4, 0)
        ->getValueChannel()
        ->linkTo(base->getValueChannel(), KyERCLink::Subtract, 1);

    // To the square's 10 the replacement for Wide adds 2 * 0.5 = 1 instead of 500, at the value of
    // the morph it replaces and not at its own 0. The base morph counts in full, 20, though its
    // channel is at 0. The pose morphs, which this mode would leave out, come in through their
    // links: 400 * 0.5 = 200 is added and 4 taken off.
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(10 + 1 + 20 + 200 - 4, 0, 0));
    // The base morph is driven for the build alone: no controller stays on it, and the linked
    // morph is back at 0.
    EXPECT_EQ(base->getValueChannel()->getNumControllers(), 0);
    EXPECT_EQ(added->getValueChannel()->getValue(), 0);
}

TEST_F(RestShape, AGarmentIsUnposedAndTakesTheBaseMorphForTheFigureItFollows)
{
    KyFigure* body = addFigure("body");
    KyFigure* garment = addFigure("garment");
    garment->setFollowTarget(body);
    // The body's bone moves along Y and the garment's along Z, so the point tells whose pose was
    // used.
    body->findBone("bone")->getYPosControl()->setValue(30);
    garment->findBone("bone")->getZPosControl()->setValue(4);
    addMorph(garment, "SimulationBase_garment", "Modifier/Simulation/Base", 1, 0);
    // With no base morph for the body yet, the one with the garment's own name is used: 10 + 1.
    EXPECT_THAT(restCorner(garment, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(11, 0, 0));

    addMorph(garment, "SimulationBase_body", "Modifier/Simulation/Base", 2, 0);
    // The morph named for the body now replaces the garment's own: 10 + 2, where both together
    // would give 13.
    EXPECT_THAT(restCorner(garment, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(12, 0, 0));
    // The posed mode has the movement of both bones and no base morph.
    EXPECT_THAT(restCorner(garment, KyMobrixModifier::StartFrame), isNearPoint(10, 30, 4));
}

TEST_F(RestShape, ShapeMorphsTakePartAboveTheThresholdAndOnlyBeforeTheSkinning)
{
    // Shape morphs of 1000 cm at values about the threshold of 0.00001.
    const std::pair<double, float> values[] = {{0.000009, 10}, {-0.000009, 10}, {0.000011, 10.011f}, {-0.00002, 9.98f}};
    // The size of the value is compared and not its sign: 0.000009 would move the corner by 0.009
    // and is skipped, while -0.00002 moves it by -0.02.
    for (const auto& [value, x] : values) {
        SCOPED_TRACE(value);
        KyNode* node = addNode("square", square());
        addMorph(node, "Slight", "Modifier/Shape", 1000, value);
        EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(x, 0, 0));
    }

    // Only the prefix as written names a stand-in: in lower case the morph it would replace takes part itself.
    KyNode* node = addNode("square", square());
    addMorph(node, "Wide", "Modifier/Shape", 1000, 0.5);
    addMorph(node, "simulationshape_Wide", "Modifier/Simulation/Shape", 2, 0);
    // Wide itself adds 1000 * 0.5 to the square's 10.
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(510, 0, 0));

    // A morph after the skin binding is left out, unless the binding was made for another vertex count and so is
    // no binding of this mesh at all.
    for (const auto& [bound, x] : {std::pair{4, 10.0f}, {5, 13.0f}}) {
        SCOPED_TRACE(bound);
        KyFigure* figure = addFigure("figure", bound);
        auto* late = new KyMorph;
        late->addDelta(corner, {3, 0, 0});
        late->getValueChannel()->setPresentationType("Modifier/Shape");
        late->getValueChannel()->setValue(1);
        // In the binding's own section, where it follows the binding.
        late->setPreferredModifierStackSectionID(
            figure->getObject()->getModifierList().value(0)->getPreferredModifierStackSectionID());
        figure->getObject()->addModifier(late);
        // These two pin the order of the modifiers; if the morph came first, the points below
        // would say nothing about morphs behind a binding.
        ASSERT_TRUE(qobject_cast<KySkinBinding*>(figure->getObject()->getModifierList().value(0)));
        ASSERT_EQ(figure->getObject()->getModifierList().indexOf(late), 1) << "after the binding";
        EXPECT_THAT(restCorner(figure, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(x, 0, 0));
    }
}

TEST_F(RestShape, HairTakesItsShapeFromTheUnposedFigureThatCarriesIt)
{
    // A strand and a square on the bone of a figure whose bone is raised by 30 cm.
    KyFigure* figure = addFigure("body");
    KyBone* bone = figure->findBone("bone");
    bone->getYPosControl()->setValue(30);
    KyFacetMeshPtr strand(new KyFacetMesh);
    std::vector<int> points;
    for (const float y : {2.0f, 3.0f, 4.0f})
        points.push_back(strand->addVertex(1, y, 0));
    strand->activateMaterial("Hair");
    strand->addPolyline(int(points.size()), points.data());
    strand->finishEdit();
    KyNode* hair = addNode("hair", strand);
    hair->getObject()->addModifier(new IdleGenerator);
    // A surface on the same bone, to compare with the hair.
    KyNode* patch = addNode("patch", square());
    bone->addNodeChild(hair);
    bone->addNodeChild(patch);

    const auto restRoot = [&](KyNode* node, KyMobrixModifier::SimulationBaseShapeMode mode) {
        KyMobrixModifier::findOn(node)->setSimulationBaseShapeMode(mode);
        kyScene->setTime(startTime);
        records.clear();
        KyNoFilterBuildGeometryFilter filter;
        KyDynamicsSimulationNode& record = addRecord(node, {{"isSim", true}});
        // The record's own rest mesh is read below, so no tables have to be built.
        record.buildRestShapeMesh(startTime, &filter);
        return record.restMesh->getVertex(0);
    };
    // Only for hair is the figure above unposed; the patch keeps the bone's pose in every mode.
    EXPECT_EQ(restRoot(hair, KyMobrixModifier::StartFrame), KyVec3(1, 32, 0));
    // The strand's first point is at height 2; the bone's 30 is missing here and present in the
    // posed mode above.
    EXPECT_EQ(restRoot(hair, KyMobrixModifier::ShapeAtStartFrame), KyVec3(1, 2, 0));
    EXPECT_EQ(restRoot(hair, KyMobrixModifier::ShapeAtZeroFrame), KyVec3(1, 2, 0));
    EXPECT_EQ(restRoot(patch, KyMobrixModifier::ShapeAtStartFrame), KyVec3(0, 30, 0));
    EXPECT_EQ(bone->getYPosControl()->getNumControllers(), 0) << "the pose comes back";
    EXPECT_EQ(bone->getYPosControl()->getValue(), 30);
}

TEST_F(RestShape, OneOfAnotherSizeIsRefused)
{
    KyNode* node = addNode("square", square());
    node->getObject()->addModifier(new GrowingModifier);
    restCorner(node, KyMobrixModifier::ZeroFrame);

    // The rest mesh has 4 vertices for the source's 5 and cannot be matched to it, so the record
    // uses the source mesh itself and logs both counts.
    EXPECT_EQ(records[0].restMesh.get(), records[0].sourceMesh.get());
    EXPECT_THAT(log(), testing::HasSubstr("has 4 vertices instead of 5"));
}
