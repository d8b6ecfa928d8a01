// What must hold however a kyhost process ends, and however many start at once.

#include "support/KyhostProcess.h"
#include "support/SceneTest.h"

#include <QProcess>

#include <chrono>
#include <string>
#include <thread>

using testing::HasSubstr;

namespace {

class ProcessSafety : public SceneTest
{
};

/// The cases of tens of seconds, which ctest starts first by their suite's name.
class SlowProcessSafety : public ProcessSafety
{
};

TEST_F(ProcessSafety, KillingKyhostDuringASaveLeavesTheOldFileWhole)
{
    // A scene of some megabytes, saved over and over to the same path, each time the same.
    const QString script = writeFile("save.js", R"js(
        include(args[1] + "/examples/lib/meshes.js");
        Scene.createMesh("sheet", Meshes.sheet({columns: 150, rows: 150, irregular: true}));
        Scene.save(args[0]);
        print("saved");
        for (;;)
            Scene.save(args[0]);
    )js");
    const QString path = tempPath("scene.kyf");
    QByteArray whole;

    // From soon after the first save to well into the loop: a few of the kills land inside a save.
    for (const int delayMilliseconds : {0, 7, 23, 61, 150, 400}) {
        QProcess process;
        startKyhost(process, {"--quiet", script, path, sourcePath(".")});
        ASSERT_TRUE(process.waitForStarted());
        while (!process.readAllStandardOutput().contains("saved"))
            ASSERT_TRUE(process.waitForReadyRead(60000)) << process.readAllStandardError().toStdString();
        if (whole.isEmpty())
            whole = readFile(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
        process.kill();
        ASSERT_TRUE(process.waitForFinished());

        EXPECT_EQ(readFile(path), whole) << "killed after " << delayMilliseconds << " ms";
    }
    ASSERT_GT(whole.size(), 1 << 20);

    // And what is left loads.
    const QString check =
        writeFile("load.js", "Scene.load(args[0]); print(Scene.getVertices(Scene.findNodeByLabel('sheet')).length)");
    const KyhostResult loaded = runKyhost({"--quiet", check, path});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out, std::to_string(151 * 151) + "\n") << "the vertices of 150 by 150 quads";
}

TEST_F(SlowProcessSafety, TwoProcessesStartAtOnceOnAColdKernelCache)
{
    // Each simulates the same small drape and prints its last frame; the cache is empty and shared by both.
    const QString script = writeFile("drape.js", R"js(
        include(args[0] + "/examples/lib/meshes.js");
        include(args[0] + "/examples/lib/simulation.js");
        Scene.createMesh("ball", Meshes.ball({radius: 10, segments: 12}));
        var sheet = Scene.createMesh("sheet", Meshes.sheet({width: 30, depth: 30, columns: 8, rows: 8, center: [0, 15, 0]}));
        engine.addModifier(sheet, KyMobrixModifier.DynamicSurface);
        simulateFrames(2);
        print(JSON.stringify(Scene.getVertices(sheet)));
    )js");
    const QMap<QString, QString> coldCache = {{"HOME", tempPath("home")},
                                              {"XDG_CACHE_HOME", tempPath("home/.cache")},
                                              {"XDG_CONFIG_HOME", tempPath("home/.config")}};
    QProcess first, second;
    startKyhost(first, {"--quiet", script, sourcePath(".")}, coldCache);
    startKyhost(second, {"--quiet", script, sourcePath(".")}, coldCache);
    const KyhostResult one = finishKyhost(first);
    const KyhostResult two = finishKyhost(second);

    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(two.err, "");
    EXPECT_THAT(one.out, HasSubstr("[["));
    EXPECT_EQ(one.out, two.out);

    // What they left in the cache serves a third.
    const KyhostResult three = runKyhost({"--quiet", script, sourcePath(".")}, coldCache);
    EXPECT_EQ(three.exitCode, 0) << three.err;
    EXPECT_EQ(three.out, one.out);
}

} // namespace
