#pragma once

#include "simobjects/KyDynamicsSimulationNode.h"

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

// The most that a run takes of each count; above it, a run is refused before anything is queued or erased. A stage
// hears a cancel after each sub-frame, and a command costs the device 4 to 76 microseconds however little it does, so
// the limits keep a sub-frame under a second on a small mesh: at every limit it holds about 12,000 commands, a few
// megabytes of queue. Above them a run could not finish in any useful time.

/// Sub-frames in one simulation time step ("Subframes", "subFrames").
inline constexpr int maxSubFrames = 1000;
/// Spring iterations in one sub-frame, three commands each ("Iterations (Per Subframe)", "iterations").
inline constexpr int maxIterations = 1000;
/// Collision iterations in one sub-frame, about 25 commands each ("Collision Iterations (Per Subframe)",
/// "collisionIterations").
inline constexpr int maxCollisionIterations = 100;
/// Strand passes of a hair surface in one sub-frame ("Hair Sample Rate").
inline constexpr int maxHairSampleRate = 8;
/// Each pass repeats the local shape and length constraints that many times ("Hair Constraint Iterations").
inline constexpr int maxHairConstraintIterations = 16;
/// One command each ("Local Shape Constraint Iterations").
inline constexpr int maxLocalShapeConstraintIterations = 16;
/// Two commands each ("Length Constraints Iterations").
inline constexpr int maxLengthConstraintsIterations = 16;

/// The global map for the engine's settings in this scene. Times become ticks.
QVariantMap makeGlobalSettingsMap(const KyMobrixEngineSettings& settings, const KyScene& scene);

/// Appends the nodes that take part in a run to `nodesOut` and a map for each to `nodeSettingsOut`, and counts the
/// meshes, hidden ones too, under "stats" in `simulationSettings`.
void getNodeSimulationSettings(const QList<KyNode*>& nodes, QList<KyNode*>& nodesOut, QVariantList& nodeSettingsOut,
                               QVariantMap& simulationSettings);

/// Tells the user, from those counts, what would give the run something to simulate.
QString noObjectsText(const QVariantMap& simulationSettings);

/// Why a run cannot read this global map: a key of a count, a time or an amount that holds no finite number, or a
/// count or time that is not a whole number an int holds. Empty when it can.
QString findMapFault(const QVariantMap& simulationSettings);

/// Why a run cannot use these settings; empty when it can.
QString findSettingsFault(const SimulationSettings& settings);

/// The text for the user of a fault that one of these finds.
QString invalidSettingsText(const QString& fault);

/// Why the simulated hair of these records cannot be stepped with their surfaces' settings; empty when it can.
QString findHairSettingsFault(const SimulationNodes& records);

} // namespace KyMobrixSimulation
