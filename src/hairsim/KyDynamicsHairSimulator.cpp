/*
 * Releases the pipelines that copies of a simulator share, handing them back through the
 * process-wide manager.
 */
#include "hairsim/KyDynamicsHairSimulator.h"

#include "hairsim/HairSimulatorData.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "hairsim/KyStrandEngineInterface.h"

namespace KyMobrixSimulation {

KyDynamicsHairSimulator::Data::~Data()
{
    KyDynamicsStrandMgr& manager = *KyDynamicsStrandMgr::instance();
    // Empty when the simulator was only default-constructed or when creation failed before this
    // step.
    if (kernels)
        kernels->destroy(manager);
    strandEngine().destroyComputePipeline(manager, calcTangent);
}

KyDynamicsHairSimulator::KyDynamicsHairSimulator() : m_data(QSharedPointer<Data>::create()) {}

bool KyDynamicsHairSimulator::isValid() const
{
    return m_data->kernels.has_value();
}

} // namespace KyMobrixSimulation
