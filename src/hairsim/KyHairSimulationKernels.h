#pragma once

namespace KyMobrixSimulation {

class KyDynamicsStrandMgr;
struct KyHairComputeContext;
struct KyHairComputePipeline;
struct KyHairStrandObject;

/// The pipelines of a strand pass. One that the factory lacks stays null and is left out.
struct KyHairSimulationKernels {
    void create(KyDynamicsStrandMgr& device);
    void destroy(KyDynamicsStrandMgr& device);

    /// Enqueues one pass of `object`, which is that of the context's current object, and leaves its sets bound.
    void simulate(KyHairComputeContext& context, KyHairStrandObject& object) const;

    KyHairComputePipeline* velocityShockPropagation = nullptr;
    KyHairComputePipeline* integrationAndGlobalShapeConstraints = nullptr;
    KyHairComputePipeline* localShapeConstraints = nullptr;
    KyHairComputePipeline* lengthConstraintsWindAndCollision = nullptr;
    KyHairComputePipeline* updateFollowHairVertices = nullptr; ///< No program provides it.
};

} // namespace KyMobrixSimulation
