#pragma once

#include "kycore/base/KyTypes.h"

class KyFromMemorizedController;

namespace KyMobrixSimulation {

class SimulationContext;

/// How a stage moves what the solver does not: colliders, pinned vertices, hair roots and fans.
class IVertexUpdater
{
public:
    virtual ~IVertexUpdater() = default;

    /// Called once for each time step, whose sub-frames then blend from the old positions to the new ones.
    /// Returns the scene time that the step's result belongs to.
    virtual KyTime update(SimulationContext& context, KyTime time) = 0;
};

/// Leaves everything as it is at the start time.
class CurrentFrameVertexUpdater : public IVertexUpdater
{
public:
    KyTime update(SimulationContext& context, KyTime time) override;
};

/// Follows the scene's animation.
class AnimationVertexUpdater : public IVertexUpdater
{
public:
    KyTime update(SimulationContext& context, KyTime time) override;
};

/// Leads the bones from their memorized pose into their pose at the start time, over `transitionLength` ticks.
class ControllerVertexUpdater : public IVertexUpdater
{
public:
    ControllerVertexUpdater(KyFromMemorizedController& controller, float transitionLength)
        : m_controller(controller), m_transitionLength(transitionLength)
    {}

    KyTime update(SimulationContext& context, KyTime time) override;

private:
    KyFromMemorizedController& m_controller;
    float m_transitionLength;
};

} // namespace KyMobrixSimulation
