/*
 * Edits the text of a saved scene as another tool might and checks what a load makes of it. The
 * fixture builds a scene, saves it, loads it back and keeps both the file's bytes and a JSON
 * description of the scene. Each case replaces one stretch of those bytes, writes the result to a
 * temporary file and loads that by script. Comparing a new description with the kept one then
 * tells whether the scene is still, or again, the good one.
 */
#include "ModelTest.h"

#include "kycore/io/KySceneFile.h"

#include <QRegularExpression>

using testing::HasSubstr;

namespace {

/// A saved cloth over a box, with five stored frames, which each case edits as a person or another tool would.
class EditedScene : public ModelTest
{
protected:
    EditedScene()
    {
        // The function describe() finds the cloth by its label on each call, so it holds no node
        // across a load. It sets the scene's time before each reading of the vertices, so the
        // stored frames take part in the description, and it gives null for the vertex count where
        // no modifier is found.
        run(R"(var box = Scene.createMesh("box", Meshes.box({size: [40, 20, 40], center: [0, 10, 0]}));
               engine.addModifier(Scene.findNodeByLabel("cloth"), KyMobrixModifier.DynamicSurface);
               function describe() {
                   var modifier = engine.findMobrixModifierOnNode(Scene.findNodeByLabel("cloth"));
                   return JSON.stringify([Scene.getNodeList().map(function (node) { return node.getLabel(); }), Scene.getTimeStep(),
                                          modifier && modifier.getTargetVertexCount(),
                                          [0, 160, 320, 480, 640].map(function (time) {
                                              Scene.setTime(time);
                                              return Scene.getVertices(Scene.findNodeByLabel("cloth"));
                                          })]);
               })");
        KyMobrixModifier* modifier = KyMobrixModifier::findOn(cloth);
        // Frame k lies at tick 160 * k and lowers all four vertices by 2 * k, so frame 3 is at 480
        // with -6. These are the five times that describe() samples.
        for (int frame = 0; frame < 5; ++frame)
            modifier->addSimulationData(160 * frame, offsets({0, -2.0f * float(frame), 0}));
        run("Scene.save(tempDir + '/good.kyf')");
        good = readFile(tempPath("good.kyf"));
        // The description is taken after a load, so the cases compare one loaded scene with
        // another and not with the one built in memory.
        run("Scene.load(tempDir + '/good.kyf')");
        goodScene = text("describe()");
    }

    /// The good file with its first match of `pattern` replaced.
    QByteArray edited(const QString& pattern, const QString& replacement) const
    {
        // The match is replaced by position, so the replacement goes in literally, without back
        // references. A pattern that finds nothing fails the test here, as the case would
        // otherwise run on an unedited file.
        QString text = QString::fromUtf8(good);
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
        EXPECT_TRUE(match.hasMatch()) << pattern.toStdString();
        text.replace(match.capturedStart(), match.capturedLength(), replacement);
        return text.toUtf8();
    }

    QByteArray good;
    QString goodScene;
};

} // namespace

TEST_F(EditedScene, EachFaultIsRefusedWithItsPlaceAndTheOpenSceneStays)
{
    // The base fixture adds the cloth before this fixture's constructor makes the box, so the
    // cloth is nodes[0] and the box nodes[1].
    const QString modifier = "nodes[0].object.modifiers[0]";
    // An edit keeps the file valid JSON, so that the fault is one of content. The first case gives
    // "nodes" a text and moves the real array to "former_nodes", which avoids a second "nodes".
    // The short frame loses its first offset but keeps its count, hence 3 against 4.
    const struct {
        const char* what;
        QByteArray file;
        QString failure;
    } cases[] = {
        {"a text where the nodes belong", edited(R"("nodes":)", R"("nodes": "x", "former_nodes":)"),
         R"("nodes" is a text, but should be an array of objects)"},
        {"null for the nodes", edited(R"("nodes":)", R"("nodes": null, "former_nodes":)"),
         R"("nodes" is null, but should be an array of objects)"},
        {"a modifier that is a number", edited(R"("modifiers": \[)", R"("modifiers": [7, )"),
         R"("nodes[0].object.modifiers[0]" is a number, but should be an object)"},
        {"an object that is a number", edited(R"("object": \{)", R"("object": 5, "former_object": {)"),
         R"("nodes[0].object" is a number, but should be an object)"},
        {"a vertex count of -1 in the frames' block",
         edited(R"("instance": \{\s*"vertex_count": 4)", R"("instance": {"vertex_count": -1)"),
         QString(R"("%1.instance.vertex_count" is -1, but the modifier's other block gives 4)").arg(modifier)},
        {"a vertex count of -1 in both blocks",
         edited(R"("definition": \{\s*"vertex_count": 4\s*\},\s*"instance": \{\s*"vertex_count": 4)",
                R"("definition": {"vertex_count": -1}, "instance": {"vertex_count": -1)"),
         QString(R"("%1.instance.simulation_data[0]" holds 4 offsets, but the "vertex_count" is -1)").arg(modifier)},
        {"a vertex count below -1", edited(R"("vertex_count": 4)", R"("vertex_count": -3)"),
         QString(R"("%1.definition.vertex_count" is -3, but should be a whole number from 0 to)").arg(modifier)},
        {"a member given twice", edited(R"("time_step": 160,)", R"("time_step": 160, "time_step": 200,)"),
         R"("time_step" is given twice)"},
        {"a member given twice in a frame", edited(R"("time": 0,\s*"count")", R"("time": 0, "time": 1, "count")"),
         QString(R"("%1.instance.simulation_data[0].time" is given twice)").arg(modifier)},
        {"a frame that is one offset short", edited(R"("values": \[\[[^\]]*\],)", R"("values": [)"),
         QString(R"("%1.instance.simulation_data[0]" holds 3 offsets, but its "count" is 4)").arg(modifier)},
        {"a node's name that is a number", edited(R"("name": "box")", R"("name": 5)"),
         R"("nodes[1].name" is a number, but should be a text)"},
        {"a vertex that is a text", edited(R"("vertices": \[-20,)", R"("vertices": ["-20",)"),
         R"("nodes[1].object.shapes[0].mesh.vertices" is an array that holds more than numbers)"},
        {"a time step of 0", edited(R"("time_step": 160)", R"("time_step": 0)"),
         R"("time_step" is 0, but should be above 0)"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        writeFile("edited.kyf", one.file);
        EXPECT_THAT(
            errorOf("Scene.load(tempDir + '/edited.kyf')"),
            HasSubstr(QString("Cannot load \"%1\": %2").arg(tempPath("edited.kyf"), one.failure).toStdString()));
        // The cases run on the same open scene, so a trace left by a refused file shows at the
        // case that left it.
        EXPECT_EQ(text("describe()"), goodScene);
    }
}

/// What the format does not know is skipped, so that a file of a later version or another tool still loads whole.
TEST_F(EditedScene, UnknownMembersAreSkippedAndTheRestLoadsWhole)
{
    // With the scene emptied first, the good description can only come from the load.
    run("Scene.clear()");
    // A repeated member is refused only where the format knows it: "time_step" given twice fails
    // above, while "comment" may come twice and with different types.
    writeFile("edited.kyf", edited(R"("time_step": 160,)", R"("time_step": 160, "comment": {"by": [1, true, null]},
                                                           "comment": "twice, but unknown",)"));
    run("Scene.load(tempDir + '/edited.kyf')");
    EXPECT_EQ(text("describe()"), goodScene);
}
