#pragma once

#include "hairsim/HairBindLayouts.h"
#include "hairsim/KyHairComputeContext.h"
#include "hairsim/KyStrandEngineInterface.h"
#include "kycore/base/KyTypes.h"

#include <QObject>

#include <array>
#include <memory>

class KyShape;
class QIODevice;

namespace KyMobrixSimulation {

class KyDynamicsHairAssetData;
class KyDynamicsHairSimableAsset;
struct KyDynamicsSceneObjects;

/// The process-wide hair manager: the "device" of the strand engine interface, and the maker and driver of a run's
/// hair. For one thread at a time. It holds no OpenCL object between its operations.
class KyDynamicsStrandMgr : public QObject
{
    Q_OBJECT

public:
    using ShapePtr = std::unique_ptr<KyShape>;

    /// Gives the manager a context for the length of an operation, however that ends.
    class ContextScope
    {
    public:
        ContextScope(KyDynamicsStrandMgr& manager, KyHairComputeContext context);
        ~ContextScope();
        Q_DISABLE_COPY(ContextScope)

    private:
        KyDynamicsStrandMgr& m_manager;
        KyHairComputeContext m_outer;
    };

    static KyDynamicsStrandMgr* instance();
    static QByteArray getBuildOptions();

    // A run

    /// Logs an OpenCL error and then gives a simulator that is not valid.
    KyDynamicsHairSimulator createSimulator(const cl::Context& context, const cl::CommandQueue& queue,
                                            KyOpenCLKernelFactory& factory);
    /// An asset without positions gives an object that is not valid. Throws `cl::Error`.
    KyDynamicsHairSimulationObject createHairSimulationObject(QObject* owner, const QString& name,
                                                              const KyDynamicsHairSimableAsset& asset,
                                                              const cl::Context& context,
                                                              const cl::CommandQueue& queue);
    /// Enqueues sub-frame `subFrame` (from 1) of `subFrameCount` for every object: as many passes as its sample rate.
    /// Does nothing with a simulator that is not valid. Throws `cl::Error`.
    void simulateHair(const KyDynamicsHairSimulator& simulator,
                      const QVector<KyDynamicsHairSimulationObject>& hairObjects,
                      const KyDynamicsSceneObjects& sceneObjects, float subFrame, float subFrameCount,
                      KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize);

    // What the engine interface works on

    KyHairComputeContext& context() { return m_context; }
    const KyHairBindLayout* layout(HairLayout which) const { return m_layouts[int(which)]; }
    /// The largest constant block met so far, in bytes; a simulator's constant buffer has this size.
    int maxConstantBufferSize() const { return m_maxConstantBufferSize; }
    void raiseMaxConstantBufferSize(int byteCount);

    // Raw hair data (RawHairData.cpp): one strand of 2, 4, ... 128 points, each `stride` floats: x, y, z and perhaps w.

    /// Data that is refused is logged and gives an empty asset.
    static KyDynamicsHairAssetData buildRawHairAsset(int valueCount, const float* values, int stride);
    /// The asset of a text of `rawHairDataToHex`; an empty one for any other text.
    static KyDynamicsHairAssetData rawHairAssetFromHex(const QString& text);
    /// A hair mesh shape that carries the data as the string "raw_data" of its data item "hair_source", or null.
    static ShapePtr createShapeFromRawHairData(int valueCount, const float* values, int stride);

    // Shapes (HairShapes.cpp). After a failure `shape` is null.

    /// A shape of one polyline a strand. Takes the asset out of its handle.
    static KyError createHairMeshShape(ShapePtr& shape, KyDynamicsHairAssetData& asset);
    static KyError loadStrandShape(QIODevice& stream, ShapePtr& shape);
    static KyError loadStrandShapeFromFile(const QString& path, ShapePtr& shape);
    static KyError loadStrandShapeFromBytes(const QByteArray& bytes, ShapePtr& shape);
    /// See CollisionMeshText.h for the format.
    static KyError importCollisionMeshText(QIODevice& stream, ShapePtr& shape);
    static KyError loadCollisionMeshFromFile(const QString& path, ShapePtr& shape);
    static KyError loadCollisionMeshFromBytes(const QByteArray& bytes, ShapePtr& shape);

private:
    KyDynamicsStrandMgr();
    ~KyDynamicsStrandMgr() override;

    std::array<KyHairBindLayout*, hairLayoutCount> m_layouts{};
    KyHairComputeContext m_context;
    int m_maxConstantBufferSize = 0;
};

/// Lowercase hexadecimal digits of the value count, the stride and the values, 4 bytes each in the host's byte order.
QString rawHairDataToHex(int valueCount, const float* values, int stride);

} // namespace KyMobrixSimulation
