/*
 * Walks the time steps of a stage: the constructor fixes how many steps the length needs, and each
 * call of advance() moves on by one and tells whether the stage still runs.
 */
#include "engine/StageClock.h"

#include <cmath>

namespace KyMobrixSimulation {

StageClock::StageClock(KyTime length, KyTime simulationStep, KyTime sceneStep)
    : m_simulationStep(simulationStep), m_sceneStep(sceneStep),
      // In single precision, as the stage lengths have always been divided.
      m_plannedSteps(static_cast<qint64>(std::ceil(static_cast<float>(length) / static_cast<float>(simulationStep))))
{}

bool StageClock::advance()
{
    // The initial -1 makes the first call land on 0.
    m_elapsed = m_elapsed < 0 ? 0 : m_elapsed + m_simulationStep;
    const qint64 frame = m_elapsed / m_sceneStep;
    m_beginsFrame = frame != m_frame;
    if (m_beginsFrame) {
        m_frame = frame;
        m_elapsed = frame * m_sceneStep;
    }
    return m_elapsed <= m_plannedSteps * m_simulationStep;
}

} // namespace KyMobrixSimulation
