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
        morph->setName(name);
        morph->addDelta(corner, {reach, 0, 0});
        morph->getValueChannel()->setPresentationType(type);
        morph->getValueChannel()->setValue(value);
        node->getObject()->addModifier(morph);
        return morph;
    }

    /// A figure with the square as its mesh, bound wholly to its one bone.
    static KyFigure* addFigure(const QString& name)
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

        auto* skin = new KySkinBinding(4);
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
        KyMobrixModifier::findOn(node)->setSimulationBaseShapeMode(mode);
        kyScene->setTime(startTime);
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
        if (kyScene->getTime() != 0)
            mesh.addVertex(0, 0, 0);
        return KY_NO_ERROR;
    }
};

} // namespace

TEST_F(RestShape, EachModePicksItsTimeAndItsMorphs)
{
    KyNode* node = addNode("square", square());
    for (const auto& [type, reach] : {std::pair{"modifier/shape/Body", 1.0f}, {"Modifier/Pose", 100.0f}}) {
        KyFloatProperty* value = addMorph(node, type, type, reach, 0)->getValueChannel();
        value->setValue(0, 0.5);
        value->setValue(startTime, 1);
    }
    node->getYPosControl()->setValue(0, 3);
    node->getYPosControl()->setValue(startTime, 7);
    node->setOrigin({5, 5, 5});

    EXPECT_THAT(restCorner(node, KyMobrixModifier::StartFrame), isNearPoint(111, 7, 0));
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ZeroFrame), isNearPoint(60.5f, 3, 0));
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(11, 7, 0));
    EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtZeroFrame), isNearPoint(10.5f, 3, 0));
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

    EXPECT_THAT(restCorner(node, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(10 + 1 + 20 + 200 - 4, 0, 0));
    EXPECT_EQ(base->getValueChannel()->getNumControllers(), 0);
    EXPECT_EQ(added->getValueChannel()->getValue(), 0);
}

TEST_F(RestShape, AGarmentIsUnposedAndTakesTheBaseMorphForTheFigureItFollows)
{
    KyFigure* body = addFigure("body");
    KyFigure* garment = addFigure("garment");
    garment->setFollowTarget(body);
    body->findBone("bone")->getYPosControl()->setValue(30);
    garment->findBone("bone")->getZPosControl()->setValue(4);
    addMorph(garment, "SimulationBase_garment", "Modifier/Simulation/Base", 1, 0);
    EXPECT_THAT(restCorner(garment, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(11, 0, 0));

    addMorph(garment, "SimulationBase_body", "Modifier/Simulation/Base", 2, 0);
    EXPECT_THAT(restCorner(garment, KyMobrixModifier::ShapeAtStartFrame), isNearPoint(12, 0, 0));
    EXPECT_THAT(restCorner(garment, KyMobrixModifier::StartFrame), isNearPoint(10, 30, 4));
}

TEST_F(RestShape, OneOfAnotherSizeIsRefused)
{
    KyNode* node = addNode("square", square());
    node->getObject()->addModifier(new GrowingModifier);
    restCorner(node, KyMobrixModifier::ZeroFrame);

    EXPECT_EQ(records[0].restMesh.get(), records[0].sourceMesh.get());
    EXPECT_THAT(log(), testing::HasSubstr("has 4 vertices instead of 5"));
}
