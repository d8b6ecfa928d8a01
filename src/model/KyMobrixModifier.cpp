/*
 * Plays simulated vertex offsets back onto a mesh and holds the weight maps painted for the same
 * vertices. All state sits in KyMobrixModifierData, where targetVertexCount ties the parts
 * together: offsets go only to a mesh of that size, and setting a map moves the count to the map's
 * size. Frames enter through addSimulationData or setSimulationData and reach the mesh in apply,
 * which notes the scene time so that handleSceneTimeChanged can tell whether a new time matters.
 * Replacing a map goes through setWeights, whether a script, an undo item, a topology change, a
 * merge or a duplication asks for it.
 */
#include "model/KyMobrixModifier.h"

#include "common/Log.h"
#include "kycore/base/KyUndoStack.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KyVertexMesh.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KyShape.h"
#include "kycore/scene/KyWeightMap.h"
#include "kycore/script/KyScriptArguments.h"
#include "model/PropertySlots.h"
#include "model/PropertySpec.h"
#include "model/SceneConstants.h"
#include "model/StackSearch.h"

#include <QPointer>

#include <algorithm>
#include <limits>

struct KyMobrixModifierData {
    // Starts at -1, which no list size equals, so addSimulationData refuses each frame until a
    // count is set.
    int targetVertexCount = -1;
    std::vector<KyProperty*> controls; ///< Owned by the element.
    FrameCache frames;
    std::array<KyWeightMapPtr, modifierWeightsTable.size()> weights;
    // Scene time of the last apply that added offsets. The far negative start value stands for
    // none yet.
    KyTime lastAppliedTime = -std::numeric_limits<KyTime>::max();
};

namespace {

// The values index both propertyTable and KyMobrixModifierData::controls. A control added here
// needs its row at the same place in the table, or signals would be connected to the wrong
// property.
enum Control { ObjectType, CellSize, BaseShape, Freeze };

/// In the order of Control.
const std::vector<PropertySpec>& propertyTable()
{
    constexpr char group[] = "General/Simulation";
    static const std::vector<PropertySpec> table{
        PropertySpec::choice("Simulation Object Type",
                             {"Static Surface", "Dynamic Surface", "Dynamic Surface Add-On", "Volume", "Volume Add-On"},
                             KyMobrixModifier::DynamicSurface)
            .in(group),
        PropertySpec::real("Cell Size", 4).clamped(0.001f, 4).in(group),
        PropertySpec::choice("Simulation Base Shape",
                             {"Use Simulation Start Frame", "Use Scene Frame 0",
                              "Use Shape from Simulation Start Frame", "Use Shape from Scene Frame 0"})
            .in(group),
        PropertySpec::boolean("Freeze Simulation", false).in(group),
    };
    return table;
}

/// Swaps one of a modifier's maps with the one it replaced, so it is its own reverse.
class KyMobrixModifierWeightUndo : public KyUndoItem
{
public:
    // Must run before the place is changed, because it saves the map held there at this moment.
    KyMobrixModifierWeightUndo(KyMobrixModifier* modifier, ModifierWeights which)
        : m_modifier(modifier), m_which(which), m_saved(modifier->getWeights(which))
    {}

    void undo() override
    {
        if (!m_modifier)
            return;
        // The reference keeps the outgoing map alive while setWeights lets go of it. After A was
        // replaced by B, the item holds A; the first undo puts A back and keeps B, and the next
        // puts B back and keeps A.
        const KyWeightMapPtr current = m_modifier->getWeights(m_which);
        m_modifier->setWeights(m_which, m_saved);
        m_saved = current;
    }

    int getMemorySize() const override { return sizeof(void*); } // the item holds one pointer to a map

private:
    QPointer<KyMobrixModifier> m_modifier;
    ModifierWeights m_which;
    KyWeightMapPtr m_saved;
};

// Falls back to 0 without a scene, so that playback still has a time to look up.
KyTime sceneTime()
{
    return kyScene ? kyScene->getTime() : 0;
}

void copyWeights(const KyWeightMap& map, KyMobrixModifier& target, ModifierWeights which,
                 KyElementDuplicateContext* context)
{
    KyElement* copy = map.doDuplicateElement(context);
    if (auto* weights = qobject_cast<KyWeightMap*>(copy))
        target.setWeights(which, weights);
    else
        delete copy;
}

} // namespace

KyMobrixModifier::KyMobrixModifier() : m_data(std::make_unique<KyMobrixModifierData>())
{
    const KyUndoStackLock lock;
    KyMeshModifier::setName("Mobrix Simulation");
    createModifierProperties(nullptr, nullptr);
}

// Copies the frames, their time and the vertex count, but not the maps, which duplicateElement
// adds later. The count has to be here by then: with 500 copied and a map of 500 weights,
// setTargetVertexCount returns early and the frames stay, while a count of -1 would make it clear
// them.
KyMobrixModifier::KyMobrixModifier(const KyMobrixModifier* source, KyElementDuplicateContext* context)
    : KyMeshModifier(source, context), m_data(std::make_unique<KyMobrixModifierData>())
{
    m_data->frames = source->m_data->frames;
    m_data->lastAppliedTime = source->m_data->lastAppliedTime;
    m_data->targetVertexCount = source->m_data->targetVertexCount;
    const KyUndoStackLock lock;
    createModifierProperties(source, context);
}

KyMobrixModifier::~KyMobrixModifier() = default;

void KyMobrixModifier::createModifierProperties(const KyMobrixModifier* source, KyElementDuplicateContext* context)
{
    using Self = KyMobrixModifier;
    setPreferredModifierStackSectionID(KyMobrixConstants::simulationSection);
    m_data->controls = createProperties(*this, propertyTable(), source ? &source->m_data->controls : nullptr, context);

    const auto relay = [this](Control control, void (Self::*signal)()) {
        connect(m_data->controls[control], &KyProperty::currentValueChanged, this, &Self::settingsChanged);
        connect(m_data->controls[control], &KyProperty::currentValueChanged, this, signal);
    };
    relay(ObjectType, &Self::simulationObjectTypeChanged);
    relay(CellSize, &Self::cellSizeChanged);
    relay(BaseShape, &Self::simulationBaseShapeChanged);
    relay(Freeze, &Self::freezeSimulationChanged);

    connect(this, &Self::remapForTopologyChange, this, &Self::remapForTopologyChangeSlot);
    connect(this, &Self::simulationObjectTypeChanged, this, &Self::updatePropertyVisibility);
    if (kyScene)
        connect(kyScene, &KyScene::timeChanged, this, &Self::handleSceneTimeChanged);
    updatePropertyVisibility();
}

// Hides the settings that the object type does not use. StaticSurface hides all three,
// DynamicSurface and DynamicSurfaceAddOn hide only the cell size, and Volume and VolumeAddOn show
// everything.
void KyMobrixModifier::updatePropertyVisibility()
{
    const SimulationObjectType type = getSimulationObjectType();
    const bool isVolume = type == Volume || type == VolumeAddOn;
    const bool isSimulated = isVolume || type == DynamicSurface || type == DynamicSurfaceAddOn;
    m_data->controls[BaseShape]->setDynamicallyHidden(!isSimulated);
    m_data->controls[Freeze]->setDynamicallyHidden(!isSimulated);
    m_data->controls[CellSize]->setDynamicallyHidden(!isVolume);
}

KyMobrixModifier* KyMobrixModifier::findOn(const KyObject* object)
{
    return object ? findModifierInSection<KyMobrixModifier>(*object, KyMobrixConstants::simulationSection) : nullptr;
}

KyMobrixModifier* KyMobrixModifier::findOn(const KyNode* node)
{
    return node ? findOn(node->getObject()) : nullptr;
}

void KyMobrixModifier::setName(const QString& name)
{
    if (name.isEmpty())
        KY_LOG("NULL pointer passed to KyMobrixModifier::setName()");
    else
        KyMeshModifier::setName(name);
}

bool KyMobrixModifier::canLoadFromAutoLocation() const
{
    return false;
}

// Frames

bool KyMobrixModifier::canDeform(const KyVertexMesh& mesh) const
{
    // addOffsets gets a bare vertex pointer and no length, so the mesh must have exactly the count
    // that the frames are kept for.
    return mesh.getNumVertices() == m_data->targetVertexCount && !m_data->frames.isEmpty();
}

KyError KyMobrixModifier::apply(KyVertexMesh& mesh, KyNode&)
{
    if (canDeform(mesh)) {
        // Recorded only when offsets are really added, because handleSceneTimeChanged compares the
        // next scene time with the one the mesh now shows.
        m_data->lastAppliedTime = sceneTime();
        m_data->frames.addOffsets(m_data->lastAppliedTime, 1, mesh.getVerticesPtr());
    }
    return KY_NO_ERROR;
}

KyError KyMobrixModifier::applyInverse(KyVertexMesh& mesh, KyNode&)
{
    if (canDeform(mesh))
        m_data->frames.addOffsets(sceneTime(), -1, mesh.getVerticesPtr());
    return KY_NO_ERROR;
}

// Announces a change only if the frames may give other offsets at the new time, which spares
// needless updates while the scene plays.
void KyMobrixModifier::handleSceneTimeChanged(KyTime tm)
{
    if (m_data->frames.mayDiffer(tm, m_data->lastAppliedTime))
        emit currentValueChanged();
}

void KyMobrixModifier::addSimulationData(KyTime time, const QVector<KyVec3>& offsets)
{
    if (offsets.size() != m_data->targetVertexCount) {
        KY_LOG("Invalid size list handed to KyMobrixModifier::addSimulationData");
        return;
    }
    m_data->frames.insert(time, offsets);
    announceFramesChanged();
}

void KyMobrixModifier::setSimulationData(FrameCache frames)
{
    if (frames.isEmpty() || frames.frames().first().offsets.size() != m_data->targetVertexCount)
        return;
    m_data->frames = std::move(frames);
    emit currentValueChanged();
}

const QVector<KyMobrixSimulationFrame>& KyMobrixModifier::getSimulationFrames() const
{
    return m_data->frames.frames();
}

void KyMobrixModifier::clearSimulationData()
{
    m_data->frames.clear();
    announceFramesChanged();
}

void KyMobrixModifier::announceFramesChanged()
{
    if (kyScene)
        kyScene->markChanged();
    emit currentValueChanged();
}

void KyMobrixModifier::setTargetVertexCount(int vertCount)
{
    if (vertCount < 0) {
        KY_LOG("Invalid vert count specified in KyMorphDeltas::setTargetVertexCount()");
        return;
    }
    if (vertCount == m_data->targetVertexCount)
        return;
    // Set before the clearing, because clearSimulationData emits currentValueChanged and listeners
    // should then find the new count.
    m_data->targetVertexCount = vertCount;
    clearSimulationData();
    emit targetVertexCountChanged();
}

int KyMobrixModifier::getTargetVertexCount() const
{
    return m_data->targetVertexCount;
}

// Weight maps

KyWeightMap* KyMobrixModifier::getWeights(ModifierWeights which) const
{
    return m_data->weights[size_t(which)];
}

KyError KyMobrixModifier::setWeights(ModifierWeights which, KyWeightMap* map)
{
    auto& maps = m_data->weights;
    // Holds a reference, since the array may own the last one and the old map is still needed for
    // the disconnect below.
    const KyWeightMapPtr previous = getWeights(which);
    if (map == previous)
        return KY_NO_ERROR;
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(new KyMobrixModifierWeightUndo(this, which));

    // One map may be held in several places, and is connected once for all of them.
    const auto isHeld = [&](const KyWeightMap* one) { return std::find(maps.begin(), maps.end(), one) != maps.end(); };
    // Tested before the map goes into its place. Afterwards isHeld would be true for it, and it
    // would never be connected.
    if (map && !isHeld(map)) {
        connect(map, &KyWeightMap::weightValuesChanged, this, &KyMobrixModifier::invalidateWeights);
        connect(map, &KyWeightMap::weightValuesChanged, this, &KyMobrixModifier::currentValueChanged);
    }
    maps[size_t(which)] = map;
    // Tested after the exchange, so that only the remaining places count. With one map in two
    // places, replacing it in the first keeps its connections, and replacing it in the second cuts
    // them.
    if (previous && !isHeld(previous))
        previous->disconnect(this);

    if (map) {
        const QString name = modifierWeightsTable[size_t(which)].displayName;
        map->setName(name);
        map->setLabel(name);
        map->setPersistent(true);
        setTargetVertexCount(map->getNumWeights());
    }
    invalidateWeights();
    emit weightListChanged();
    return KY_NO_ERROR;
}

// Null passes, and so does a map of any size while the target is still -1. With a target of 500, a
// map of 480 weights is refused here, before setWeights could move the count to 480 and drop the
// frames.
KyError KyMobrixModifier::setWeightsFromSlot(ModifierWeights which, KyWeightMap* map)
{
    const int target = getTargetVertexCount();
    if (map && target >= 0 && map->getNumWeights() != target) {
        const QString fault = QString("The %1 of modifier \"%2\" must have %3 weights, one a vertex, not %4.")
                                  .arg(modifierWeightsTable[size_t(which)].displayName, getName(),
                                       QString::number(target), QString::number(map->getNumWeights()));
        KY_LOG(fault);
        kyScriptThrow(*this, fault);
        return KY_ILLEGAL_ARGUMENT_ERROR;
    }
    return setWeights(which, map);
}

void KyMobrixModifier::invalidateWeights()
{
    modifyAsset();
    emit weightsChanged();
}

// clang-format off
#define KY_WEIGHT_SLOTS(Name)                                                                                          \
    KyWeightMap* KyMobrixModifier::get##Name##Weights() const { return getWeights(ModifierWeights::Name); }            \
    KyError KyMobrixModifier::set##Name##Weights(KyWeightMap* map) { return setWeightsFromSlot(ModifierWeights::Name, map); } \
    void KyMobrixModifier::invalidate##Name##Weights() { invalidateWeights(); }

// Defines three slots for each name in the list. The setters take the checked way through
// setWeightsFromSlot, and each invalidate slot announces a change of the maps as a whole, without
// saying which one.
KY_MODIFIER_WEIGHTS(KY_WEIGHT_SLOTS)

void KyMobrixModifier::remapForTopologyChangeSlot(KyShape*, const KyIndexChangeSet* changeSet)
// clang-format on
{
    const KyIndexChangeMap* vertices = changeSet ? changeSet->getChangeMap(KyIndexChangeSet::Vertices) : nullptr;
    if (!vertices)
        return;
    setTargetVertexCount(vertices->getNewCount());
    // Needed besides the call above, which keeps the frames when the count stays the same. Going
    // from 100 vertices to 100 may still reorder them, and the old offsets would then move the
    // wrong ones.
    clearSimulationData();

    const KyUndoStackLock lock;
    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        const KyWeightMap* map = getWeights(info.which);
        if (const KyWeightMapPtr remapped = map ? map->createCopyFromMapping(vertices) : nullptr)
            setWeights(info.which, remapped);
    }
}

// Duplication

void KyMobrixModifier::mergeElement(const KyElement* mergeElem, KyElementDuplicateContext* context)
{
    const auto* other = qobject_cast<const KyMobrixModifier*>(mergeElem);
    if (!other)
        return;
    const KyUndoStackLock lock;
    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        const KyWeightMap* theirs = other->getWeights(info.which);
        if (!theirs)
            continue;
        // Where both modifiers have a map, theirs is merged into ours in place; where only the
        // other has one, it is duplicated. A map that only this modifier has stays untouched.
        if (KyWeightMap* ours = getWeights(info.which))
            ours->doMergeElement(theirs, context);
        else
            copyWeights(*theirs, *this, info.which, context);
    }
}

void KyMobrixModifier::duplicateElement(KyElement* elem, KyElementDuplicateContext* context) const
{
    if (auto* copy = qobject_cast<KyMobrixModifier*>(elem)) {
        const KyUndoStackLock lock;
        for (const ModifierWeightsInfo& info : modifierWeightsTable) {
            if (const KyWeightMap* map = getWeights(info.which))
                copyWeights(*map, *copy, info.which, context);
        }
    }
    KyMeshModifier::duplicateElement(elem, context);
}

KyElement* KyMobrixModifier::createElementCopy(KyElementDuplicateContext* context) const
{
    // A subclass with its own meta object goes to the base method, because a copy made here would
    // be a plain KyMobrixModifier.
    if (metaObject() == &staticMetaObject)
        return new KyMobrixModifier(this, context);
    return KyElement::createElementCopy(context);
}

// Properties

// clang-format off
KY_PROPERTY_SLOTS(KyMobrixModifier, SimulationObjectType, SimulationObjectType, Enum, m_data->controls[ObjectType])
KY_PROPERTY_SLOTS(KyMobrixModifier, CellSize, float, Float, m_data->controls[CellSize])
KY_PROPERTY_SLOTS(KyMobrixModifier, FreezeSimulation, bool, Bool, m_data->controls[Freeze])
KY_PROPERTY_SLOTS_AS(KyMobrixModifier, SimulationBaseShapeMode, SimulationBaseShape, SimulationBaseShapeMode, Enum,
                     m_data->controls[BaseShape])
