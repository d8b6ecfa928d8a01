#pragma once

#include "hairsim/KyHairComputeContext.h"
#include "hairsim/KyHairSimulationKernels.h"

#include <optional>

namespace KyMobrixSimulation {

struct KyDynamicsHairSimulator::Data {
    Data() = default;
    Q_DISABLE_COPY(Data)
    ~Data();

    std::optional<KyHairSimulationKernels> kernels; ///< Set once there is a constant buffer.
    KyHairComputePipeline* calcTangent = nullptr;
    /// Serves every object in turn, so writes to it must keep their place in the queue.
    cl::Buffer constantBuffer;
    KyHairComputeContext context; ///< With nothing bound; each pass starts from a copy.
};

} // namespace KyMobrixSimulation
