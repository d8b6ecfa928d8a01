#pragma once

#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

struct KyDynamicsSceneObjects;

/// A spring between two vertices that can move that is longer than this many times its rest length, or its shape's
/// length where that is longer, tells a run that has gone wrong: no cloth stretches so far and holds together.
constexpr float longestStretch = 10.0f;

/// Hands each simulated node's modifier the frame for `time`, scene frame `frame`: the positions that were read back
/// into `simResult`, as object-space offsets from the record's source mesh. If any offset is not finite, or a spring
/// is stretched beyond `longestStretch`, no node gets the frame and the result is the text for the user, naming the
/// node and the frame, which is also logged; else it is empty.
QString storeFrameInModifiers(const KyDynamicsSceneObjects& objects, const SimulationNodes& nodes, KyTime time,
                              int frame);

} // namespace KyMobrixSimulation
