/*
 * Presents the plug-in to the host and registers its classes in two steps. Construction runs both
 * registration tables, but the factories held in m_deferredClassFactories are added only when the
 * host emits classesLoading, together with the hair licence text. Two flags make connecting and
 * handling happen once each, however often they are asked for.
 */
#include "plugin/KyMobrixPlugin.h"

#include "common/Version.h"

#include <utility>

namespace {

constexpr const char* description = "<p>This plug-in enables physics simulation within Kyr Lumora.\n</p>";

constexpr const char* hairLicenceNotice =
    "<p>This plug-in includes hair simulation code under the following terms.\n</p>"
    "<p>Copyright " KY_PLUGIN_AUTHOR ".\n</p>"
    "<p>" KY_HAIR_LICENCE "\n</p>";

} // namespace

KyMobrixPlugin::KyMobrixPlugin()
    : KyPlugin("Mobrix Simulation Engine", KY_PLUGIN_AUTHOR, description, pluginVersion.majorNumber,
               pluginVersion.minorNumber, pluginVersion.revision, pluginVersion.build)
{
    registerDeferredClasses();
    registerClasses();
}

void KyMobrixPlugin::connectClassesLoading()
{
    if (!std::exchange(m_classesLoadingConnected, true))
        connect(this, &KyPlugin::classesLoading, this, &KyMobrixPlugin::handleClassesLoading);
}

void KyMobrixPlugin::handleClassesLoading()
{
    if (std::exchange(m_classesHandled, true))
        return;

    disconnect(this, &KyPlugin::classesLoading, this, &KyMobrixPlugin::handleClassesLoading);
    for (KyClassFactory* factory : m_deferredClassFactories)
        addClassFactory(factory);
    setDescription(getDescription() + hairLicenceNotice);
}

KyVersion getSDKVersion()
{
    return KY_SDK_VERSION;
}

KyPlugin* getPluginDefinition()
{
    // Built on the first call and shared by later ones, which is why connectClassesLoading must
    // bear repeated calls.
    static KyMobrixPlugin plugin;
    plugin.connectClassesLoading();
    return &plugin;
}
