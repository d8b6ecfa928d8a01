#pragma once

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace KyMobrixSimulation {

class KyDynamicsStrandMgr;
struct KyHairBarrier;
struct KyHairBindLayout;
struct KyHairBindSet;
struct KyHairComputeContext;
struct KyHairComputePipeline;
struct KyHairDrawRequest;
struct KyHairGpuBuffer;
struct KyHairLayoutDescription;

/// Everything the strand solver asks of the world around it: memory, streams, device resources and dispatch.
///
/// Resources are made on the device's (the manager's) current context. A failing OpenCL call throws `cl::Error`.
/// Every destroy slot accepts null. The drawing slots throw the C string "Not Implemented".
struct KyStrandEngineInterface {
    using Device = KyDynamicsStrandMgr;
    using Context = KyHairComputeContext;
    using CreateBuffer = KyHairGpuBuffer*(Device&, std::uint32_t structSize, std::uint32_t structCount,
                                          const char* resourceName, const char* objectName);

    void (*reportStrandError)(const char* text);
    void* (*allocate)(std::size_t byteCount);
    void (*free)(void* memory);
    /// Returns the bytes read, or -1.
    std::int64_t (*readStream)(void* buffer, std::uint32_t byteCount, QIODevice& stream);
    bool (*seekStream)(QIODevice& stream, std::uint32_t offset);

    KyHairBindLayout* (*createBindLayout)(Device&, const KyHairLayoutDescription&);
    void (*destroyBindLayout)(Device&, KyHairBindLayout*);
    KyHairBindSet* (*createBindSet)(Device&, const KyHairBindSet& description);
    void (*destroyBindSet)(Device&, KyHairBindSet*);
    /// Uploads the set's constants, if any, over those of earlier sets, and waits for that.
    void (*bind)(Context&, const KyHairBindLayout*, const KyHairBindSet*);
    void (*submitBarriers)(Context&, int count, const KyHairBarrier*);

    CreateBuffer* createReadOnlyBuffer;
    CreateBuffer* createReadWriteBuffer;
    void (*destroyBuffer)(Device&, KyHairGpuBuffer*);
    /// Maps the whole buffer for writing.
    void* (*mapBuffer)(Context&, KyHairGpuBuffer*);
    /// False when nothing is mapped.
    bool (*unmapBuffer)(Context&, KyHairGpuBuffer*);
    KyHairGpuBuffer* (*createIndexBuffer)(Device&, std::uint32_t count, const std::uint32_t* indices,
                                          const char* objectName);
    void (*destroyIndexBuffer)(Device&, KyHairGpuBuffer*);
    void (*draw)(Context&, const void* drawingPipeline, const KyHairDrawRequest&);

    /// Null when the device has no kernel factory, or that no kernel of this name.
    KyHairComputePipeline* (*createComputePipeline)(Device&, const char* kernelName);
    void (*destroyComputePipeline)(Device&, KyHairComputePipeline*);
    void (*dispatchHairKernel)(Context&, KyHairComputePipeline*, int groupCount);

    void (*otherDrawingSlots[5])();
};
static_assert(sizeof(KyStrandEngineInterface) == 27 * sizeof(void (*)()));

/// The process-wide table, on OpenCL and Qt. It needs no construction, so it outlives whatever frees through it.
KyStrandEngineInterface& strandEngine();

/// Copies `byteCount` bytes to the start of the buffer. False, copying nothing, when they do not fit.
bool uploadToBuffer(KyHairComputeContext& context, const void* data, std::uint64_t byteCount, KyHairGpuBuffer* buffer);

} // namespace KyMobrixSimulation
