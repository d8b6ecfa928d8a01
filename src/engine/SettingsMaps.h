#pragma once

#include <QList>
#include <QVariantMap>

class KyMobrixEngineSettings;
class KyNode;
class KyScene;

// A run is configured by plain maps, which scripts may also write themselves: one for the run and one for each node.
namespace KyMobrixSimulation {

struct SimulationSettings;

inline constexpr char mismatchedSettingsMessage[] =
    "nodes and nodeSettings arguments do not have the same number of items";

/// The global map for the engine's settings in this scene. Times become ticks.
QVariantMap makeGlobalSettingsMap(const KyMobrixEngineSettings& settings, const KyScene& scene);

/// Appends the nodes that take part in a run to `nodesOut` and a map for each to `nodeSettingsOut`, and counts the
/// meshes, hidden ones too, under "stats" in `simulationSettings`.
void getNodeSimulationSettings(const QList<KyNode*>& nodes, QList<KyNode*>& nodesOut, QVariantList& nodeSettingsOut,
                               QVariantMap& simulationSettings);

/// Tells the user, from those counts, what would give the run something to simulate.
QString noObjectsText(const QVariantMap& simulationSettings);

/// Why a run cannot use these settings; empty when it can.
QString findSettingsFault(const SimulationSettings& settings);

} // namespace KyMobrixSimulation
