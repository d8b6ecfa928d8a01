// The hair steps of a run: the strand solver's sub-frame, and the exchanges that let wind and collisions act on hair.

#include "engine/SimulationContext.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "opencl/KyOpenCLKernelFactory.h"

namespace KyMobrixSimulation {

bool SimulationContext::createHairObjects()
{
    hairObjects.clear();
    for (int row = 0; row < nodes.size(); ++row) {
        nodes[row].createHairSimulationObjects(*sceneObjects, row, settings, factory.getContext(), queue);
        if (nodes[row].isHair())
            nodes[row].appendHairSimulationObjects(hairObjects);
    }
    if (hairObjects.isEmpty())
        return true;

    // A run without its hair would store unmoved hair as if it had been simulated.
    hairSimulator = KyDynamicsStrandMgr::instance()->createSimulator(factory.getContext(), queue, factory);
    if (hairSimulator.isValid())
        return true;
    hairObjects.clear();
    return false;
}

void SimulationContext::updatePastForCollisionFromStrands(KyDynamicsStrandMgr*)
{
    exchangeHair(enqueueUpdatePastForCollisionFromStrands);
}

void SimulationContext::updateForCollisionFromStrands(KyDynamicsStrandMgr*)
{
    exchangeHair(enqueueUpdateForCollisionFromStrands);
}

void SimulationContext::copyHairTangentsIntoNormals(KyDynamicsStrandMgr*)
{
    exchangeHair(enqueueCopyHairTangentsIntoNormals);
}

void SimulationContext::updateStrandsFromCollision(KyDynamicsStrandMgr*)
{
    exchangeHair(enqueueUpdateStrandsFromCollision);
}

void SimulationContext::exchangeHair(HairExchangeLauncher* launcher)
{
    for (const KyDynamicsHairSimulationObject& hair : qAsConst(hairObjects))
        launcher(hair, *sceneObjects, queue, factory, groupSize);
}

void SimulationContext::stepHair(KyDynamicsStrandMgr& hairManager, int subFrame)
{
    updatePastForCollisionFromStrands(&hairManager);
    hairManager.simulateHair(hairSimulator, hairObjects, *sceneObjects, float(subFrame), float(settings.subFrames),
                             factory, queue, groupSize);
    updateForCollisionFromStrands(&hairManager);
}

} // namespace KyMobrixSimulation
