/*
 * Builds small figures by script and checks where their vertices land in world space once morphs,
 * bones, node transforms, followers and parents have acted on them. The fixture's constructor
 * defines the script functions `figure` and `vertex`; a test poses nodes through their controls
 * and reads the rounded positions back as text. CountingModifier is a C++ probe put into a
 * modifier stack to count its evaluations. The last test leaves geometry aside and looks up
 * materials by name.
 */
#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyObject.h"
#include "support/ScriptTest.h"

namespace {

/// Scripts get `figure(name)`: a quad at X = 10 to 20 whose far edge is bound to a bone at X = 10.
class SceneGraph : public ScriptTest
{
protected:
    SceneGraph()
    {
        // The node's origin is at X = 3 and the bone's at X = 10, so a result tells which of the
        // two turned a vertex. Weights of 1 and 0.5 make vertex 1 follow the bone fully and vertex
        // 2 halfway. Rounding to hundredths lets positions be compared as exact text.
        run(R"(function figure(name) {
                   var mesh = {vertices: [[10, 0, 0], [20, 0, 0], [20, 0, 5], [10, 0, 5]], faces: [[0, 1, 2, 3]]};
                   var node = Scene.createMesh(name, mesh, new KyFigure());
                   var bone = new KyBone("arm"), skin = new KySkinBinding(), weights = new KyWeightMap(4);
                   node.setOrigin([3, 0, 0]);
                   bone.setOrigin([10, 0, 0]);
                   node.addNodeChild(bone, false);
                   weights.setFloatWeight(1, 1);
                   weights.setFloatWeight(2, 0.5);
                   skin.addBoneBinding(bone, weights);
                   node.getObject().addModifier(skin);
                   return node;
               }
               function vertex(node, index) {
                   return Scene.getVertices(node)[index].map(function (x) { return Math.round(x * 100) / 100; });
               })");
    }
};

class CountingModifier : public KyModifier
{
public:
    KyError apply(KyVertexMesh&, KyNode&) override
    {
        ++applied;
        // Fails on purpose and leaves the mesh alone, so a test can see whether the stack carries
        // on.
        return KY_OPERATION_FAILED_ERROR;
    }

    int applied = 0;
};

} // namespace

TEST_F(SceneGraph, MorphsComeBeforeSkinningAndTheWorldTransformLast)
{
    run(R"(var body = figure("body"), morph = new KyMorph("longer");
           morph.addDelta(1, [4, 0, 0]);
           body.getObject().addModifier(morph);)");
    EXPECT_EQ(text("vertex(body, 1)"), "20,0,0");

    // Half the morph moves vertex 1 from X = 20 to 22, which is 12 from the bone, so the quarter
    // turn puts it at (10, 12, 0); skinning first would give (12, 10, 0). Vertex 2 ends midway
    // between (20, 0, 5) and (10, 10, 5).
    run("morph.getValueChannel().setValue(0.5); body.findBone('arm').getZRotControl().setValue(90);");
    EXPECT_EQ(text("vertex(body, 1)"), "10,12,0");
    EXPECT_EQ(text("vertex(body, 2)"), "15,5,5");

    // Seen from the node's origin at X = 3 the vertex is at (7, 12, 0), which a quarter turn about
    // Y takes to (0, 12, -7).
    run("body.getYRotControl().setValue(90)");
    EXPECT_EQ(text("vertex(body, 1)"), "3,12,-7");
}

TEST_F(SceneGraph, AFollowerTakesItsTargetsPlaceAndPose)
{
    // The sleeve is read once before the bone turns, so a result kept from that read would show up
    // as a wrong position below.
    run(R"(var body = figure("body"), sleeve = figure("sleeve");
           sleeve.setFollowTarget(body);
           vertex(sleeve, 1);
           body.findBone("arm").getZRotControl().setValue(90);)");
    EXPECT_EQ(text("vertex(sleeve, 1)"), "10,10,0");
    run("body.getZPosControl().setValue(7)");
    EXPECT_EQ(text("vertex(sleeve, 1)"), "10,10,7");
    // In this mode the sleeve still takes the body's place, Z = 7, but no longer the pose of its
    // bones.
    run("sleeve.getFollowModeControl().setValue(1)");
    EXPECT_EQ(text("vertex(sleeve, 1)"), "20,0,7");

    // Either call would close a circle, since the sleeve already depends on the body.
    EXPECT_EQ(number("body.setFollowTarget(sleeve)"), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(number("sleeve.findBone('arm').addNodeChild(body, false)"), KY_ILLEGAL_ARGUMENT_ERROR);
    run("Scene.removeNode(body)");
    EXPECT_EQ(text("vertex(sleeve, 1)"), "20,0,0");
}

TEST_F(SceneGraph, ParentingInPlaceMovesNothing)
{
    run(R"(var parent = figure("parent"), child = figure("child");
           parent.getYRotControl().setValue(30);
           parent.getScaleControl().setValue(2);
           child.getXRotControl().setValue(90);
           parent.addNodeChild(child, true);)");
    // The child's own quarter turn about X takes (17, 0, 5), seen from its origin, to (17, -5, 0).
    // The parent's turn and doubled scale must not show.
    EXPECT_EQ(text("vertex(child, 2)"), "20,-5,0");
}

TEST_F(SceneGraph, ADuplicateMovesWithItsOwnBones)
{
    run(R"(var body = figure("body");
           body.getYPosControl().setValue(1);
           var twin = body.duplicate();
           twin.findBone("arm").getZRotControl().setValue(90);)");
    EXPECT_EQ(text("twin.getLabel()"), "body 2");
    // The twin's bone turns the vertex to (10, 10, 0) and the copied Y position adds 1; the body's
    // own bone stays unturned.
    EXPECT_EQ(text("vertex(twin, 1)"), "10,11,0");
    EXPECT_EQ(text("vertex(body, 1)"), "20,1,0");
}

TEST_F(SceneGraph, TheStackRunsOnlyWhenItsResultIsNeededAndStale)
{
    run("var body = figure('body'), x = body.getXPosControl(); x.setValue(0, 0); x.setValue(100, 50);");
    auto* counter = new CountingModifier;
    object<KyObject>("body.getObject()")->addModifier(counter);

    // X changes at each of these times, but nobody asks for vertices, so the stack has no reason
    // to run.
    run("for (var time = 1; time <= 100; ++time) Scene.setTime(time);");
    EXPECT_EQ(counter->applied, 0);
    EXPECT_EQ(text("vertex(body, 0)"), "60,0,0") << "a failing modifier does not stop the stack";
    // The last key is at time 100, so nothing differs at 200 and the result of the first read
    // still serves.
    run("Scene.setTime(200); vertex(body, 0);");
    EXPECT_EQ(counter->applied, 1);
}

TEST_F(SceneGraph, MaterialsAreFoundByTheirNamesAsTheyAreNow)
{
    run(R"(var node = Scene.createMesh("two", {vertices: [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
               groups: [{material: "A", faces: [[0, 1, 2]]}, {material: "B", lines: [[0, 1]]}]});
           var shape = node.getObject().getCurrentShape();
           shape.findMaterial("B").setName("C");
           shape.addMaterial(new KyDefaultMaterial("B"));
           function names() {
               return [0, 1, 2].map(function (i) { return shape.getMaterial(i).getName(); });
           })");
    EXPECT_EQ(text("names()"), "A,C,B");
    EXPECT_EQ(text("[shape.findMaterialIndex('C'), shape.findMaterialIndex('B'), shape.findMaterialIndex('A')]"),
              "1,2,0");
    // A material whose name is already taken is not added: the count stays at 3.
    EXPECT_EQ(text("shape.addMaterial(new KyDefaultMaterial('C')); [shape.getNumMaterials(), names()]"), "3,A,C,B");
}
