#pragma once

#include "common/ObjectTypes.h"
#include "kycore/scene/KyModifier.h"
#include "model/FrameCache.h"
#include "model/ModifierWeights.h"

#include <memory>

class KyBoolProperty;
class KyEnumProperty;
class KyFloatProperty;
class KyIndexChangeSet;
class KyNode;
class KyObject;
class KyShape;
class KyWeightMap;
struct KyMobrixModifierData;

// clang-format off
#define KY_DECLARE_WEIGHT_SLOTS(Name)               \
    KyWeightMap* get##Name##Weights() const;        \
    KyError set##Name##Weights(KyWeightMap* map);   \
    void invalidate##Name##Weights();
// clang-format on

/// What the simulation keeps for one object: its role, its weight maps, and the simulated frames, which the modifier
/// plays back by scene time. Frames always have the target vertex count; a change of that count drops them.
class KyMobrixModifier : public KyMeshModifier
{
    Q_OBJECT

public:
    enum SimulationBaseShapeMode : int { StartFrame, ZeroFrame, ShapeAtStartFrame, ShapeAtZeroFrame };
    Q_ENUM(SimulationBaseShapeMode)

    enum SimulationObjectType : int {
        StaticSurface = KyObjectTypes::staticSurface,
        DynamicSurface = KyObjectTypes::dynamicSurface,
        DynamicSurfaceAddOn = KyObjectTypes::dynamicSurfaceAddOn,
        Volume = KyObjectTypes::volume,
        VolumeAddOn = KyObjectTypes::volumeAddOn,
        VolumeSurfaceAddOn = KyObjectTypes::volumeSurfaceAddOn ///< Can be set, but the property does not offer it.
    };
    Q_ENUM(SimulationObjectType)

    KyMobrixModifier();
    ~KyMobrixModifier() override;

    /// The first simulation modifier in the simulation section of the stack. Null for none, or for a null argument.
    static KyMobrixModifier* findOn(const KyObject* object);
    static KyMobrixModifier* findOn(const KyNode* node);

    void setName(const QString& name) override;
    KyError apply(KyVertexMesh& mesh, KyNode& node) override;
    KyError applyInverse(KyVertexMesh& mesh, KyNode& node) override;
    bool canLoadFromAutoLocation() const override;

    /// Stores a frame, in place of any at that time. One of the wrong size is logged and refused.
    void addSimulationData(KyTime time, const QVector<KyVec3>& offsets);
    /// Replaces all frames, unless the new ones are none or do not have the target vertex count.
    void setSimulationData(FrameCache frames);
    const QVector<KyMobrixSimulationFrame>& getSimulationFrames() const;

    /// Null when the modifier has no such map.
    KyWeightMap* getWeights(ModifierWeights which) const;
    /// Takes a reference to the map, or drops the map for null. Undoable. The map's size becomes the target count.
    KyError setWeights(ModifierWeights which, KyWeightMap* map);
    /// `setWeights` for a script: refuses a map of another size than the target vertex count, once that is known.
    KyError setWeightsFromSlot(ModifierWeights which, KyWeightMap* map);
    /// Announces that a map was edited in place.
    void invalidateWeights();

public slots:
    void clearSimulationData();
    void setTargetVertexCount(int vertCount);
    /// -1 until it is known.
    int getTargetVertexCount() const;

    // getInfluenceWeights, setInfluenceWeights, invalidateInfluenceWeights, and so on.
    // clang-format off
    KY_MODIFIER_WEIGHTS(KY_DECLARE_WEIGHT_SLOTS)

    KyEnumProperty* getSimulationObjectTypeControl() const;
    // clang-format on
    KyFloatProperty* getCellSizeControl() const;
    KyEnumProperty* getSimulationBaseShapeControl() const;
    KyBoolProperty* getFreezeSimulationControl() const;

    void setSimulationObjectType(SimulationObjectType objType);
    SimulationObjectType getSimulationObjectType() const;
    /// Edge of a volume object's cells, in centimetres.
    void setCellSize(float cellSize);
    float getCellSize() const;
    void setSimulationBaseShapeMode(SimulationBaseShapeMode mode);
    SimulationBaseShapeMode getSimulationBaseShapeMode() const;
    /// A frozen object keeps its frames through runs; it plays them back like any other.
    void setFreezeSimulation(bool onOff);
    bool getFreezeSimulation() const;

signals:
    void targetVertexCountChanged();
    void weightsChanged();
    void weightListChanged();
    void settingsChanged();
    void simulationObjectTypeChanged();
    void cellSizeChanged();
    void simulationBaseShapeChanged();
    void freezeSimulationChanged();

protected:
    KyMobrixModifier(const KyMobrixModifier* source, KyElementDuplicateContext* context);

protected slots:
    void remapForTopologyChangeSlot(KyShape* shape, const KyIndexChangeSet* changeSet);
    void mergeElement(const KyElement* mergeElem, KyElementDuplicateContext* context) override;
    void duplicateElement(KyElement* elem, KyElementDuplicateContext* context) const override;
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private slots:
    void handleSceneTimeChanged(KyTime tm);
    void updatePropertyVisibility();

private:
    void createModifierProperties(const KyMobrixModifier* source, KyElementDuplicateContext* context);
    bool canDeform(const KyVertexMesh& mesh) const;
    void announceFramesChanged();

    std::unique_ptr<KyMobrixModifierData> m_data;
};

#undef KY_DECLARE_WEIGHT_SLOTS
