#pragma once

// The records that the slots of KyStrandEngineInterface take and hand out.

#include "opencl/KyOpenCLKernelInfo.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

namespace KyMobrixSimulation {

/// An array of equal structs on the device. An index buffer has no resource name.
struct KyHairGpuBuffer {
    std::uint64_t byteSize() const { return std::uint64_t(structSize) * std::uint64_t(structCount); }

    QString resourceName;
    QString objectName;
    cl::Buffer memory;
    int structSize = 0;
    int structCount = 0;
    void* mapped = nullptr; ///< Host address while the buffer is mapped.
};

/// The place of a texture among the drawing resources. This engine interface does not draw, so none is ever filled.
struct KyHairTextureResource {
    QString resourceName;
    QString objectName;
    cl::Memory memory;
};

enum class HairShaderStage { StrandDrawing = 1, Fragment = 2, Compute = 3 };

struct KyHairConstantBlockDescription {
    const char* blockName = "";
    int byteSize = 0;
    std::vector<const char*> memberNames;
};

struct KyHairLayoutDescription {
    std::vector<const char*> readOnlyNames;
    std::vector<const char*> readWriteNames;
    KyHairConstantBlockDescription constants;
    HairShaderStage shaderStage = HairShaderStage::Compute;
};

/// Names the buffers of a bind set, position by position, as the kernels' parameters call them.
struct KyHairBindLayout {
    QVector<QByteArray> readOnlyNames;
    QVector<QByteArray> readWriteNames;
    struct {
        QByteArray blockName;
        int byteSize = 0;
        QVector<QByteArray> memberNames;
    } constants;
    HairShaderStage shaderStage = HairShaderStage::Compute;
};

/// Buffers and constants to bind with a layout of the same shape. Owns neither; the constants are read at each bind.
/// A null buffer keeps the place of something that no kernel can take, such as a texture.
struct KyHairBindSet {
    bool hasConstants() const { return constantSize > 0 && constantData; }

    QVector<KyHairGpuBuffer*> readOnly;
    QVector<KyHairGpuBuffer*> readWrite;
    const void* constantData = nullptr;
    int constantSize = 0;
};

/// A set is created as a copy of its description.
using KyHairBindSetDescription = KyHairBindSet;

enum class HairResourceState : std::uint32_t { Undefined, Upload, ReadWrite, Readable };

/// A request to order the uses of a resource; an in-order OpenCL queue does so by itself.
struct KyHairBarrier {
    const KyHairGpuBuffer* resource = nullptr;
    HairResourceState fromState = HairResourceState::Undefined;
    HairResourceState toState = HairResourceState::Undefined;
};

/// A kernel of the factory with what the dispatcher needs to bind and size it.
struct KyHairComputePipeline : KyOpenCLKernelInfo {
    QString kernelName;
};

struct KyHairDrawRequest {
    const KyHairGpuBuffer* indexBuffer = nullptr;
    int indexCount = 0;
    int instanceCount = 1;
};

} // namespace KyMobrixSimulation
