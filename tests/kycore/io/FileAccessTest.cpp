#include "kycore/scene/KyScene.h"
#include "kycore/script/KyHost.h"
#include "support/KyhostProcess.h"
#include "support/ScriptTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testing::HasSubstr;

namespace {

using FileAccess = ScriptTest;

/// Opens both ends of a FIFO after a while, so that a reader or writer that blocks on it ends and its test fails
/// instead of hanging.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(QString path) : m_path(std::move(path)), m_thread([this] { watch(); }) {}
    ~FifoWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(3), [this] { return m_done; }))
            return;
        // Open for both, so that neither end waits; closing it gives a reader the end of the file.
        const int both = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK);
        if (both >= 0)
            ::close(both);
    }

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

/// A FIFO blocks whoever opens it until the other end is opened, and /dev/zero never ends; neither is read or
/// written, and what the scene held stays.
TEST_F(FileAccess, APathThatIsNoRegularFileIsRefusedAtOnce)
{
    const QString fifo = tempPath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    run("var box = Scene.createMesh('box', Meshes.box()); var fifo = tempDir + '/pipe'");
    const struct {
        const char* call;
        const char* cause;
    } cases[] = {
        {"Scene.load(fifo)", "Cannot load \"%1\": it is not a regular file"},
        {"Scene.load('/dev/zero')", "Cannot load \"/dev/zero\": it is not a regular file"},
        {"Scene.importObj(fifo)", "Cannot import \"%1\": it is not a regular file"},
        {"Scene.importObj('/dev/zero')", "Cannot import \"/dev/zero\": it is not a regular file"},
        {"Scene.save(fifo)", "Cannot save \"%1\": it exists and is not a regular file"},
        {"Scene.save('/dev/zero')", "Cannot save \"/dev/zero\": it exists and is not a regular file"},
        {"Scene.exportObj(fifo, box)", "Cannot export \"%1\": it exists and is not a regular file"},
        {"Scene.exportObj('/dev/null', box)", "Cannot export \"/dev/null\": it exists and is not a regular file"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.call);
        const FifoWatchdog watchdog(fifo);
        QElapsedTimer clock;
        clock.start();
        EXPECT_THAT(errorOf(one.call), HasSubstr(QString(one.cause).arg(fifo).toStdString()));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(number("Scene.getNumNodes()"), 1);
        EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }
}

/// A script may come from a pipe, as from the shell's <(...).
TEST_F(FileAccess, AScriptRunsFromAPipe)
{
    QProcess process;
    process.start("bash", {"-c", R"sh("$0" <(echo 'print(6 * 7)'))sh", KyHost::installedPath("bin/kyhost")});
    const KyhostResult result = finishKyhost(process);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "42\n");
}

TEST_F(FileAccess, AFullDiskIsNamedAndTheOldFileStays)
{
    // A disk of two pages in a mount namespace of kyhost's own, which goes with it. The old file takes one, so the
    // first write of the save fits in part and only the next write gets the reason.
    const QString disk = tempPath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString script = writeFile("full.js", QString(R"(include("%1");
        var sheet = Scene.createMesh("sheet", Meshes.sheet({columns: 40, rows: 40}));
        try { Scene.save(args[0] + "/a.kyf"); } catch (error) { print(error.message); }
        try { Scene.exportObj(args[0] + "/a.obj", sheet); } catch (error) { print(error.message); })")
                                                    .arg(sourcePath("examples/lib/meshes.js"))
                                                    .toUtf8());
    QProcess process;
    process.start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c",
                              R"sh(mount -t tmpfs -o size=8k tmpfs "$1" && printf old > "$1/a.kyf" && "$2" "$3" "$1" &&
                                 echo "left: $(cat "$1/a.kyf")")sh",
                              "sh", disk, KyHost::installedPath("bin/kyhost"), script});
    const KyhostResult result = finishKyhost(process);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(
        result.out,
        HasSubstr(
            QString("Cannot save \"%1/a.kyf\": the disk is full (No space left on device)").arg(disk).toStdString()));
    EXPECT_THAT(result.out, HasSubstr(QString("Cannot export \"%1/a.obj\": the disk is full").arg(disk).toStdString()));
    EXPECT_THAT(result.out, HasSubstr("left: old"));
}

} // namespace
