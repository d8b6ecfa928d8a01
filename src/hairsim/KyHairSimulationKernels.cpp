/*
 * Creates, destroys and runs the compute stages of a strand pass. One table ties each pipeline
 * member to its kernel name, so creation and destruction cover the same set. simulate() binds the
 * sets once and then enqueues the stages in a fixed order on the context's queue.
 */
#include "hairsim/KyHairSimulationKernels.h"

#include "hairsim/KyDynamicsStrandMgr.h"
#include "hairsim/KyHairStrandObject.h"
#include "hairsim/KyStrandEngineInterface.h"

namespace KyMobrixSimulation {
namespace {

// A pointer to member lets one table serve any instance of the struct.
struct NamedPipeline {
    KyHairComputePipeline* KyHairSimulationKernels::*member;
    const char* kernelName;
};

constexpr NamedPipeline pipelines[] = {
    {&KyHairSimulationKernels::velocityShockPropagation, "VelocityShockPropagation"},
    {&KyHairSimulationKernels::integrationAndGlobalShapeConstraints, "IntegrationAndGlobalShapeConstraints"},
    {&KyHairSimulationKernels::localShapeConstraints, "LocalShapeConstraints"},
    {&KyHairSimulationKernels::lengthConstraintsWindAndCollision, "LengthConstriantsWindAndCollision"},
    {&KyHairSimulationKernels::updateFollowHairVertices, "UpdateFollowHairVertices"},
};

} // namespace

void KyHairSimulationKernels::create(KyDynamicsStrandMgr& device)
{
    for (const NamedPipeline& pipeline : pipelines)
        this->*pipeline.member = strandEngine().createComputePipeline(device, pipeline.kernelName);
}

void KyHairSimulationKernels::destroy(KyDynamicsStrandMgr& device)
{
    // Each member is nulled as its pipeline is handed over, so no stale pointer remains.
    for (const NamedPipeline& pipeline : pipelines)
        strandEngine().destroyComputePipeline(device, std::exchange(this->*pipeline.member, nullptr));
}

void KyHairSimulationKernels::simulate(KyHairComputeContext& context, KyHairStrandObject& object) const
{
    const KyStrandEngineInterface& engine = strandEngine();
    const KyDynamicsStrandMgr& manager = *KyDynamicsStrandMgr::instance();
    // The division drops any remainder, so item counts need to be multiples of the group size.
    // Synchronizing after each dispatch separates stages that work on the same strands.
    const auto run = [&](KyHairComputePipeline* pipeline, int itemCount) {
        engine.dispatchHairKernel(context, pipeline, itemCount / hairThreadGroupSize);
        object.dynamic.synchronize(context);
    };

    engine.bind(context, manager.layout(HairLayout::SimulationPositions), object.dynamic.simulationSet);
    engine.bind(context, manager.layout(HairLayout::SimulationParameters), object.rest.parameterSet);

    run(integrationAndGlobalShapeConstraints, object.numTotalVertices);
    run(velocityShockPropagation, object.numTotalStrands);
    // With 3 constraint iterations and 2 local ones this enqueues 3 * (2 + 1) = 9 dispatches.
    // Lengths come after the local shape in each round, so the length stage has the last word.
    for (int iteration = 0; iteration < object.hairConstraintIterations; ++iteration) {
        for (int local = 0; local < object.localShapeIterations; ++local)
            run(localShapeConstraints, object.numTotalStrands);
        run(lengthConstraintsWindAndCollision, object.numTotalVertices);
    }
    if (object.numFollowHairsPerGuide > 0)
        run(updateFollowHairVertices, object.numTotalVertices);
    // Counts passes enqueued, which the device may not have finished yet.
    ++object.simulationFrame;
}

} // namespace KyMobrixSimulation
