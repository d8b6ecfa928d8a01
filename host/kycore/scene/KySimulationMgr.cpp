/*
 * Keeps the registered engines, deletes them on destruction and runs the first one on request,
 * with signals before and after.
 */
#include "kycore/scene/KySimulationMgr.h"

#include "kycore/scene/KySimulationEngine.h"

KySimulationMgr::~KySimulationMgr()
{
    qDeleteAll(m_engines);
}

void KySimulationMgr::addSimulationEngine(KySimulationEngine* engine)
{
    if (engine && !m_engines.contains(engine))
        m_engines.append(engine);
}

KySimulationEngine* KySimulationMgr::findSimulationEngine(const QString& className) const
{
    for (KySimulationEngine* engine : m_engines) {
        if (engine->className() == className)
            return engine;
    }
    return nullptr;
}

KyError KySimulationMgr::simulate()
{
    if (m_engines.isEmpty() || m_simulating)
        return KY_NOT_AVAILABLE_ERROR;
    // Set before the first signal and cleared before the last, so a nested call during the run is
    // refused, while a slot of simulationFinished may start another.
    m_simulating = true;
    emit simulationStarting();
    const KyError result = m_engines.first()->simulate();
    m_simulating = false;
    emit simulationFinished(result == KY_NO_ERROR);
    return result;
}
