#include "kycore/script/KyHost.h"
#include "support/KyhostProcess.h"
#include "support/SceneTest.h"

#include <QDir>
#include <QProcess>

using testing::HasSubstr;

namespace {

using FileAccess = SceneTest;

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
