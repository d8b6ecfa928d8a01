#pragma once

#include <QObject>

#include <memory>
#include <vector>

class KyApp;
class KyClassFactory;
class KyDialogResponder;
class KyPlugin;

/// The whole headless application: KyApp with its scene, the style, the answers to dialogs, and the classes and
/// simulation engines of the plug-ins. It needs a QApplication, must go before that does, and publishes itself as
/// `kyHost`.
class KyHost : public QObject
{
    Q_OBJECT

public:
    KyHost();
    ~KyHost() override;

    /// Loads the simulation plug-in, and the application's hair plug-in if it is there, from the `lib` folder.
    /// Both calls throw KyIOError. Libraries stay loaded until the process ends.
    void loadInstalledPlugins();
    KyPlugin* loadPlugin(const QString& path);

    /// Those of the host, then those of each plug-in.
    const std::vector<KyClassFactory*>& getClassFactories() const { return m_factories; }
    KyDialogResponder& getDialogs() const { return *m_dialogs; }

    /// A path below the folder that holds `bin`, `lib` and `share`.
    static QString installedPath(const QString& relativePath);

signals:
    /// A script called `print`.
    void printed(const QString& text);

private:
    void addClass(KyClassFactory* factory);

    std::vector<std::unique_ptr<KyClassFactory>> m_hostFactories;
    std::vector<KyClassFactory*> m_factories;
    std::vector<KyPlugin*> m_plugins;
    std::unique_ptr<KyDialogResponder> m_dialogs;
    std::unique_ptr<KyApp> m_app;
};

/// Null while there is no host.
extern KyHost* kyHost;
