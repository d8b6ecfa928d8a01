/*
 * Tests how the hair modifiers are set up on a node and how they treat guides they cannot use.
 * Scripts call the engine's functions, and the tests then look at the modifier stack, the
 * evaluated strands or the objects added to the scene. Most start from grow() with a single guide
 * on the level scalp, so the expected counts can be worked out by hand. Others build a skinned
 * figure or call the file reader directly.
 */
#include "HairGenerationTest.h"

#include "hairgen/KyExtraMobrixHairGenerationModifierIO.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySkinBinding.h"
#include "support/Meshes.h"

#include <set>
#include <tuple>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class HairModifiers : public HairGenerationTest
{
protected:
    QStringList stackOf(const KyNode* node)
    {
        QStringList classes;
        // Keeps the order of the stack, which the test below compares as well as the classes.
        for (const KyModifier* modifier : node->getObject()->getModifierList())
            classes.append(modifier->className());
        return classes;
    }
};

} // namespace

TEST_F(HairModifiers, AreAddedOnceAndInOrderToPolylinesOnly)
{
    grow({upright(2, 7)});
    // With one generator gone, the first of the next two calls has something to restore, while the
    // second must add nothing.
    run("hair.getObject().removeModifier(preSim)");
    EXPECT_EQ(number("engine.addHairModifiers(hair) + engine.addHairModifiers(hair)"), 0);
    // The generator class appears twice because the pre-simulation and the render generator are
    // two instances of it.
    EXPECT_THAT(stackOf(hairNode()),
                ElementsAre("KyMobrixHairFollowModifier", "KyMobrixHairGenerationModifier", "KyMobrixModifier",
                            "KyMobrixHairGenerationModifier", "KyLineTessellationModifier"));
    // Evaluates the hair before the setting changes, so that the next check depends on the
    // provider telling the restored generator about it.
    strands();
    // One guide and two hairs for it make three strands.
    EXPECT_EQ(strandsAfter("p.setPreSimHairsPerGuide(2)").size(), 3u) << "the provider finds the new generator";

    EXPECT_EQ(number("engine.addHairModifiers(scalp)"), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_THAT(log(), HasSubstr("Node scalp does not have a valid mesh."));
    EXPECT_EQ(number("engine.addHairModifiers(null)"), KY_ILLEGAL_ARGUMENT_ERROR);
}

TEST_F(HairModifiers, TakeOverFromTheRigOfASkinnedFigure)
{
    auto* shape = new KyFacetShape;
    shape->setFacetMesh(Meshes::polylines({upright(0, 0)}));
    auto* figure = new KyFigure;
    figure->setObject(new KyObject);
    figure->getObject()->addShape(shape);
    auto* bone = new KyBone;
    figure->addNodeChild(bone);
    // The weight map has one entry for each of the guide's two vertices.
    auto* skin = new KySkinBinding;
    ASSERT_EQ(skin->addBoneBinding(bone, new KyWeightMap(2)), KY_NO_ERROR);
    figure->getObject()->addModifier(skin);
    kyScene->addNode(figure);
    publish("figure", figure);

    EXPECT_EQ(number("engine.addHairModifiers(figure)"), 0);
    // The skin has lost its bone, which would otherwise go on deforming the hair alongside the new
    // modifiers.
    EXPECT_EQ(skin->getNumBoneBindings(), 0);
    EXPECT_TRUE(figure->getFollowingProjectionOptionsObject()->property("disableMorphProjection").toBool());
}

TEST_F(HairModifiers, LeaveGuidesAloneThatAreUnboundOrNotTheNodes)
{
    grow({upright(2, 7)});
    auto* generator = object<KyMobrixHairGenerationModifier>("preSim");
    // With generation off, the evaluated hair is just the guide with its two points, which is what
    // the copy below needs to start from.
    run("preSim.setGenerateHairs(false)");
    const KyFacetMeshPtr longer = hairMesh()->makeCopy();
    // A third point makes the line differ from the node's own guide. The segment is added to a
    // copy, so the node's evaluated mesh isn't touched.
    longer->addSegmentToLastPolyline(longer->addVertex(2, 9, 7), 0);
    longer->finishEdit();
    run("preSim.setGenerateHairs(true)");
    // The generator must refuse the mesh and leave its three vertices as they are.
    EXPECT_EQ(generator->apply(*longer, *hairNode()), KY_OPERATION_FAILED_ERROR);
    EXPECT_EQ(longer->getNumVertices(), 3);

    // Eight points instead of the guide's two show that the generator has worked on it. Away from
    // the scalp the guide comes back as it was drawn, and back on the scalp it has eight points
    // again.
    EXPECT_EQ(strands()[0].size(), 8u);
    EXPECT_EQ(strandsAfter("scalp.removeNodeChild(hair)"), Strands{upright(2, 7)});
    EXPECT_EQ(generator->getBaseCorrespondenceMesh(), nullptr);
    EXPECT_EQ(strandsAfter("scalp.addNodeChild(hair, false)")[0].size(), 8u);
}

TEST_F(HairModifiers, TheTriangulatedSurfaceBecomesAProp)
{
    grow({upright(2.5f, 7.5f)});
    EXPECT_EQ(object<KyNode>("engine.createGuideTriangulatedPropForSelectedSurface('Other')"), nullptr);

    const auto* prop = object<KyNode>("engine.createGuideTriangulatedPropForSelectedSurface('Hair')");
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->getName(), "Hair-delauny");
    EXPECT_EQ(prop->getNodeParent(), object<KyNode>("scalp"));
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(prop);
    // A guide inside the square joins up with its four corners, which makes four triangles. Its
    // root is vertex 4, after the corners 0 to 3.
    EXPECT_EQ(mesh->getNumFacets(), 4);
    EXPECT_TRUE(mesh->getVertex(4).equals({2.5f, 0, 7.5f}, 1e-4f));
}

TEST_F(HairModifiers, DebugRootsAreDrawnInRedForTargetSurfacesGroups)
{
    grow({upright(2.5f, 7.5f)});
    // The group isn't in mode 1 yet, so nothing may be drawn even though a density is set.
    run("p.setPreSimHairsDensity(2); p.setPreSimHairSeed(0); engine.debugGeneratedHairRootPoints(3, '#0000ff')");
    EXPECT_TRUE(kyScene->getDebugPoints().empty());

    run("p.setHairGenerationMode(1); engine.debugGeneratedHairRootPoints(3, '#0000ff')");
    ASSERT_EQ(kyScene->getDebugPoints().size(), 1u);
    const KyDebugGeometry drawn = kyScene->getDebugPoints().front();
    EXPECT_EQ(drawn.id, 3);
    // Red replaces the blue that the script asked for.
    EXPECT_EQ(drawn.color, QColor(Qt::red));
    // Two roots a square centimetre on the 10 by 10 scalp, each a point of the scalp and none twice; spread over it,
    // so that each quarter of the scalp holds about a quarter of them.
    ASSERT_EQ(drawn.points.size(), 200u);
    std::set<std::tuple<float, float, float>> distinct;
    // Indexed by whether x and z are below 5. An even spread puts 200 / 4 = 50 roots in each
    // quarter, and the limits leave 20 either way for chance.
    int quarters[2][2] = {};
    for (const KyVec3& point : drawn.points) {
        EXPECT_TRUE(point.y == 0 && point.x >= 0 && point.x <= 10 && point.z >= 0 && point.z <= 10) << point;
        distinct.insert({point.x, point.y, point.z});
        ++quarters[point.x < 5][point.z < 5];
    }
    EXPECT_EQ(distinct.size(), 200u);
    for (const auto& row : quarters) {
        for (const int count : row)
            EXPECT_TRUE(count > 30 && count < 70) << count << " roots in a quarter";
    }

    // The map lets hair grow where u is below 0.5, which is the half of the scalp where z is below 5.
    run("p.setPreSimHairsDensityMap(leftHalf); engine.debugGeneratedHairRootPoints(3, '#0000ff')");
    // On this scalp u = 0.1 + 0.08 * z, which reaches 0.5 at z = 5. The white half covers 50
    // square centimetres, and two roots on each make 100.
    const std::vector<KyVec3>& onTheLeft = kyScene->getDebugPoints().front().points;
    EXPECT_EQ(onTheLeft.size(), 100u);
    for (const KyVec3& point : onTheLeft)
        EXPECT_LT(point.z, 5) << point;
}

TEST_F(HairModifiers, AreReadFromAFileOnlyOntoAnObject)
{
    KyExtraMobrixHairGenerationModifierIO io;
    // Without an object to hold it, no modifier is made, even for the name of a real generator.
    EXPECT_EQ(io.createInstance("Mobrix Hair Generator", nullptr), nullptr);

    grow({upright(2.5f, 7.5f)});
    KyObject* object = hairNode()->getObject();
    // The new modifier takes the name passed in and is put on the object's stack by createInstance
    // itself, so the caller needn't add it.
    KyModifier* read = io.createInstance("Read Generator", object);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getName(), "Read Generator");
    EXPECT_TRUE(object->getModifierList().contains(read));
}
