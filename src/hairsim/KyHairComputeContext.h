#pragma once

#include "hairsim/HairResources.h"
#include "hairsim/KyDynamicsHairSimulationObject.h"
#include "hairsim/KyDynamicsHairSimulator.h"

namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;

/// Where hair work is enqueued, and what is bound there. A value: copies share the handles.
struct KyHairComputeContext {
    struct BoundPair {
        const KyHairBindLayout* layout;
        const KyHairBindSet* set;
    };

    KyHairComputeContext() = default;
    KyHairComputeContext(cl::Context openCLContext, cl::CommandQueue commandQueue,
                         KyOpenCLKernelFactory* kernelFactory = nullptr,
                         KyDynamicsHairSimulator::Data* holder = nullptr)
        : context(std::move(openCLContext)), queue(std::move(commandQueue)), factory(kernelFactory),
          constantBufferHolder(holder)
    {}

    cl::Context context;
    cl::CommandQueue queue;
    KyOpenCLKernelFactory* factory = nullptr;
    QVector<BoundPair> boundPairs; ///< In the order of binding.
    /// The object whose strand and vertex counts size a dispatch.
    QSharedPointer<KyDynamicsHairSimulationObject::Data> currentObject;
    /// The simulator whose constant buffer receives every bound constant block.
    KyDynamicsHairSimulator::Data* constantBufferHolder = nullptr;
};

} // namespace KyMobrixSimulation
