#pragma once

#include "kycore/base/KyTypes.h"

#include <QtGlobal>

namespace KyMobrixSimulation {

/// The time steps of one stage, in ticks from its start. A stage steps by the simulation time step up to the first
/// step at or after its end, and both ends get a step. A step that would pass into a new scene frame falls back onto
/// that frame's time, so that every frame of the stage is reached exactly and stored once:
///
///     frames   0              160             320
///     steps    0    54   108  162>160  214  268  322>320
///
/// The fall-back comes before the end test, or a stage whose last step overshoots its last frame would end without it.
class StageClock
{
public:
    /// The steps must be at least one tick.
    StageClock(KyTime length, KyTime simulationStep, KyTime sceneStep);

    /// Goes to the first step, then to each next one; false when the stage is over.
    bool advance();
    qint64 elapsed() const { return m_elapsed; }
    /// Whether this is the first step of its scene frame, the one whose result is stored.
    bool beginsFrame() const { return m_beginsFrame; }
    /// The steps that the length asks for, beside the one at the start. Falling back onto frames can add more.
    qint64 plannedSteps() const { return m_plannedSteps; }

private:
    KyTime m_simulationStep;
    KyTime m_sceneStep;
    qint64 m_plannedSteps;
    qint64 m_elapsed = -1;
    qint64 m_frame = -1;
    bool m_beginsFrame = false;
};

} // namespace KyMobrixSimulation
