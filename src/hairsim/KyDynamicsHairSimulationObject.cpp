/*
 * Keeps one hair group on the device: its strands, a copy of their starting positions, and a past
 * and a current buffer of root rotations. Data::create fills them all under the context that the
 * manager holds at that moment. Settings and time step go straight to the strands, while sample
 * rate, damping and vertex range are only stored for later passes. A time step opens with
 * updateRootRotations, which moves current to past and uploads the new values, and closes with
 * settleRootRotations, which makes both equal.
 */
#include "hairsim/KyDynamicsHairSimulationObject.h"

#include "hairsim/HairObjectData.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "opencl/Buffers.h"

namespace KyMobrixSimulation {

// The upload reads host memory that belongs to `asset`, so the wait must come before the members
// are destroyed.
KyDynamicsHairSimulationObject::Data::~Data()
{
    // A run that ends with an error has not finished its queue.
    if (const cl_event upload = rootRotationUpload.get())
        clWaitForEvents(1, &upload);
    if (strands)
        strands->destroy(*KyDynamicsStrandMgr::instance());
}

void KyDynamicsHairSimulationObject::Data::create(const KyDynamicsHairSimableAsset& source, const QString& name,
                                                  KyDynamicsStrandMgr& manager)
{
    KyHairComputeContext& context = manager.context();
    asset = source;
    strands = std::make_unique<KyHairStrandObject>();
    strands->create(asset.strandAsset(), manager, context, name.toUtf8().constData(), &colourTexture);

    // Copied before any pass is enqueued, so the base positions are the ones the strands were
    // created with.
    const KyHairGpuBuffer& positions = *strands->dynamic.positions;
    basePositions = cl::Buffer(context.context, CL_MEM_READ_WRITE, positions.byteSize());
    context.queue.enqueueCopyBuffer(positions.memory, basePositions, 0, 0, positions.byteSize());

    // An asset that was not built from a mesh has no rotations of its own.
    QVector<float4> rotations = asset.strandAsset().rootRotations;
    // fill() also resizes: an empty array and 64 strands become 64 identities. Both buffers start
    // equal, so the first step has no turn in it.
    if (rotations.size() != asset.totalStrandCount())
        rotations.fill(StrandFunctions::IdentityQuaternion(), asset.totalStrandCount());
    rootRotations = createBufferFromVector(context.context, rotations);
    rootRotationsPast = createBufferFromVector(context.context, rotations);
}

KyDynamicsHairSimulationObject::KyDynamicsHairSimulationObject(QObject* owner) : m_data(QSharedPointer<Data>::create())
{
    m_data->owner = owner;
}

bool KyDynamicsHairSimulationObject::isValid() const
{
    return m_data->strands != nullptr;
}

void KyDynamicsHairSimulationObject::setSimulationSettings(const KyHairSimulationSettings& settings)
{
    if (isValid())
        m_data->strands->setSimulationSettings(settings);
}

void KyDynamicsHairSimulationObject::setTimeStep(float seconds)
{
    if (isValid())
        m_data->strands->setTimeStep(seconds);
}

void KyDynamicsHairSimulationObject::setSampleRate(int passes)
{
    m_data->sampleRate = passes;
}

void KyDynamicsHairSimulationObject::setCollisionResponseDamping(float damping)
{
    m_data->collisionResponseDamping = damping;
}

// Rows 10 to 26 are stored as start 10 and count 16.
void KyDynamicsHairSimulationObject::setVertexRange(int start, int end)
{
    m_data->vertexStart = start;
    m_data->vertexCount = end - start;
}

void KyDynamicsHairSimulationObject::updateRootRotations(const cl::CommandQueue& queue)
{
    const QVector<float4>& rotations = m_data->asset.strandAsset().rootRotations;
    if (!isValid() || rotations.isEmpty())
        return;
    // Must precede the write, which overwrites the rotations that are to become the past ones.
    settleRootRotations(queue);
    // The write does not block, so its event is kept for the destructor to wait on.
    queue.enqueueWriteBuffer(m_data->rootRotations, CL_FALSE, 0, rotations.size() * sizeof(float4),
                             rotations.constData(), nullptr, &m_data->rootRotationUpload);
}

void KyDynamicsHairSimulationObject::settleRootRotations(const cl::CommandQueue& queue) const
{
    if (isValid())
        queue.enqueueCopyBuffer(m_data->rootRotations, m_data->rootRotationsPast, 0, 0,
                                m_data->asset.totalStrandCount() * sizeof(float4));
}

} // namespace KyMobrixSimulation
