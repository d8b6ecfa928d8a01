/*
 * Creates the properties of one surface from the shared settings table, stores them by setting
 * index and wires each to the signals its effects ask for. A visibility refresh first looks for
 * modifiers that are still missing, starting from the shape's node, then passes a summary of the
 * surface to updateSettingVisibility. Modifiers are held by QPointer, and replace() is where a
 * held one is swapped and its connections are cut. While a needed one is missing, the object's
 * stack is watched, so a later change there starts the search again.
 */
#include "model/KyMobrixSettingsProvider.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyNumericProperty.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "model/KyMobrixHairGeneratorBase.h"
#include "model/SceneConstants.h"
#include "model/StackSearch.h"
#include "model/SurfaceSettingTable.h"
#include "model/SurfaceSettingVisibility.h"

#include <QPointer>

#include <algorithm>
#include <array>

struct KyMobrixSettingsProviderData {
    // Hair needs three modifiers, other surfaces one: a mesh without polylines that has its
    // KyMobrixModifier lacks nothing, although both generators are null.
    bool lacksModifier() const { return !m_modifier || (m_isHair && (!m_hairGenerator || !m_renderHairGenerator)); }

    std::array<KyProperty*, surfaceSettingCount> m_controls{}; ///< By settingIndex; owned by the element.

    QPointer<KyObject> m_object; ///< Set only while a modifier is missing from its stack.
    QPointer<KyMobrixModifier> m_modifier;
    QPointer<KyMobrixHairGeneratorBase> m_hairGenerator;
    QPointer<KyMobrixHairGeneratorBase> m_renderHairGenerator;
    bool m_isHair = false;
    bool m_hasFacets = false;
};

namespace {

using Provider = KyMobrixSettingsProvider;

// Scripts can call a slot only if its types are known under the names that it gives them, from the moment the library
// is loaded.
[[maybe_unused]] const int simulationTypeAlias = qRegisterMetaType<int>("SimulationType");

void setPropertyColors(KyProperty* property, const QColor& colorA, const QColor& colorB)
{
    if (!property->getPresentation())
        property->setPresentation(new KyPresentation);
    property->getPresentation()->setColorA(colorA);
    property->getPresentation()->setColorB(colorB);
}

// Climbs from the modifier to its object, that object's node and the node's parent, and reads the
// type of the modifier found there. A missing object, node or parent modifier gives false.
bool isChildOfDynamicSurface(const KyMobrixModifier& modifier)
{
    const auto* object = qobject_cast<KyObject*>(modifier.getElementParent());
    const auto* node = object ? qobject_cast<KyNode*>(object->getElementParent()) : nullptr;
    const KyMobrixModifier* parent = node ? KyMobrixModifier::findOn(node->getNodeParent()) : nullptr;
    return parent && parent->getSimulationObjectType() == KyMobrixModifier::DynamicSurface;
}

/// Replaces what `held` points at, and drops every connection between the provider and the old one.
/// True when there is a new one to connect.
template <class T>
bool replace(const Provider* provider, QPointer<T>& held, T* next)
{
    // Covers null for null too. Without this check a repeated search would connect the same
    // modifier again, and its signals would then arrive twice.
    if (held == next)
        return false;
    // Connections run both ways, from the provider's signals to a generator and from a modifier's
    // signals to the provider, so both directions are cut. An object already destroyed reads as
    // null here, and Qt has dropped its connections.
    if (held) {
        provider->disconnect(held);
        held->disconnect(provider);
    }
    held = next;
    return next != nullptr;
}

} // namespace

KyMobrixSettingsProvider::KyMobrixSettingsProvider() : m_data(std::make_unique<KyMobrixSettingsProviderData>())
{
    setObjectName("Mobrix Simulation Settings Provider");
    createBaseProperties(nullptr, nullptr);
}

KyMobrixSettingsProvider::KyMobrixSettingsProvider(const KySimulationSettingsProvider* source,
                                                   KyElementDuplicateContext* context)
    : KySimulationSettingsProvider(source, context), m_data(std::make_unique<KyMobrixSettingsProviderData>())
{
    // A source of another class has none of these properties to duplicate, so they are made afresh.
    createBaseProperties(qobject_cast<const KyMobrixSettingsProvider*>(source), context);
}

KyMobrixSettingsProvider::~KyMobrixSettingsProvider()
{
    // The base classes may still signal while they go.
    disconnect(this, nullptr, this, nullptr);
    // Passing null neither connects nor emits, so this just cuts the ties to modifiers that
    // outlive the provider.
    forgetModifiers();
}

KyProperty* KyMobrixSettingsProvider::getControl(BaseSetting setting) const
{
    return m_data->m_controls[settingIndex(setting)];
}

KyNumericProperty* KyMobrixSettingsProvider::getControl(HairSettingSet set, HairSetting setting) const
{
    // The cast is unchecked, so each hair row of the table has to create a numeric property.
    return static_cast<KyNumericProperty*>(m_data->m_controls[settingIndex(set, setting)]);
}

std::array<KyFloatProperty*, 3> KyMobrixSettingsProvider::getHairWidenedStiffnesses() const
{
    return {getStretchStiffnessControl(), getLocalShapeConstraintStiffnessControl(),
            getGlobalShapeConstraintStiffnessControl()};
}

std::pair<double, double> KyMobrixSettingsProvider::widestReadRange(const KyProperty& property) const
{
    // The upper bound stays, and the lower one can only go down: for a listed stiffness a range of
    // 0.1 to 10 becomes 0 to 10, while -1 to 10 is unchanged.
    const auto [lowest, highest] = KySimulationSettingsProvider::widestReadRange(property);
    const auto widened = getHairWidenedStiffnesses();
    const bool isWidened = std::find(widened.begin(), widened.end(), &property) != widened.end();
    return {isWidened ? std::min(lowest, 0.0) : lowest, highest};
}

KyElement* KyMobrixSettingsProvider::createElementCopy(KyElementDuplicateContext* context) const
{
    // A subclass has a meta-object of its own and goes to the base class, since copying it here
    // would yield a plain KyMobrixSettingsProvider.
    if (metaObject() == &staticMetaObject)
        return new KyMobrixSettingsProvider(this, context);
    return KySimulationSettingsProvider::createElementCopy(context);
}

void KyMobrixSettingsProvider::mergeElement(const KyElement*, KyElementDuplicateContext*) {}

void KyMobrixSettingsProvider::createBaseProperties(const KyMobrixSettingsProvider* source,
                                                    KyElementDuplicateContext* context)
{
    const KyUndoStackLock lock;
    for (const SurfaceSetting& setting : surfaceSettingTable()) {
        const KyProperty* original = source ? source->m_data->m_controls[setting.index] : nullptr;
        KyProperty* property = setting.property.createOrCopy(*this, original, context);
        setPropertyColors(property, setting.colorA, setting.colorB);
        connectProperty(property, setting.effects);
        m_data->m_controls[setting.index] = property;
    }

    // Modifiers are forgotten first because a refresh searches only while one is missing, and a
    // search that finds no modifier leaves the held one in place. Otherwise the provider could go
    // on following the old shape's modifiers.
    connect(this, &Provider::shapeChanged, this, [this] {
        forgetModifiers();
        updatePropertyVisibility();
    });
    if (source && context)
        connect(context, &KyElementDuplicateContext::resolve, this, &Provider::updatePropertyVisibility);
    updatePropertyVisibility();
}

void KyMobrixSettingsProvider::connectProperty(KyProperty* property, unsigned effects)
{
    const auto valueChanged = &KyProperty::currentValueChanged;
    const auto showOthers = &Provider::handlePropertyChangesOtherPropertyVisibility;
    if (effects & ValueShowsOthers)
        connect(property, valueChanged, this, showOthers);
    if (effects & MapShowsOthers)
        connect(property, &KyProperty::mapChanged, this, showOthers);
    // One connection serves both flags, so a property with both set still refreshes once when its
    // edit ends. It is needed because the handler ignores changes made during an edit.
    if (effects & (ValueShowsOthers | MapShowsOthers))
        connect(property, &KyProperty::editFinished, this, showOthers);
    if (effects & ChangesPreSimHair)
        connect(property, valueChanged, this, &Provider::hairGenerationValuesChanged);
    if (effects & ChangesPreRenderHair)
        connect(property, valueChanged, this, &Provider::renderHairGenerationValuesChanged);
    if (effects & ChangesGrowthGroup)
        connect(property, valueChanged, this, &Provider::hairGrowthGroupIDChanged);
    connect(property, valueChanged, this, &Provider::settingsChanged);
    connect(property, &KyProperty::assetModified, this, &Provider::modifyAsset);
}

void KyMobrixSettingsProvider::updatePropertyVisibility()
{
    // Surfaces without hair hold no generators, so they search on every refresh; hair stops
    // searching once all three pointers are set.
    if (!m_data->m_modifier || !m_data->m_hairGenerator || !m_data->m_renderHairGenerator)
        findMobrixModifier();

    SurfaceSituation situation;
    situation.hasFacets = m_data->m_hasFacets;
    situation.hasHairGenerator = m_data->m_hairGenerator;
    if (const KyMobrixModifier* modifier = m_data->m_modifier) {
        situation.type = modifier->getSimulationObjectType();
        situation.parentIsDynamicSurface = isChildOfDynamicSurface(*modifier);
    }
    updateSettingVisibility(*this, situation);
}

void KyMobrixSettingsProvider::handlePropertyChangesOtherPropertyVisibility()
{
    // Settings must not come and go under a slider that is being dragged; the end of the edit leads here again.
    const auto* property = qobject_cast<KyProperty*>(sender());
    if (!property || !property->isEditing())
        updatePropertyVisibility();
}

void KyMobrixSettingsProvider::findMobrixModifier()
{
    const KyNode* node = getShape() ? getShape()->getNode() : nullptr;
    if (!node)
        return;

    const auto* facetShape = qobject_cast<KyFacetShape*>(getShape());
    const KyFacetMesh* mesh = facetShape ? facetShape->getFacetMesh() : nullptr;
    if (mesh)
        m_data->m_hasFacets = mesh->getNumFacets() > 0;
    // Polylines make a surface hair. The flag has to be set before the modifiers are looked up, as
    // both followModifiersOf and lacksModifier read it.
    m_data->m_isHair = mesh && mesh->getNumPolylines() > 0;
    if (!m_data->m_isHair) {
        followHairGenerator(HairSettingSet::PreSim, nullptr);
        followHairGenerator(HairSettingSet::PreRender, nullptr);
    }

    KyObject* object = node->getObject();
    if (object)
        followModifiersOf(*object);
    // Comes last, since it depends on what was just found. For hair with its modifier and
    // pre-simulation generator but no pre-render one, lacksModifier() is true and the stack is
    // watched; adding the third brings a refresh, which finds it and passes null here to end the
    // watch.
    followModifierStack(m_data->lacksModifier() ? object : nullptr);
}

void KyMobrixSettingsProvider::followModifiersOf(const KyObject& object)
{
    if (KyMobrixModifier* modifier = KyMobrixModifier::findOn(&object))
        followModifier(modifier);
    if (!m_data->m_isHair)
        return;
    using Generator = KyMobrixHairGeneratorBase;
    // Both generators share a base class, so the section of the stack tells them apart. Finding
    // none leaves the pointer as it was.
    if (auto* generator = findModifierInSection<Generator>(object, KyMobrixConstants::preSimHairSection))
        followHairGenerator(HairSettingSet::PreSim, generator);
    if (auto* generator = findModifierInSection<Generator>(object, KyMobrixConstants::preRenderHairSection))
        followHairGenerator(HairSettingSet::PreRender, generator);
}

void KyMobrixSettingsProvider::followModifier(KyMobrixModifier* modifier)
{
    if (!replace(this, m_data->m_modifier, modifier))
        return;
    connect(modifier, &KyMobrixModifier::simulationObjectTypeChanged, this, &Provider::updatePropertyVisibility);
    connect(modifier, &KyModifier::removed, this, &Provider::handleModifierRemoved);
}

void KyMobrixSettingsProvider::followHairGenerator(HairSettingSet set, KyMobrixHairGeneratorBase* generator)
{
    using Generator = KyMobrixHairGeneratorBase;
    const bool isPreRender = set == HairSettingSet::PreRender;
    // Returning for null or for the generator already held also keeps the signals at the end from
    // being sent without need.
    if (!replace(this, isPreRender ? m_data->m_renderHairGenerator : m_data->m_hairGenerator, generator))
        return;

    // Render hair grows from the simulated hair, so it depends on both sets.
    const auto settingsChanged = &Generator::handleHairGenerationSettingsChanged;
    connect(this, &Provider::hairGenerationValuesChanged, generator, settingsChanged);
    if (isPreRender)
        connect(this, &Provider::renderHairGenerationValuesChanged, generator, settingsChanged);
    connect(this, &Provider::hairGrowthGroupIDChanged, generator, &Generator::handleHairGrowthGroupIDChanged);
    connect(generator, &KyModifier::removed, this,
            isPreRender ? &Provider::handleRenderHairGeneratorModifierRemoved
                        : &Provider::handleHairGeneratorModifierRemoved);
    // Brings a newly followed generator up to date with settings changed before it was connected.
    // The render signal is not needed, since a pre-render generator listens to
    // hairGenerationValuesChanged with the same slot. A generator already held for the other set
    // is notified as well.
    emit hairGrowthGroupIDChanged();
    emit hairGenerationValuesChanged();
}

void KyMobrixSettingsProvider::followModifierStack(KyObject* object)
{
    if (replace(this, m_data->m_object, object))
        connect(object, &KyObject::modifierStackChanged, this, &Provider::updatePropertyVisibility);
}

void KyMobrixSettingsProvider::forgetModifiers()
{
    followModifier(nullptr);
    followHairGenerator(HairSettingSet::PreSim, nullptr);
    followHairGenerator(HairSettingSet::PreRender, nullptr);
    followModifierStack(nullptr);
}

void KyMobrixSettingsProvider::handleModifierRemoved()
{
    // The pointer is cleared before the refresh, because an empty one is what makes the refresh
    // search again and, if no replacement turns up, watch the stack.
    followModifier(nullptr);
    updatePropertyVisibility();
}

void KyMobrixSettingsProvider::handleHairGeneratorModifierRemoved()
{
    followHairGenerator(HairSettingSet::PreSim, nullptr);
    updatePropertyVisibility();
}

void KyMobrixSettingsProvider::handleRenderHairGeneratorModifierRemoved()
{
    followHairGenerator(HairSettingSet::PreRender, nullptr);
    updatePropertyVisibility();
}
