#include "support/KyhostProcess.h"
#include "support/SceneTest.h"

#include <QProcess>

#include <csignal>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

namespace {

class Kyhost : public SceneTest
{
protected:
    /// Runs the script with settings of this test's own.
    KyhostResult runScript(const QByteArray& script, const QStringList& options = {}, const QStringList& arguments = {})
    {
        return run(options + QStringList(writeFile("main.js", script)) + arguments);
    }
    KyhostResult run(const QStringList& arguments)
    {
        return runKyhost(arguments, {{"XDG_CONFIG_HOME", tempPath("config")}});
    }
};

TEST_F(Kyhost, ExitStatusTellsSuccessScriptErrorAndBadUsageApart)
{
    const KyhostResult sound = runScript("print(args.join('|'), App.isMultiThreadingEnabled()); App.log('noted')",
                                         {"--single-thread"}, {"\u00e4 b", "--quiet", "-style", "7"});
    EXPECT_EQ(sound.exitCode, 0);
    EXPECT_EQ(sound.out, "\u00e4 b|--quiet|-style|7 false\n");
    EXPECT_EQ(sound.err, "noted\n");

    const KyhostResult failed = runScript("App.log('noted');\nthrow new Error('broken')", {"--quiet"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, tempPath("main.js").toStdString() + ":2: Error: broken\n");

    for (const QStringList& usage : {QStringList(), QStringList("--unknown"), QStringList("absent.js")}) {
        const KyhostResult result = run(usage);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_THAT(result.err, HasSubstr("Usage"));
    }
    EXPECT_THAT(run({"--help"}).out, HasSubstr("--devices"));
    EXPECT_EQ(run({"--version"}).out, "kyhost 1.8.0.1\n");
}

TEST_F(Kyhost, ASecondProcessLoadsAndExportsTheSameVertices)
{
    writeFile("cape.obj", "v 1 0 0\nv 0.1 2 0\nv 0 0 3.3\nf 1 2 3\n");
    ASSERT_EQ(runScript(R"js(var node = Scene.importObj(args[0] + "/cape.obj");
                             node.getYRotControl().setValue(33);
                             node.getYPosControl().setValue(0, 0);
                             node.getYPosControl().setValue(1600, 30);
                             Scene.save(args[0] + "/cape.kyf");
                             Scene.setFrame(5);
                             Scene.exportObj(args[0] + "/first.obj", node);)js",
                        {}, {tempPath(".")})
                  .err,
              "");
    ASSERT_EQ(runScript(R"js(Scene.load(args[0] + "/cape.kyf");
                             Scene.setTime(800);
                             Scene.exportObj(args[0] + "/second.obj", Scene.findNodeByLabel("cape"));)js",
                        {}, {tempPath(".")})
                  .err,
              "");
    EXPECT_THAT(readFile(tempPath("second.obj")).toStdString(), ContainsRegex("^v 0.8386[0-9]+ 15 -0.5446"));
    EXPECT_EQ(readFile(tempPath("second.obj")), readFile(tempPath("first.obj")));
}

TEST_F(Kyhost, CtrlCEndsAScriptThatIsInNoJob)
{
    QProcess process;
    startKyhost(process, {writeFile("main.js", "print('ready'); for (;;);")});
    ASSERT_TRUE(process.waitForReadyRead());
    kill(pid_t(process.processId()), SIGINT);
    EXPECT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

TEST_F(Kyhost, SaysSoWhenThereIsNoOpenCLDriver)
{
    const KyhostResult result = runKyhost({"--devices"}, {{"OCL_ICD_VENDORS", tempPath(".")}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, HasSubstr("No OpenCL device"));
}

} // namespace
