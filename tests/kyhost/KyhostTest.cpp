/*
 * Starts kyhost as a separate process and judges it from outside, by its exit status, its output
 * and the files it leaves. The fixture writes scripts to a temporary directory and gives each run
 * a configuration directory there, so that successive runs within a test share settings. Tests
 * that need signals or a terminal start the process themselves and wait for a first line of output
 * before they act. Others add environment variables that decide which OpenCL devices are found.
 */
#include "support/KyhostProcess.h"
#include "support/SceneTest.h"

#include <QProcess>

#include <csignal>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

using testing::ContainsRegex;
using testing::HasSubstr;

namespace {

class Kyhost : public SceneTest
{
protected:
    /// Runs the script with settings of this test's own.
    KyhostResult runScript(const QByteArray& script, const QStringList& options = {}, const QStringList& arguments = {})
    {
        // The order matters: options before the script are kyhost's, and what follows the script
        // is passed on to it.
        return run(options + QStringList(writeFile("main.js", script)) + arguments);
    }
    KyhostResult run(const QStringList& arguments)
    {
        return runKyhost(arguments, {{"XDG_CONFIG_HOME", tempPath("config")}});
    }
};

TEST_F(Kyhost, ExitStatusTellsSuccessScriptErrorAndBadUsageApart)
{
    // The arguments look like options of kyhost and of Qt, which itself knows `-style`, and must
    // still reach the script untouched. That "noted" appears shows that the `--quiet` behind the
    // script did not silence the log.
    const KyhostResult sound = runScript("print(args.join('|'), App.isMultiThreadingEnabled()); App.log('noted')",
                                         {"--single-thread"}, {"\u00e4 b", "--quiet", "-style", "7"});
    EXPECT_EQ(sound.exitCode, 0);
    EXPECT_EQ(sound.out, "\u00e4 b|--quiet|-style|7 false\n");
    EXPECT_EQ(sound.err, "noted\n");

    // Before the script, `--quiet` drops the log line, but the error must still be printed.
    const KyhostResult failed = runScript("App.log('noted');\nthrow new Error('broken')", {"--quiet"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, tempPath("main.js").toStdString() + ":2: Error: broken\n");

    // No script, an unknown option and a script that does not exist all count as bad usage, with a
    // status apart from the 1 of a failing script.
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
    // 0.1 and 3.3 have no exact binary form, so a loss of precision in saving or loading could
    // show up in the comparison of the two exports.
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
    // The file holds no name for the mesh, so the label "cape" stems from the file's name. The
    // time is set anew, to the tick of the first process's frame 5.
    ASSERT_EQ(runScript(R"js(Scene.load(args[0] + "/cape.kyf");
                             Scene.setTime(800);
                             Scene.exportObj(args[0] + "/second.obj", Scene.findNodeByLabel("cape"));)js",
                        {}, {tempPath(".")})
                  .err,
              "");
    // (1, 0, 0) turned by 33 degrees about Y is (cos 33, 0, -sin 33) = (0.83867, 0, -0.54464), and at 800 ticks the
    // height is halfway between the keys 0 and 30.
    EXPECT_THAT(readFile(tempPath("second.obj")).toStdString(), ContainsRegex("^v 0.8386[0-9]+ 15 -0.5446"));
    EXPECT_EQ(readFile(tempPath("second.obj")), readFile(tempPath("first.obj")));
}

TEST_F(Kyhost, CtrlCEndsAScriptThatIsInNoJob)
{
    QProcess process;
    startKyhost(process, {writeFile("main.js", "print('ready'); for (;;);")});
    // The signal may be sent only once the script runs; earlier it would test the start of the
    // process instead.
    ASSERT_TRUE(process.waitForReadyRead());
    kill(pid_t(process.processId()), SIGINT);
    EXPECT_TRUE(process.waitForFinished());
    // QProcess reports a process ended by a signal as a crash, which is what is wanted here: the
    // endless loop never returns to a place where it could stop by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

/// A pseudo-terminal, and what has been written to it.
class Terminal
{
public:
    Terminal() { EXPECT_EQ(openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0); }
    ~Terminal()
    {
        close(m_slave);
        close(m_master);
    }

    // ttyname returns a buffer that later calls may overwrite; the conversion to QString copies it
    // at once.
    QString path() const { return ttyname(m_slave); }
    const std::string& read()
    {
        char chunk[4096];
        // A timeout of 0 makes poll return at once, so the loop takes what is there and never
        // waits. A failed read gives -1, which is raised to 0 and appends nothing.
        for (pollfd waiting{m_master, POLLIN, 0}; poll(&waiting, 1, 0) > 0;)
            m_text.append(chunk, std::size_t(std::max<ssize_t>(::read(m_master, chunk, sizeof chunk), 0)));
        return m_text;
    }

private:
    int m_master = -1;
    // Kept open for the object's whole life, so that the terminal does not hang up when kyhost
    // closes its end and the output can still be read afterwards.
    int m_slave = -1;
    std::string m_text;
};

TEST_F(Kyhost, ARunShowsItsProgressAndCtrlCCancelsItWithItsFramesKept)
{
    // The play range of 5000 frames is far longer than the test needs, so the run is still going
    // when the signal arrives. "running" is printed at frame 5, so frame 3, read after the
    // cancelled run, has been simulated by then.
    const QString script = writeFile("main.js", R"js(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        var settings = engine.getPropertyHolder();
        var sheet = Scene.createMesh("sheet", {vertices: [[0, 0, 0], [0, 0, 9], [9, 0, 9], [9, 0, 0]], faces: [[0, 1, 2, 3]]});
        engine.addModifier(sheet, KyMobrixModifier.DynamicSurface);
        settings.setFramesToSimulate(settings.FsAnimatedPlayRange);
        settings.setStartFromMemorizedPose(false);
        Scene.setPlayRange(0, 5000 * 160);
        var announced = false;
        Scene.timeChanged.connect(function (ticks) {
            if (!announced && ticks == 5 * 160) {
                announced = true;
                print("running");
            }
        });
        var result = engine.simulate();
        Scene.setFrame(3);
        print(result, Scene.getVertices(sheet)[0][1] < -1 ? "fell" : "hangs");)js");
    Terminal terminal;
    QProcess process;
    process.setStandardErrorFile(terminal.path());
    startKyhost(process, {script});
    // Emptying the terminal while waiting keeps its buffer from filling up, which would block
    // kyhost as it writes its progress.
    while (!process.waitForReadyRead(100) && process.state() != QProcess::NotRunning)
        terminal.read();
    ASSERT_EQ(process.state(), QProcess::Running) << terminal.read();
    kill(pid_t(process.processId()), SIGINT);

    const KyhostResult result = finishKyhost(process);
    // During a job Ctrl+C cancels only the job: `simulate` returns 100, the script goes on to its
    // end and the status is 0.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "running\n100 fell\n");
    EXPECT_THAT(terminal.read(), ContainsRegex(R"(\[[#-]{20}\] +[0-9]+%)"));
}

TEST_F(Kyhost, TheChosenDeviceSurvivesARestart)
{
    // PoCL offers one device for each driver that is named.
    const auto runOnTwoDevices = [&](const QString& argument) {
        // Both the choosing and the listing process get the same configuration directory and the
        // same two devices, so only the saved setting can carry the choice across.
        return runKyhost({argument}, {{"XDG_CONFIG_HOME", tempPath("config")}, {"POCL_DEVICES", "pthread basic"}}).out;
    };
    // Choosing each device in turn makes sure that at least one choice differs from the device
    // used by default.
    for (const char* device : {"1", "0"}) {
        const std::string id = runOnTwoDevices(writeFile("choose.js", QByteArray(R"js(
            var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
            var id = engine.getOpenCLDeviceGuid(DEVICE);
            if (engine.setActiveDeviceGuid(id))
                print(id);)js")
                                                                          .replace("DEVICE", device)));
        ASSERT_THAT(id, ContainsRegex("^[0-9A-F-]{36}\n"));
        // The star marks the active device. The id was read with its line end, which has to be cut
        // off before the search.
        EXPECT_THAT(runOnTwoDevices("--devices"), HasSubstr("* " + id.substr(0, id.find('\n'))));
    }
}

TEST_F(Kyhost, SaysSoWhenThereIsNoOpenCLDriver)
{
    // The OpenCL loader looks for drivers in the directory this variable names, and an empty one
    // offers none. That is an answer and no failure, hence the status 0.
    const KyhostResult result = runKyhost({"--devices"}, {{"OCL_ICD_VENDORS", tempPath(".")}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, HasSubstr("No OpenCL device"));
}

} // namespace
