/*
 * Sets up the environment, then the Qt application, then the host with its plug-ins.
 */
#include "support/TestApplication.h"

#include "kycore/script/KyHost.h"

#include <QApplication>
#include <QDir>

TestApplication::TestApplication()
{
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "kytest";
    static char* argv[] = {name, nullptr};

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", m_settings.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", m_settings.path().toUtf8());
    m_qt = std::make_unique<QApplication>(argc, argv);

    // applicationDirPath needs the application object, so HOME can change only after that exists.
    const QString home = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../test-home");
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());

    m_host = std::make_unique<KyHost>();
    m_host->loadInstalledPlugins();
}

TestApplication::~TestApplication() = default;
