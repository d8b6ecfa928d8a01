/*
 * Runs scripts in the fixture's engine and checks what they print, return or raise, and what they
 * leave behind in the scene. `run` and `text` evaluate a script, `errorOf` yields the message of
 * one that fails, and `object` hands a script's object to C++. The tests cover error positions,
 * refused arguments, world-space reading, calls made while a job runs, textures and object
 * ownership. The last one measures the meshes that the example generators build.
 */
#include "kycore/base/KyProgress.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KyWeightMap.h"
#include "support/ScriptTest.h"

#include <QDir>
#include <QImage>
#include <QtMath>

#include <sys/stat.h>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

using Script = ScriptTest;

TEST_F(Script, ErrorsCarryTheFileAndLineWhereTheyArose)
{
    QDir(tempPath(".")).mkdir("lib");
    writeFile("lib/a.js", "var fromA = 1;\ninclude('b.js');");
    writeFile("lib/b.js", "function fail() {\n\n    Scene.load('absent');\n}");
    writeFile("lib/loop.js", "include('loop.js');");
    // The include happens inside a function, yet `fromA` must be visible after it, so included
    // files run in the global scope. a.js names b.js without a directory, which works because the
    // name is looked up beside the including file.
    run("(function () { include(tempDir + '/lib/a.js'); })(); print(fromA, [2, 3])");
    EXPECT_THAT(printed(), ElementsAre("1 2,3"));

    // The position is that of the failing call in b.js, not of the script that called `fail`.
    EXPECT_THAT(errorOf("fail()"), HasSubstr("lib/b.js:3: Error: Cannot load \"absent\""));
    EXPECT_THAT(errorOf("\nvar = 3"), StartsWith("script:2: SyntaxError"));
    // A thrown text is no Error object and has no position of its own, yet the message must still
    // carry one.
    EXPECT_EQ(errorOf("\n\nthrow 'plain'"), "script:3: plain");
    EXPECT_THAT(errorOf("include('absent.js')"), AllOf(StartsWith("script:1:"), HasSubstr("absent.js")));
    // A file that includes itself must end in a script error instead of exhausting the process's
    // stack.
    EXPECT_THAT(errorOf("include(tempDir + '/lib/loop.js')"), HasSubstr("RangeError"));
    // An error in a signal handler has to reach the script whose call emitted the signal.
    EXPECT_THAT(errorOf("Scene.timeChanged.connect(function () { absent(); }); Scene.setTime(1)"), HasSubstr("absent"));
}

TEST_F(Script, MisuseIsAnErrorThatChangesNothing)
{
    // Removing `gone` from the scene deletes the node while the script variable still refers to
    // it, which is the state the "deleted" case needs.
    run("var node = Scene.createMesh('box', Meshes.box()); node.setOrigin([1, 2, 3]); var gone = new KyNode();"
        "Scene.addNode(gone); Scene.removeNode(gone);");
    const std::pair<const char*, const char*> cases[] = {
        {"node.setOrigin([1, 2])", "3 finite numbers"},
        {"node.setOrigin([1, 2, NaN])", "3 finite numbers"},
        {"node.setOrigin(undefined)", "3 finite numbers"},
        {"gone.getLabel()", "deleted"},
        {"Scene.save()", "too few arguments"},
        {"Scene.save(undefined)", "not a text"},
        {"Scene.getVertices(null)", "a node is expected"},
        {"Scene.getVertices(new KyNode('bare'))", "\"bare\" has no mesh"},
        {"Scene.createMesh('m', {})", "no vertices"},
        {"Scene.createMesh('m', {vertices: [[0, 0]]})", "finite"},
        {"Scene.createMesh('m', {vertices: [[0, 0, 0]], faces: [[0, 0, 1]]})", "out of range"},
        {"Scene.createMesh('m', {vertices: [[0, 0, 0]], lines: [[0, 0.5]]})", "out of range"},
        {"new KyWeightMap(-1)", "out of range"},
        {"App.loadTexture('absent.png')", "absent.png"},
    };
    for (const auto& [script, cause] : cases)
        EXPECT_THAT(errorOf(script), HasSubstr(cause)) << script;
    // One node and the origin 1, 2, 3 show that none of the failed calls left a half-made mesh or
    // a partly written origin.
    EXPECT_EQ(text("[Scene.getNumNodes(), node.getOrigin()]"), "1,1,2,3");
    // The limits of a 32-bit integer must pass through unchanged and in the order given, even with
    // the larger one first.
    EXPECT_EQ(text("var settings = engine.getPropertyHolder(); settings.setSimulationRange([2147483647, -2147483648]);"
                   "settings.getSimulationRange()"),
              "2147483647,-2147483648");
}

TEST_F(Script, PosesAndReadsMeshesInWorldSpace)
{
    // Frame 5 is tick 800, halfway between the keys, so X is 15 and the first vertex lies at 16
    // along the parent's X axis. The parent's quarter turn about Y takes (16, 0, 0) to (0, 0,
    // -16).
    run(R"js(var parent = new KyGroupNode("parent");
             var node = Scene.createMesh("point", {vertices: [[1, 0, 0], [2, 0, 0]], lines: [[0, 1]]});
             Scene.addNode(parent);
             parent.addNodeChild(node, false);
             parent.getYRotControl().setValue(90);
             node.getXPosControl().setValue(0, 0);
             node.getXPosControl().setValue(1600, 30);
             Scene.setFrame(5);
             var vertex = Scene.getVertices(node)[0];)js");
    EXPECT_NEAR(number("vertex[0]"), 0, 1e-5);
    EXPECT_NEAR(number("vertex[2]"), -16, 1e-5);

    // A selection made in C++ on the node's mesh must be the one that scripts read.
    KyFacetShape::getFacetMeshForNode(object<KyNode>("node"))->selectVerticesByIndexList(KyIndexList({1}));
    EXPECT_EQ(text("Scene.getSelectedVertices(node)"), "1");
    // Putting a parent below its own child is reported by a returned error number and raises no
    // exception; a label that is not found gives null.
    EXPECT_TRUE(run("Scene.findNodeByLabel('absent') === null && node.addNodeChild(parent, false) === 96").toBool());
}

TEST_F(Script, AHandlerMayReadAndCancelAJobButChangeNothing)
{
    writeFile("one.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // `attempt` records either the result or the error message of each call, so one refusal does
    // not keep the later calls from being tried. The scene is saved first so that the refused load
    // names a file that exists.
    run(R"js(var node = Scene.createMesh("box", Meshes.box());
             Scene.save(tempDir + "/saved.kyf");
             var outcomes = [], listening = true;
             function attempt(call) {
                 try {
                     outcomes.push(String(call()));
                 } catch (error) {
                     outcomes.push(error.message);
                 }
             }
             Scene.timeChanged.connect(function (ticks) {
                 if (!listening)
                     return;
                 attempt(function () { return [ticks, Scene.getVertices(node).length, node.getLabel()]; });
                 attempt(function () { return App.cancelProgress(); });
                 attempt(function () { Scene.clear(); });
                 attempt(function () { Scene.removeNode(node); });
                 attempt(function () { Scene.setTime(0); });
                 attempt(function () { node.getXPosControl().setValue(5); });
                 attempt(function () { Scene.load(tempDir + "/saved.kyf"); });
                 attempt(function () { Scene.importObj(tempDir + "/one.obj"); });
                 attempt(function () { engine.simulate(); });
             });)js");
    KyProgress job("Testing", 10, true);
    // Called from C++, the time change goes through during the job and emits the signal; the
    // handler's own calls come from a script and meet the refusal.
    kyScene->setTime(160);
    EXPECT_TRUE(job.isCancelled());
    job.finish();

    const QString refused = " is refused while \"Testing\" runs: until it ends, the scene can be read but not changed";
    EXPECT_THAT(run("outcomes").toVariant().toStringList(),
                ElementsAre("160,8,box", "true", "KyScene.clear()" + refused, "KyScene.removeNode()" + refused,
                            "KyScene.setTime()" + refused, "KyFloatProperty.setValue()" + refused,
                            "Scene.load()" + refused, "Scene.importObj()" + refused,
                            "KyMobrixEngine.simulate()" + refused));
    // Besides the C++ call's time of 160, the scene is as it was before the handler ran.
    EXPECT_EQ(text("[Scene.getNumNodes(), Scene.getTime(), node.getXPosControl().getValue()]"), "1,160,0");

    // The handler has to be silenced first: with the job over, its calls would no longer be
    // refused, and `Scene.clear()` would take the node away.
    EXPECT_EQ(number("listening = false; Scene.setTime(0); node.getXPosControl().setValue(5); "
                     "node.getXPosControl().getValue()"),
              5);
}

TEST_F(Script, LoadsTextures)
{
    QImage(2, 2, QImage::Format_RGB32).save(tempPath("map.png"));
    // The signature and header chunk of a PNG take 8 + 25 = 33 bytes, so 40 bytes still look like
    // an image but hold no complete pixel data.
    writeFile("broken.png", readFile(tempPath("map.png")).left(40));
    EXPECT_EQ(text("App.loadTexture(tempDir + '/map.png').getFilename()"), tempPath("map.png"));
    EXPECT_THAT(errorOf("App.loadTexture(tempDir + '/broken.png')"), HasSubstr("broken.png"));
    // Opening a pipe that has no writer blocks a reader, so the loader must look at the kind of
    // file before it opens it; otherwise this test would hang.
    ASSERT_EQ(mkfifo(tempPath("pipe.png").toLocal8Bit().constData(), 0600), 0);
    EXPECT_THAT(errorOf("App.loadTexture(tempDir + '/pipe.png')"), HasSubstr("not a regular file"));
}

TEST_F(Script, AnEngineTakesAlongOnlyWhatNobodyElseOwns)
{
    // A QPointer turns null when its object is destroyed and does not keep it alive, whereas
    // KyWeightMapPtr holds a reference of its own.
    QPointer<QObject> orphan, inScene, unreferenced;
    KyWeightMapPtr referenced;
    {
        // This engine is separate from the fixture's and ends with the block, so the checks after
        // it see what its destruction took along.
        KyScriptEngine engine;
        const auto make = [&](const char* script) { return engine.run(script, "script").toQObject(); };
        orphan = make("var orphan = new KyNode(); orphan.addNodeChild(new KyNode(), false); orphan");
        inScene = make("var kept = new KyNode(); Scene.addNode(kept); kept");
        unreferenced = make("var a = new KyWeightMap(3); a");
        referenced = qobject_cast<KyWeightMap*>(make("var b = new KyWeightMap(3); b"));
        // Both maps are still reachable through script variables, so collecting must not release
        // them. The count of 2 is the engine's reference and the one held by `referenced`.
        engine.collectGarbage();
        EXPECT_EQ(referenced->getRefCount(), 2);
    }
    EXPECT_FALSE(orphan);
    EXPECT_TRUE(inScene);
    EXPECT_FALSE(unreferenced);
    EXPECT_EQ(referenced->getRefCount(), 1);
}

TEST_F(Script, TheExamplesClosedMeshesFaceOutwardsAndHaveNoHoles)
{
    // The volumes are those of the ideal solids: 4/3 pi r^3 for the ball, pi r^2 h for the tube
    // and 2 x 3 x 4 for the box. The box lies off the origin because its volume must not depend on
    // where it stands.
    const std::pair<const char*, double> solids[] = {
        {"Meshes.ball({radius: 10, segments: 64})", 4000 * M_PI / 3},
        {"Meshes.tube({radius: 10, height: 5, segments: 64, closed: true})", 500 * M_PI},
        {"Meshes.box({size: [2, 3, 4], divisions: 3, center: [5, 0, 0]})", 24},
    };
    for (const auto& [generator, volume] : solids) {
        const KyFacetMesh& mesh =
            *KyFacetShape::getFacetMeshForNode(object<KyNode>(QString("Scene.createMesh('m', %1)").arg(generator)));
        double enclosed = 0;
        for (int index = 0; index < mesh.getNumFacets(); ++index) {
            const KyFacet& facet = mesh.getFacetsPtr()[index];
            for (int half = 0; half < facet.triangleCount(); ++half) {
                const auto corner = [&](int k) { return mesh.getVertex(facet.triangleVertex(half, k)); };
                // Each triangle spans a tetrahedron with the origin, whose signed volume is a . (b
                // x c) / 6. Over a closed surface the parts outside cancel and the enclosed volume
                // remains; it would be negative if the faces pointed inwards.
                enclosed += corner(0).dot(corner(1).cross(corner(2))) / 6;
            }
        }
        // Flat facets only approximate a round solid: a regular 64-gon covers about 0.16 % less
        // than its circle, well within the 1 % allowed.
        EXPECT_NEAR(enclosed, volume, volume / 100) << generator;
        // Euler's formula for a closed surface without handles: a cube has 8 - 12 + 6 = 2, and
        // taking one face away leaves 1.
        EXPECT_EQ(mesh.getNumVertices() - mesh.getNumEdges() + mesh.getNumFacets(), 2) << generator;
    }
}

} // namespace
