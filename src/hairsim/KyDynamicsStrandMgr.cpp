/*
 * Owns the bind layouts and drives a run's hair. Its constructor makes the layouts and notes the
 * largest constant block, which createSimulator then uses as the size of the constant buffer. Each
 * operation installs its OpenCL context through a ContextScope, because engine calls are given
 * only the manager. simulateHair takes the objects in turn and, for each pass, enqueues the update
 * from the unsimulated strands, then the simulation, then the tangents.
 */
#include "hairsim/KyDynamicsStrandMgr.h"

#include "hairsim/HairExchange.h"
#include "hairsim/HairLog.h"
#include "hairsim/HairObjectData.h"
#include "hairsim/HairSimulatorData.h"
#include "opencl/OpenCLErrors.h"

namespace KyMobrixSimulation {

// The outer context is copied before it is replaced, so scopes can nest and each restores what it
// found.
KyDynamicsStrandMgr::ContextScope::ContextScope(KyDynamicsStrandMgr& manager, KyHairComputeContext context)
    : m_manager(manager), m_outer(manager.m_context)
{
    m_manager.m_context = std::move(context);
}

KyDynamicsStrandMgr::ContextScope::~ContextScope()
{
    m_manager.m_context = std::move(m_outer);
}

KyDynamicsStrandMgr::KyDynamicsStrandMgr()
{
    for (int i = 0; i < hairLayoutCount; ++i) {
        m_layouts[i] = strandEngine().createBindLayout(*this, hairLayoutDescription(HairLayout(i)));
        // Blocks of 64 and 160 bytes would leave the maximum at 160. One buffer of that size then
        // holds whichever block is bound.
        raiseMaxConstantBufferSize(m_layouts[i]->constants.byteSize);
    }
}

KyDynamicsStrandMgr::~KyDynamicsStrandMgr()
{
    for (KyHairBindLayout* layout : m_layouts)
        strandEngine().destroyBindLayout(*this, layout);
}

KyDynamicsStrandMgr* KyDynamicsStrandMgr::instance()
{
    // Built on the first call. The constructor passes `*this` on, since calling instance() from
    // there would re-enter this initialisation.
    static KyDynamicsStrandMgr manager;
    return &manager;
}

QByteArray KyDynamicsStrandMgr::getBuildOptions()
{
    return hairBuildOptions();
}

void KyDynamicsStrandMgr::raiseMaxConstantBufferSize(int byteCount)
{
    m_maxConstantBufferSize = std::max(m_maxConstantBufferSize, byteCount);
}

KyDynamicsHairSimulator KyDynamicsStrandMgr::createSimulator(const cl::Context& context, const cl::CommandQueue& queue,
                                                             KyOpenCLKernelFactory& factory)
{
    KyDynamicsHairSimulator simulator;
    try {
        KyDynamicsHairSimulator::Data& data = simulator.data();
        // The context points back to the data that holds it. A plain pointer avoids a cycle of
        // ownership, and the address stays the same because copies of the simulator share the
        // data.
        data.context = {context, queue, &factory, &data};
        const ContextScope scope(*this, data.context);
        data.constantBuffer = cl::Buffer(context, CL_MEM_READ_WRITE, m_maxConstantBufferSize);
        // emplace() alone already makes isValid() true, so after an error a fresh simulator has to
        // be returned instead of this one.
        data.kernels.emplace().create(*this);
        data.calcTangent = strandEngine().createComputePipeline(*this, "CalcTangent");
    } catch (const cl::Error&) {
        KY_HAIR_LOG(describeCurrentException());
        return {};
    }
    return simulator;
}

KyDynamicsHairSimulationObject KyDynamicsStrandMgr::createHairSimulationObject(QObject* owner, const QString& name,
                                                                               const KyDynamicsHairSimableAsset& asset,
                                                                               const cl::Context& context,
                                                                               const cl::CommandQueue& queue)
{
    KyDynamicsHairSimulationObject object(owner);
    if (asset.strandAsset().isProcessed()) {
        const ContextScope scope(*this, {context, queue});
        object.data()->create(asset, name, *this);
    }
    return object;
}

void KyDynamicsStrandMgr::simulateHair(const KyDynamicsHairSimulator& simulator,
                                       const QVector<KyDynamicsHairSimulationObject>& hairObjects,
                                       const KyDynamicsSceneObjects& sceneObjects, float subFrame, float subFrameCount,
                                       KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize)
{
    if (!simulator.isValid())
        return;
    const KyDynamicsHairSimulator::Data& solver = simulator.data();

    for (const KyDynamicsHairSimulationObject& object : hairObjects) {
        if (!object.isValid())
            continue;
        KyHairStrandObject& strands = *object.data()->strands;
        // At sample rate 2 and 4 sub-frames, a time step enqueues 8 passes. Both passes of a
        // sub-frame get the same `subFrame`.
        for (int pass = 0; pass < object.data()->sampleRate; ++pass) {
            enqueueUpdateStrandsFromUnsimulated(object, sceneObjects, subFrame, subFrameCount, queue, factory,
                                                groupSize);
            // Works on a copy, so the bindings and the current object set below vanish with the
            // pass and the solver's own context stays unbound.
            const ContextScope scope(*this, solver.context);
            m_context.currentObject = object.data();
            solver.kernels->simulate(m_context, strands);
            // Comes last, while the sets bound by simulate() are still in place, so that the
            // tangents follow the new positions.
            strandEngine().dispatchHairKernel(m_context, solver.calcTangent,
                                              strands.numTotalVertices / hairThreadGroupSize);
        }
        // A stage that leaves the scene alone brings no new rotations, and must not replay the last turn.
        if (subFrame >= subFrameCount)
            object.settleRootRotations(queue);
    }
}

} // namespace KyMobrixSimulation
