/*
 * Saves scenes as JSON text, loads them again and checks what came back, what was refused and what
 * a failure left untouched. Several tests build the same figures by script, and describeScene()
 * turns the scene into one string at two points in time, so that two states can be compared as
 * text. Damaged files are made by editing the text of a sound one, which ties the patterns to the
 * exact spelling that the writer uses. Script variables and node pointers taken before a
 * successful load belong to the earlier scene and have to be looked up again.
 */
#include "kycore/base/KyUndoStack.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/io/KySceneFile.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KySimpleElementData.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "support/ScriptTest.h"

#include <QDir>
#include <QRegularExpression>

using testing::AllOf;
using testing::HasSubstr;

namespace {

/// A keyed, skinned and morphed figure, a garment that follows it, and a prop with lines on one of its bones.
constexpr const char* figureScene = R"js(
    var prop = Scene.createMesh("prop", {
        vertices: [[0, 0, 0], [1, 0, 0], [1.5, 1, 0], [0.5, 2, 0], [-0.5, 1, 0], [0, 0, 3]],
        groups: [{material: "Plate", faceGroup: "lid", faces: [[0, 1, 2, 3, 4]]}, {material: "Cord", lines: [[0, 5], [2]]}]});
    prop.getObject().getCurrentShape().findMaterial("Cord").setDiffuseColor([10, 20, 30]);

    function skinned(name, radius) {
        var figure = Scene.createMesh(name, Meshes.tube({radius: radius, segments: 4, rows: 2}), new KyFigure());
        var bone = new KyBone("knee"), skin = new KySkinBinding(), weights = new KyWeightMap(12);
        bone.setOrigin([0, -5, 0]);
        figure.addNodeChild(bone, false);
        for (var v = 4; v < 12; ++v)
            weights.setFloatWeight(v, v / 11);
        skin.addBoneBinding(bone, weights);
        figure.getObject().addModifier(skin);
        return figure;
    }
    var garment = skinned("garment", 16), body = skinned("body", 15), knee = body.findBone("knee");
    garment.setFollowTarget(body);
    body.createSelectionMap().addPair("Default", knee);
    knee.addNodeChild(prop, false);
    knee.getXRotControl().setValue(0, 0.1);
    knee.getXRotControl().setValue(800, 70);

    var bulge = new KyMorph("bulge"), dial = new KyFloatProperty("Fitness");
    bulge.addDelta(5, [3, 0, 1 / 3]);
    body.getObject().addModifier(bulge);
    body.addProperty(dial);
    dial.setValue(0.25);
    bulge.getValueChannel().linkTo(knee.getXRotControl(), 0, 0.01);
    bulge.getValueChannel().linkTo(dial, 0, 2);

    prop.setLabel("Pr\u00f6p \"1\"");
    Scene.selectNode(body);
    Scene.selectNode(prop);
    Scene.setTimeStep(200);
    Scene.setPlayRange(-200, 1000);
    Scene.setTime(300);

    function describeScene() {
        var time = Scene.getTime();
        var poses = [time, 800].map(function (tick) {
            Scene.setTime(tick);
            return Scene.getNodeList().map(function (node) {
                var parent = node.getNodeParent();
                return [node.className(), node.getLabel(), parent && parent.getLabel(), node.getWSPos(),
                        node.getObject() && Scene.getVertices(node)];
            });
        });
        Scene.setTime(time);
        return JSON.stringify([time, Scene.getTimeStep(), Scene.getPlayRange(), Scene.getSelectedNodeList().map(String), poses]);
    }
    var file = tempDir + "/scene.kyf";
)js";

// After roundTrip() the script function describeScene() still works, because it asks Scene for its
// nodes at each call, while variables such as body still refer to nodes of the cleared scene.
class SceneFile : public ScriptTest
{
protected:
    /// Saves, clears and loads, and expects that a second save equals the first.
    void roundTrip()
    {
        // Comparing two saves finds a member that the reader drops, since the second file would
        // lack it. It cannot find a member that is never written, so the tests check values as
        // well.
        kySaveScene(tempPath("first.kyf"));
        // With the scene emptied first, the nodes in the second save must have come from the file.
        kyScene->clear();
        kyLoadScene(tempPath("first.kyf"));
        kySaveScene(tempPath("second.kyf"));
        EXPECT_EQ(readFile(tempPath("first.kyf")).toStdString(), readFile(tempPath("second.kyf")).toStdString());
    }
};

TEST_F(SceneFile, BringsBackFiguresLinksAndTheTimeline)
{
    run(figureScene);
    // describeScene() moves the time to 800 and then puts it back to 300, so calling it here does
    // not alter the time that is saved.
    const QString before = text("describeScene()");
    roundTrip();
    EXPECT_EQ(text("describeScene()"), before);
    EXPECT_EQ(text("Scene.getNode(0).getObject().getCurrentShape().getMaterial(1).getDiffuseColor()"), "10,20,30");
    // The variable body is assigned anew, as its old node went with the cleared scene.
    EXPECT_TRUE(
        run("body = Scene.findNode('body'); body.getSelectionMap().getPairNode(0) == body.findBone('knee')").toBool());
    // Undo steps from before the load would refer to nodes that are gone, so none may be left.
    EXPECT_FALSE(kyUndoStack->canUndo());
    EXPECT_FALSE(kyScene->needsSave());
}

TEST_F(SceneFile, BringsBackPropertiesMapsDataAndHiddenFacets)
{
    auto* node = object<KyNode>("Scene.createMesh('sheet', Meshes.sheet({columns: 2, rows: 1}))");
    KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(node);
    // Facet 1 is the second of the sheet's two, so flags that were lost or shifted by the trip
    // would show.
    mesh->editFacetFlags()[1] = KyFacet::Hidden;
    mesh->finishEdit();

    KyFloatProperty* control = node->getYPosControl();
    // No value is set on this control, so getValue() answers with the default; 2.5 coming back
    // shows that the default itself was saved.
    control->setDefaultValue(2.5);
    control->setMin(-3);
    control->setPath("/Moved");
    // No image is written at this path: what has to survive is the reference to it.
    control->setMapFile(tempPath("map.png"));
    const KyTSharedPointer<KyTextureModifier> modifier = new KyTextureModifier;
    modifier->inverted = true;
    modifier->verticalTiles = 0.1f;
    control->setTextureModifier(modifier);

    // The blanks around the name must survive, since findProperty() below is given the same
    // spelling. The one item has the value 5 but stands first, so "Five" comes back only if values
    // and positions are not mixed up.
    auto* choice = new KyEnumProperty(" Choice ", false, true);
    choice->addItem("Five", 5);
    choice->setValue(5);
    auto* pair = new KyInt2Property("Pair", false, true);
    pair->setInt2Value({-4, 9});
    auto* note = new KyStringProperty("Note", true);
    note->setValue("a\nb");
    node->addProperty(choice);
    node->addProperty(pair);
    node->addPrivateProperty(note);
    // Two items that differ in nothing but name and persistence: the save has to write the first
    // and leave out the second.
    for (const bool persistent : {true, false}) {
        auto* item = new KySimpleElementData(persistent ? "kept" : "dropped", persistent);
        item->getSettings()->setStringValue("type", "ff00");
        node->addDataItem(item);
    }

    roundTrip();
    // The earlier node belongs to the cleared scene, so both pointers are fetched again before
    // anything is compared.
    node = kyScene->getNode(0);
    control = node->getYPosControl();
    EXPECT_EQ(KyFacetShape::getFacetMeshForNode(node)->getFacetFlagsPtr()[1], KyFacet::Hidden);
    EXPECT_EQ(control->getValue(), 2.5);
    EXPECT_EQ(control->getMin(), -3);
    EXPECT_EQ(control->getPath(), "/Moved");
    EXPECT_EQ(control->getMapValue(), KyTexture::fromFile(tempPath("map.png")));
    EXPECT_TRUE(control->getTextureModifier()->inverted);
    // 0.1f has no exact binary form, so equality here means that the text kept enough digits.
    EXPECT_EQ(control->getTextureModifier()->verticalTiles, 0.1f);
    run("var node = Scene.getNode(0)");
    EXPECT_EQ(text("node.findProperty(' Choice ').getStringValue()"), "Five");
    EXPECT_EQ(text("node.findProperty('Pair').getInt2Value()"), "-4,9");
    EXPECT_EQ(text("[node.findProperty('Note').getValue(), node.findProperty('Note').isPrivate()]"), "a\nb,true");
    EXPECT_EQ(node->findDataItem("kept")->getSettings()->getStringValue("type"), "ff00");
    EXPECT_EQ(node->findDataItem("dropped"), nullptr);
}

TEST_F(SceneFile, ARelativeMapPathStartsAtTheScenesFolderAndAMissingMapIsLogged)
{
    auto* node = object<KyNode>("Scene.createMesh('sheet', Meshes.sheet({columns: 2, rows: 1}))");
    node->getYPosControl()->setMapFile(tempPath("maps/bumps.png"));
    kySaveScene(tempPath("sheet.kyf"));
    // The saved text holds the full path; cutting the folder's part out of it gives a file with
    // the relative path maps/bumps.png.
    writeFile("relative.kyf", readFile(tempPath("sheet.kyf")).replace(tempPath("maps/").toUtf8(), "maps/"));
    // If the working folder were the scene's folder, a path resolved against either would come out
    // the same and the test would prove nothing.
    ASSERT_NE(QDir::currentPath(), tempPath({}));

    kyLoadScene(tempPath("relative.kyf"));
    const KyTexture* map = kyScene->getNode(0)->getYPosControl()->getMapValue();
    // The image was never written, yet the property still has a texture with the full path. The
    // missing file is reported in the log and does not fail the load.
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getFilename(), tempPath("maps/bumps.png"));
    EXPECT_THAT(log(), HasSubstr("The map \"" + tempPath("maps/bumps.png").toStdString() + "\" does not exist"));
}

/// A file may narrow the range that the code clamps a property to, as a script may, but neither widen nor lift it.
TEST_F(SceneFile, TheClampedRangesOfTheCodeStand)
{
    // Setting the level to 3 puts the text "value": 3 into the file, which is the place where the
    // cases below insert their own members.
    run(R"js(var node = Scene.createMesh("sheet", Meshes.sheet({columns: 2, rows: 1}));
             node.getObject().getCurrentShape().findProperty("SubDivision Level").setValue(3);
             Scene.save(tempDir + "/sheet.kyf");)js");
    const QString sound = readFile(tempPath("sheet.kyf"));
    // Each case pairs the inserted members with the expected value, minimum, maximum, clamped flag
    // and user flag. In the first, the range -5 to 100 is wider than the code's 0 to 4, so that
    // range stands and 12 becomes 4. In the second, the maximum 2 is narrower, so it is taken and
    // 3 becomes 2.
    const std::pair<const char*, const char*> cases[] = {
        {R"("max": 100, "min": -5, "clamped": false, "user": true, "value": 12)", "4,0,4,true,false"},
        {R"("max": 2, "value": 3)", "2,0,2,true,false"},
    };
    for (const auto& [members, expected] : cases) {
        writeFile("edited.kyf", QString(sound).replace(R"("value": 3)", members).toUtf8());
        run(R"js(Scene.load(tempDir + "/edited.kyf");
                 var level = Scene.getNode(0).getObject().getCurrentShape().findProperty("SubDivision Level");)js");
        EXPECT_EQ(text("[level.getDoubleValue(), level.getMin(), level.getMax(), level.isClamped(), "
                       "level.isUserProperty()]"),
                  expected)
            << members;
    }
}

TEST_F(SceneFile, TheEnginesSettingsBelongToTheScene)
{
    // usual.kyf is saved before the settings change, so that it can bring the old number of
    // subframes back further down.
    run(R"js(var settings = engine.getPropertyHolder(), usual = settings.getSubframes();
             Scene.save(tempDir + "/usual.kyf");
             settings.setSubframes(usual + 1);
             settings.setSimulationRange([3, 9]);)js");
    roundTrip();
    EXPECT_EQ(text("[settings.getSubframes() - usual, settings.getSimulationRange()]"), "1,3,9");

    // One number too many in the pair makes the load fail, and the subframes must then stay at
    // usual + 1. Loading the sound file afterwards sets them back to usual.
    writeFile("bad.kyf", readFile(tempPath("usual.kyf")).replace("\"pair\": [", "\"pair\": [1, "));
    EXPECT_THAT(errorOf("Scene.load(tempDir + '/bad.kyf')"), HasSubstr("pair"));
    EXPECT_EQ(number("settings.getSubframes() - usual"), 1);
    EXPECT_EQ(number("Scene.load(tempDir + '/usual.kyf'); settings.getSubframes() - usual"), 0);
}

TEST_F(SceneFile, AFaultyFileNamesItsFaultAndLeavesTheScene)
{
    run(figureScene);
    run("Scene.save(file)");
    const QString sound = readFile(tempPath("scene.kyf"));
    const QString before = text("describeScene()");

    // The nodes are, in order: prop, garment, its knee, body, its knee.
    const struct {
        // A regular expression whose matches are all replaced, so one fault can change several
        // nodes. For example, garment (node 1) already follows body (node 3); turning each
        // follow_target of -1 into 1 makes body follow garment and closes the circle.
        const char* pattern;
        // The text put in place of each match. Child 3 given to the nodes without children puts
        // body under prop, which itself hangs on body's knee, hence a cycle; child 5 is one past
        // the last node, 4.
        const char* replacement;
        // A part of the message that the load must give. Several faults sit right at a limit:
        // vertex 6 is the first past prop's six, and weight index 12 the first past the twelve
        // vertices of a tube.
        const char* cause;
    } faults[] = {
        {R"("links"[\s\S]*)", "", "cut off"},
        {"lumora/scene", "other", "not a scene file"},
        {R"("version": 1)", R"("version": 2)", "newer version"},
        {R"("time_step": 200)", R"("time_step": 0)", "time_step"},
        {R"("time": 300)", R"("time": 1e12)", "\"time\""},
        {R"("children": \[\])", R"("children": [3])", "parent cycle"},
        {R"("children": \[\])", R"("children": [5])", "children"},
        {R"("follow_target": -1)", R"("follow_target": 1)", "follow cycle"},
        {R"("vertices": \[0, 0, 0)", R"("vertices": [1e39, 0, 0)", "not a finite number"},
        {R"("vertices": \[0, 1, 2)", R"("vertices": [0, 1, 6)", "vertex index is out of range"},
        {R"("sizes": \[5\])", R"("sizes": [2000000000])", "vertices"},
        {R"("materials": \[0\])", R"("materials": [7])", "materials"},
        {R"("class": "KyMorph")", R"("class": "KyBone")", "not a known class"},
        {R"("class": "KyMorph")", R"("type": "other/modifier")", "no plug-in knows the type \"other/modifier\""},
        {R"("vertex_count": 12)", R"("vertex_count": 2000000000)", "vertex_count"},
        {R"("vertex_count": 12)", R"("vertex_count": 100000000)", "\"vertex_count\" of 100000000 for a mesh of 12"},
        {R"("weights": \[4)", R"("weights": [12)", "weights"},
        {R"("bone": 2)", R"("bone": 0)", "bone"},
        {R"("source_property": "Fitness")", R"("source_property": "Absent")", "source_property"},
    };
    for (const auto& fault : faults) {
        writeFile("bad.kyf", QString(sound).replace(QRegularExpression(fault.pattern), fault.replacement).toUtf8());
        EXPECT_THAT(errorOf("Scene.load(tempDir + '/bad.kyf')"), AllOf(HasSubstr("bad.kyf"), HasSubstr(fault.cause)));
        // An ASSERT, because every later fault is compared with the same description and would
        // fail as well once the scene had changed.
        ASSERT_EQ(text("describeScene()"), before) << fault.replacement;
    }
    EXPECT_THAT(errorOf("Scene.load('absent.kyf')"), AllOf(HasSubstr("absent.kyf"), HasSubstr("No such file")));
    // The variable is used without a new lookup, so the failed loads must have kept the nodes
    // themselves and not replaced them with equal ones.
    EXPECT_EQ(text("body.getLabel()"), "body");
}

/// Whatever number stands in a file, loading either refuses it or gives a scene that can be evaluated.
/// What a reader does not know is skipped as the file streams, at every level, and changes nothing.
TEST_F(SceneFile, UnknownMembersAreSkippedAndAByteOrderMarkIsNoFault)
{
    run(figureScene);
    run("Scene.save(file)");
    const QByteArray sound = readFile(tempPath("scene.kyf"));
    const QString before = text("describeScene()");
    QString extended = "\xEF\xBB\xBF" + QString(sound);
    // The unknown members contain names that the reader does know elsewhere, such as nodes, object
    // and shapes. A reader that skipped just the outer name and went on inside would take the
    // empty nodes for real ones.
    extended.replace(R"("format":)", R"("later": [{"nodes": [{}]}, [1], {}], "note": "x", "format":)");
    extended.replace(R"("origin":)", R"("future": {"object": {"shapes": []}}, "origin":)");
    extended.replace(R"("name": "Fitness",)", R"("name": "Fitness", "nodes": [{}], "step": 2,)");
    // replace() does nothing when its text is not found, so this makes sure that the additions are
    // there before anything is concluded from the load.
    for (const char* added : {"later", "future", "step"})
        ASSERT_TRUE(extended.contains(added)) << added;

    writeFile("extended.kyf", extended.toUtf8());
    run("Scene.clear(); Scene.load(tempDir + '/extended.kyf'); Scene.save(tempDir + '/again.kyf')");
    EXPECT_EQ(text("describeScene()"), before);
    // Equal bytes also show that unknown members are not carried along into the next save.
    EXPECT_EQ(readFile(tempPath("again.kyf")).toStdString(), sound.toStdString());
}

TEST_F(SceneFile, NoSingleWrongNumberCrashesTheHost)
{
    run(figureScene);
    // Adds a dynamic surface with one weight for each of prop's six vertices, and a wind node, so
    // that their numbers are put to the test too.
    run(R"js(engine.addModifier(prop, KyMobrixModifier.DynamicSurface);
             engine.findMobrixModifierOnNode(prop).setInfluenceWeights(new KyWeightMap(6));
             Scene.addNode(new KyMobrixWindNode());
             Scene.save(file);)js");
    const QString sound = readFile(tempPath("scene.kyf"));

    int refused = 0;
    // Finds a number that stands right after a member's name or an opening bracket. In "weights":
    // [4, 5, 6] that is the 4 alone, so a flat list is tried at its first entry.
    for (auto numbers = QRegularExpression(R"((?<=": |\[)-?[\d.]+)").globalMatch(sound); numbers.hasNext();) {
        const QRegularExpressionMatch match = numbers.next();
        // A negative number hits counts and indices from below. 2147483647 is the largest 32-bit
        // signed integer, so code that adds one to it or multiplies it by a size would overflow.
        for (const char* wrong : {"-7", "2147483647"}) {
            // Each edit starts from a fresh copy, because the match positions are counted in the
            // sound text and a file shall hold one wrong number at a time.
            writeFile("bad.kyf", QString(sound).replace(match.capturedStart(), match.capturedLength(), wrong).toUtf8());
            // No error means that the number was accepted. The scene is then evaluated at two
            // times, since a bad index can do its harm there and not during the load.
            if (errorOf("Scene.load(tempDir + '/bad.kyf')").empty())
                run("describeScene()");
            else
                ++refused;
        }
    }
    // Without this bound the test would also pass if no file were ever refused or if the pattern
    // found no numbers.
    EXPECT_GT(refused, 50);
}

TEST_F(SceneFile, AFailedSaveSaysSoAndLeavesTheOldFile)
{
    writeFile("old.kyf", "old");
    auto* node = object<KyNode>("Scene.createMesh('sheet', Meshes.sheet())");
    // A NaN in the first vertex is what makes the writer fail while a file already exists under
    // the name.
    KyFacetShape::getFacetMeshForNode(node)->editVertices()[0].y = std::nanf("");
    EXPECT_THAT(errorOf("Scene.save(tempDir + '/old.kyf')"), AllOf(HasSubstr("old.kyf"), HasSubstr("not finite")));
    EXPECT_EQ(readFile(tempPath("old.kyf")), "old");
    // A failed save must not mark the scene as saved, or its changes would no longer count as
    // unsaved.
    EXPECT_TRUE(kyScene->needsSave());
}

} // namespace
