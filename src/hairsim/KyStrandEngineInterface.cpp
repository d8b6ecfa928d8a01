/*
 * Implements the engine table with OpenCL for device work and Qt for streams and logging. Callers
 * reach each function through `strandEngine()`, so the solver code itself names no OpenCL call.
 * Resources are plain heap records made by the create slots and deleted by the destroy slots,
 * while binds are collected in the compute context they are given.
 */
#include "hairsim/KyStrandEngineInterface.h"

#include "hairsim/HairKernelDispatch.h"
#include "hairsim/HairLog.h"
#include "hairsim/HairSimulatorData.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "opencl/KyOpenCLKernelFactory.h"

#include <QIODevice>

#include <cstdlib>
#include <cstring>

namespace KyMobrixSimulation {
namespace {

void reportStrandError(const char* text)
{
    KY_HAIR_LOG(QStringLiteral("Strand Error : %1").arg(QString::fromUtf8(text)));
}

std::int64_t readStream(void* buffer, std::uint32_t byteCount, QIODevice& stream)
{
    return stream.read(static_cast<char*>(buffer), byteCount);
}

bool seekStream(QIODevice& stream, std::uint32_t offset)
{
    return stream.seek(offset);
}

// Serves several slots: the type of the slot selects the record type. Deleting null does nothing,
// and deleting a buffer record also drops its OpenCL memory handle.
template <class Record>
void destroyRecord(KyDynamicsStrandMgr&, Record* record)
{
    delete record;
}

// Takes its arguments from the type of the slot it fills. The thrown literal decays to a pointer,
// so a handler must catch `const char*`.
template <class... Arguments>
void notImplemented(Arguments...)
{
    throw "Not Implemented";
}

KyHairBindLayout* createBindLayout(KyDynamicsStrandMgr&, const KyHairLayoutDescription& description)
{
    // Copies the characters, so the description and its strings need not outlive this call.
    const auto copy = [](const std::vector<const char*>& names) {
        return QVector<QByteArray>(names.begin(), names.end());
    };
    const KyHairConstantBlockDescription& constants = description.constants;
    return new KyHairBindLayout{copy(description.readOnlyNames),
                                copy(description.readWriteNames),
                                {constants.blockName, constants.byteSize, copy(constants.memberNames)},
                                description.shaderStage};
}

KyHairBindSet* createBindSet(KyDynamicsStrandMgr& device, const KyHairBindSetDescription& description)
{
    // Reports the size before any bind, because `bindSet` later writes that many bytes to one
    // buffer shared by all sets.
    device.raiseMaxConstantBufferSize(description.constantSize);
    return new KyHairBindSet(description);
}

void bindSet(KyHairComputeContext& context, const KyHairBindLayout* layout, const KyHairBindSet* set)
{
    // Every set writes at offset 0, so of several sets with constants the one bound last wins. The
    // blocking write lets the host block change right afterwards. Without a holder the write is
    // skipped, but the pair is still recorded.
    if (set->hasConstants() && context.constantBufferHolder)
        context.queue.enqueueWriteBuffer(context.constantBufferHolder->constantBuffer, CL_TRUE, 0, set->constantSize,
                                         set->constantData);
    context.boundPairs.append({layout, set});
}

void submitBarriers(KyHairComputeContext&, int, const KyHairBarrier*) {}

KyHairGpuBuffer* createStructuredBuffer(KyDynamicsStrandMgr& device, std::uint32_t structSize,
                                        std::uint32_t structCount, const char* resourceName, const char* objectName)
{
    // Widened before multiplying: 300,000,000 records of 16 bytes make 4,800,000,000 bytes, more
    // than 32 bits can hold. If the allocation throws, no record exists yet that could leak.
    const cl::Buffer memory(device.context().context, CL_MEM_READ_WRITE, std::size_t(structSize) * structCount);
    return new KyHairGpuBuffer{QString::fromUtf8(resourceName), QString::fromUtf8(objectName), memory, int(structSize),
                               int(structCount)};
}

KyHairGpuBuffer* createIndexBuffer(KyDynamicsStrandMgr& device, std::uint32_t count, const std::uint32_t* indices,
                                   const char* objectName)
{
    // Holds the record until the write has succeeded, so a throwing write does not leak it.
    std::unique_ptr<KyHairGpuBuffer> buffer(createStructuredBuffer(device, sizeof(*indices), count, "", objectName));
    device.context().queue.enqueueWriteBuffer(buffer->memory, CL_TRUE, 0, buffer->byteSize(), indices);
    return buffer.release();
}

void* mapBuffer(KyHairComputeContext& context, KyHairGpuBuffer* buffer)
{
    // Blocking, so the pointer is usable at once. It is remembered for `unmapBuffer`, so each
    // mapping must be undone before the next.
    buffer->mapped = context.queue.enqueueMapBuffer(buffer->memory, CL_TRUE, CL_MAP_WRITE, 0, buffer->byteSize());
    return buffer->mapped;
}

bool unmapBuffer(KyHairComputeContext& context, KyHairGpuBuffer* buffer)
{
    if (!buffer->mapped || !buffer->memory.get())
        return false;
    context.queue.enqueueUnmapMemObject(buffer->memory, buffer->mapped);
    buffer->mapped = nullptr;
    return true;
}

KyHairComputePipeline* createComputePipeline(KyDynamicsStrandMgr& device, const char* kernelName)
{
    const KyOpenCLKernelFactory* factory = device.context().factory;
    const KyOpenCLKernelInfo* info = factory ? factory->findKernelInfo(kernelName) : nullptr;
    return info ? new KyHairComputePipeline{*info, QString::fromUtf8(kernelName)} : nullptr;
}

// Initialised by position, so the order must follow the struct's fields. The compiler cannot
// notice a swap of two slots that have the same type, such as the two buffer creators.
KyStrandEngineInterface openCLEngine = {
    reportStrandError,
    std::malloc,
    std::free,
    readStream,
    seekStream,

    createBindLayout,
    destroyRecord,
    createBindSet,
    destroyRecord,
    bindSet,
    submitBarriers,

    createStructuredBuffer,
    createStructuredBuffer,
    destroyRecord,
    mapBuffer,
    unmapBuffer,
    createIndexBuffer,
    destroyRecord,
    notImplemented,

    createComputePipeline,
    destroyRecord,
    dispatchHairKernel,

    {notImplemented, notImplemented, notImplemented, notImplemented, notImplemented},
};

} // namespace

KyStrandEngineInterface& strandEngine()
{
    return openCLEngine;
}

bool uploadToBuffer(KyHairComputeContext& context, const void* data, std::uint64_t byteCount, KyHairGpuBuffer* buffer)
{
    // Checked before mapping, since the copy below would otherwise run past the mapped range.
    if (byteCount > buffer->byteSize())
        return false;
    std::memcpy(strandEngine().mapBuffer(context, buffer), data, byteCount);
    return strandEngine().unmapBuffer(context, buffer);
}

} // namespace KyMobrixSimulation
