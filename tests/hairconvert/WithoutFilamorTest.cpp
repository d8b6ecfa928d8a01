/*
 * Builds a reduced installation in a temporary directory, runs its kyhost as a separate process on
 * a small script, and judges the run by exit code and printed text. The lib directory gets a
 * single link, so the test itself fixes what lies there.
 */
#include "kycore/script/KyHost.h"
#include "support/SceneTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using WithoutFilamor = SceneTest;

/// An installation without the Filamor plug-in: kyhost runs, and the conversion says what it needs.
TEST_F(WithoutFilamor, KyhostRunsAndTheConversionNamesTheMissingPlugin)
{
    QDir root(tempPath("install"));
    ASSERT_TRUE(root.mkpath("bin") && root.mkpath("lib"));
    ASSERT_TRUE(QFile::copy(KyHost::installedPath("bin/kyhost"), root.filePath("bin/kyhost")));
    ASSERT_TRUE(QFile::link(KyHost::installedPath("lib/libkydynamics.so"), root.filePath("lib/libkydynamics.so")));
    ASSERT_TRUE(QFile::link(KyHost::installedPath("share"), root.filePath("share")));
    const QString script = writeFile("main.js", R"(
        var scalp = Scene.createMesh("scalp", {vertices: [[0, 0, 0], [1, 0, 0], [0, 0, 1]], faces: [[0, 2, 1]]});
        var hair = Scene.createMesh("hair", {vertices: [[0, 0, 0], [0, 1, 0]], lines: [[0, 1]]});
        scalp.addNodeChild(hair, false);
        Scene.setPrimarySelection(hair);
        new KyMobrixConvertToFilamorHairAction().executeAction();
        print(typeof KyFilamorHairNode, Dialogs.getShown()[0].title);)");

    QProcess kyhost;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Gives the child its own configuration directory under the XDG convention, apart from the
    // settings of the user who runs the tests.
    environment.insert("XDG_CONFIG_HOME", tempPath("config"));
    kyhost.setProcessEnvironment(environment);
    kyhost.start(root.filePath("bin/kyhost"), {"--quiet", script});
    // Also false when the process could not be started, so the exit code below belongs to a run
    // that ended.
    ASSERT_TRUE(kyhost.waitForFinished(60000));
    EXPECT_EQ(kyhost.exitCode(), 0) << kyhost.readAllStandardError().toStdString();
    // In a script, typeof of an undeclared name gives "undefined" and does not throw, so the line
    // still goes on to the dialog's title.
    EXPECT_EQ(kyhost.readAllStandardOutput().toStdString(), "undefined Resource Error\n");
}

} // namespace
