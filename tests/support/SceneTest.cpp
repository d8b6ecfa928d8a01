/*
 * Gives each test a fresh state in an application that all tests share. The constructor and
 * destructor both reset it, so neither earlier changes nor this test's own leak into the next.
 */
#include "support/SceneTest.h"

#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyRenderMgr.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KyViewportMgr.h"
#include "kycore/script/KyHost.h"

#include <QFile>

#include <iostream>

namespace {

void resetApplication()
{
    kyScene->clear();
    kyHost->getDialogs().clear();
    kyApp->setShowPrompts(false);
    kyApp->setMultiThreadingEnabled(true);
    kyApp->getRenderMgr()->setRendering(false);
    kyApp->getViewportMgr()->setAllowGraftDrawing(true);
}

} // namespace

SceneTest::SceneTest()
{
    resetApplication();
}

SceneTest::~SceneTest()
{
    // The reset comes before the log is printed, so messages it causes are shown too.
    resetApplication();
    if (HasFailure() && !log().empty())
        std::cerr << "Log:\n" << log() << '\n';
}

KyDialogResponder& SceneTest::dialogs()
{
    return kyHost->getDialogs();
}

QString SceneTest::writeFile(const QString& name, const QByteArray& contents) const
{
    QFile file(tempPath(name));
    // A failed write marks the test as failed but does not stop it; the path is returned all the
    // same.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    return file.fileName();
}

QByteArray SceneTest::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
