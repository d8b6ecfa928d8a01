#pragma once

#include "simobjects/KyDynamicsSimulationNode.h"

class KyFromMemorizedController;

namespace KyMobrixSimulation {

struct SimulationSettings;

struct GatheredNodes {
    SimulationNodes simulated; ///< Each base object followed by its add-ons, then the hair.
    SimulationNodes colliders;
    SimulationNodes fans;
};

/// Makes the records of a run at the scene's time; `nodeSettings` has one map for each node. A node without usable
/// geometry is left out, and so is an add-on that is not simulated or has no simulated parent.
///
/// Gives each simulated node a modifier if it has none, but leaves the stored frames alone. Hands the bones that are
/// not in their memorized pose to `poseController`, which may be null.
GatheredNodes gatherNodes(const QList<KyNode*>& nodes, const QVariantList& nodeSettings,
                          const SimulationSettings& settings, KyFromMemorizedController* poseController);

/// Empties the frames of the records' modifiers, and readies them for frames of their meshes' vertex counts.
void readyForNewFrames(const SimulationNodes& simulated);

} // namespace KyMobrixSimulation
