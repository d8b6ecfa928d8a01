/*
 * Implements the engine's device choice and the ways to start a run. The calls that start one
 * gather nodes and a settings map and end in simulateWithSettings(), where the nodes' modifiers
 * decide, or in runSimulation(), which takes a map for each node. The device calls share the list
 * and the active id in `m_data`, and refresh them before they look a device up.
 */
#include "engine/KyMobrixEngine.h"

#include "common/Log.h"
#include "engine/EngineData.h"
#include "engine/KyMobrixOptionsFrame.h"
#include "engine/SettingsMaps.h"
#include "kycore/base/KyAppSettings.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySimulationMgr.h"
#include "model/SceneConstants.h"

using namespace KyMobrixSimulation;

namespace {

QList<KyNode*> sceneNodesButCameras()
{
    QList<KyNode*> nodes;
    for (KyNode* node : kyScene->getNodeList()) {
        if (!qobject_cast<KyCamera*>(node))
            nodes.append(node);
    }
    return nodes;
}

} // namespace

KyMobrixEngine::KyMobrixEngine() : m_data(std::make_unique<Data>())
{
    setObjectName(KyMobrixConstants::featureName);
}

// Defined here because the header only declares Data, and the unique_ptr needs the complete type
// to delete it.
KyMobrixEngine::~KyMobrixEngine() = default;

// The engine is looked up by its class name on every call, and a missing application object counts
// as no engine. Callers must be ready for null.
KyMobrixEngine* findMobrixEngine()
{
    const QString className = KyMobrixEngine::staticMetaObject.className();
    auto* engine =
        qobject_cast<KyMobrixEngine*>(kyApp ? kyApp->getSimulationMgr()->findSimulationEngine(className) : nullptr);
    if (!engine)
        KY_LOG("The Mobrix simulation engine could not be found.");
    return engine;
}

KyOptionsFrame* KyMobrixEngine::createOptionsFrame()
{
    return new KyMobrixOptionsFrame(this);
}

// The engine keeps ownership; callers may edit the element but must not delete it.
KyElement* KyMobrixEngine::getPropertyHolder() const
{
    return m_data->settings.get();
}

KyElementList KyMobrixEngine::getSimulationElements(KyElementList& list)
{
    list.append(getPropertyHolder());
    return list;
}

int KyMobrixEngine::getNumOpenCLDevices()
{
    m_data->refreshDevices();
    return static_cast<int>(m_data->devices.size());
}

QString KyMobrixEngine::getOpenCLDeviceLabel(int which)
{
    // Counting refreshes the list, so the range check and the access below see the same devices.
    // An index outside it gives an empty label.
    const int count = getNumOpenCLDevices();
    return which >= 0 && which < count ? m_data->devices[which].label : QString();
}

KyGuid KyMobrixEngine::getOpenCLDeviceGuid(int which)
{
    const int count = getNumOpenCLDevices();
    return which >= 0 && which < count ? m_data->devices[which].guid : KyGuid();
}

KyGuid KyMobrixEngine::getActiveDeviceGuid()
{
    m_data->refreshDevices();
    return m_data->activeDeviceGuid;
}

bool KyMobrixEngine::setActiveDeviceGuid(const KyGuid& guid)
{
    if (!guid.isValid())
        return false;
    // The active device may be active only as the fallback for a stored one that is gone; the stored id is kept.
    if (guid == m_data->activeDeviceGuid)
        return true;
    m_data->refreshDevices();
    // An id that no device has must not be stored, so what the lookup gives is compared with the
    // id that was asked for.
    if (m_data->findDevice(guid).guid != guid)
        return false;

    // The new id is in place and stored before the signal goes out, so a slot that asks for the
    // active device gets the new one.
    const KyGuid old = std::exchange(m_data->activeDeviceGuid, guid);
    KyAppSettings(KyMobrixConstants::featureName).setStringValue(activeDeviceKey, guid.toString());
    emit activeDeviceGuidChanged(old, guid);
    // A slot may have chosen yet another device during the signal; the result is then false.
    return m_data->activeDeviceGuid == guid;
}

QVariantMap KyMobrixEngine::getGlobalSimulationSettings() const
{
    return makeGlobalSettingsMap(*m_data->settings, *kyScene);
}

KyError KyMobrixEngine::simulate()
{
    return simulateNodes(sceneNodesButCameras());
}

KyError KyMobrixEngine::simulateNodes(const QList<KyNode*>& nodes)
{
    return simulateWithSettings(nodes, getGlobalSimulationSettings());
}

KyError KyMobrixEngine::selectStartingCollided()
{
    QVariantMap settings = getGlobalSimulationSettings();
    // The map is a copy, so the flag holds for this run alone and the engine's settings stay as
    // they are.
    settings["selectStartingCollision"] = true;
    return simulateWithSettings(sceneNodesButCameras(), settings);
}

KyError KyMobrixEngine::simulate(const QVariantList& nodes, const QVariantList& nodeSettings,
                                 const QVariantMap& simulationSettings)
{
    if (!nodeSettings.isEmpty() && nodeSettings.size() != nodes.size()) {
        KY_LOG(mismatchedSettingsMessage);
        return KY_OPERATION_FAILED_ERROR;
    }

    // Nodes and settings are filtered together so that their indexes still match. Nodes A, B, A
    // with maps s0, s1, s2 become A, B with s0, s1: the first mention wins. Entries that are not
    // nodes are dropped with their maps.
    QList<KyNode*> keptNodes;
    QVariantList keptSettings;
    for (int i = 0; i < nodes.size(); ++i) {
        // A node named twice would be simulated twice in each step.
        auto* node = qobject_cast<KyNode*>(nodes[i].value<QObject*>());
        if (node && !keptNodes.contains(node)) {
            keptNodes.append(node);
            // value() gives an invalid variant past the end, so this also works when
            // `nodeSettings` is empty.
            keptSettings.append(nodeSettings.value(i));
        }
    }
    // The choice rests on `nodeSettings`, as `keptSettings` has an entry for each kept node even
    // when the caller gave no maps.
    return nodeSettings.isEmpty() ? simulateWithSettings(keptNodes, simulationSettings)
                                  : runSimulation(keptNodes, keptSettings, simulationSettings);
}
