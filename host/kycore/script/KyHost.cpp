/*
 * Starts the host application, fills it with classes and loads plug-in libraries. Factories from
 * the host and from plug-ins pass through addClass, which records them in order and registers them
 * with KyApp by class name. A plug-in's simulation engines are created only after its classes are
 * registered, because creation looks them up by name. When the scene is cleared, the engines'
 * settings lose their keys.
 */
#include "kycore/script/KyHost.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/io/KyIOError.h"
#include "kycore/properties/KyProperty.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySimulationEngine.h"
#include "kycore/scene/KySimulationMgr.h"
#include "kycore/script/KyClassFactory.h"
#include "kycore/script/KyHostClasses.h"
#include "kycore/script/KyPlugin.h"
#include "kycore/ui/KyDialogResponder.h"
#include "kycore/ui/KyStyle.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

#include <clocale>

KyHost* kyHost = nullptr;

namespace {

template <class Function>
Function* resolveEntryPoint(QLibrary& library, const char* name)
{
    const QFunctionPointer entryPoint = library.resolve(name);
    if (!entryPoint)
        throw KyIOError(QString("it has no entry point %1").arg(name));
    return reinterpret_cast<Function*>(entryPoint);
}

KyPlugin* openPlugin(const QString& path)
{
    QLibrary library(path);
    // The plug-in object and its factories live in the library's code and data and are used long
    // after this local QLibrary is gone.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        throw KyIOError(library.errorString());
    const KyVersion version = resolveEntryPoint<KyVersion()>(library, "getSDKVersion")();
    // The major number must match, and the plug-in may not need a newer minor one. With the host
    // at 4.22, a plug-in for 4.21 loads, while 4.23 and 5.0 are refused.
    if (version.majorNumber != KY_SDK_VERSION.majorNumber || version.minorNumber > KY_SDK_VERSION.minorNumber)
        throw KyIOError(QString("it was built for version %1 of the host").arg(version.toString()));

    KyPlugin* plugin = resolveEntryPoint<KyPlugin*()>(library, "getPluginDefinition")();
    if (!plugin)
        throw KyIOError("it defines no plug-in");
    return plugin;
}

/// The engines' settings belong to the scene, so a new scene starts with the defaults.
void resetEngineSettings()
{
    // The scene can also be cleared while the application closes, when there is no new scene to
    // prepare.
    if (!kyApp || kyApp->isClosing())
        return;
    const KyUndoStackLock lock;
    for (KySimulationEngine* engine : kyApp->getSimulationMgr()->getSimulationEngines()) {
        KyElementList elements;
        for (const KyElement* element : engine->getSimulationElements(elements))
            for (KyProperty* property : element->getPropertyList())
                property->deleteAllKeys();
    }
}

} // namespace

KyHost::KyHost()
    : m_hostFactories(kyCreateHostFactories()), m_dialogs(std::make_unique<KyDialogResponder>()),
      m_app(std::make_unique<KyApp>())
{
    // The members are already built here, so kyHost is still null while the KyApp constructor
    // runs.
    kyHost = this;
    // Qt adopts the user's locale, but the OpenCL and shader compilers read their numbers through the C library.
    std::setlocale(LC_NUMERIC, "C");

    auto* style = new KyStyle;
    QApplication::setStyle(style);
    m_app->setStyle(style);

    for (const auto& factory : m_hostFactories)
        addClass(factory.get());
    connect(kyScene, &KyScene::cleared, this, resetEngineSettings);
}

KyHost::~KyHost()
{
    // Plug-ins shut down while the application and its scene still exist. The application goes
    // next, explicitly, so that kyHost is still set and the dialogs and host factories are still
    // alive during its destruction.
    for (KyPlugin* plugin : m_plugins)
        plugin->shutdown();
    m_app.reset();
    kyHost = nullptr;
}

void KyHost::loadInstalledPlugins()
{
    // This plug-in is required, so a missing file throws. The next one is skipped when its file
    // does not exist.
    loadPlugin(installedPath("lib/libkydynamics.so"));
    if (const QString hairPlugin = installedPath("lib/libkyfilamor.so"); QFile::exists(hairPlugin))
        loadPlugin(hairPlugin);
}

KyPlugin* KyHost::loadPlugin(const QString& path)
{
    KyPlugin* plugin = kyWithFile("load", path, [&] { return openPlugin(path); });
    // Loading a library again can yield the plug-in already listed. Returning here keeps its
    // classes and engines from being registered twice and startup from running again.
    if (std::find(m_plugins.begin(), m_plugins.end(), plugin) != m_plugins.end())
        return plugin;
    m_plugins.push_back(plugin);

    // Slots connected to this signal may still add factories, so it must come before the list is
    // read.
    emit plugin->classesLoading();
    for (KyClassFactory* factory : plugin->getClassFactories())
        addClass(factory);
    for (const KyIOClassRegistration& registration : plugin->getIOClassRegistrations())
        KyIORegistry::add(registration);
    // Most kinds of factory give null here, because kyCreateInstance checks the class against
    // KySimulationEngine before it makes anything.
    for (const KyClassFactory* factory : plugin->getClassFactories())
        if (auto* engine = kyCreateInstance<KySimulationEngine>(factory->className()))
            m_app->getSimulationMgr()->addSimulationEngine(engine);
    plugin->startup();
    return plugin;
}

QString KyHost::installedPath(const QString& relativePath)
{
    // With the program in /opt/app/bin, "lib/x.so" becomes /opt/app/bin/../lib/x.so and is cleaned
    // to /opt/app/lib/x.so.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" + relativePath);
}

void KyHost::addClass(KyClassFactory* factory)
{
    m_factories.push_back(factory);
    m_app->registerClassFactory(factory->className(), factory);
}
