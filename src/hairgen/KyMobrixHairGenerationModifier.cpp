/*
 * Runs hair generation as a modifier on a node's hair mesh. When active, apply() gets the roots of
 * the incoming polylines from the modifier that made them, lets update() generate anew, refresh
 * values or do nothing, then moves the points and replaces the incoming mesh. It leaves its rest
 * mesh, stamp and roots on the result, so that a later generator can grow from it. The settings
 * handlers just set flags in Data and emit a signal; the work waits for the next apply(). One
 * class serves both simulation and rendering, as chosen at construction.
 */
#include "hairgen/KyMobrixHairGenerationModifier.h"

#include "common/Log.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairgen/HairGeneration.h"
#include "hairgen/HairGenerationState.h"
#include "hairgen/HairPositions.h"
#include "kycore/base/KyUndoStack.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KyLineTriBaryList.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyRenderMgr.h"
#include "kycore/scene/KySimulationMgr.h"
#include "kycore/scene/KyViewportMgr.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/PropertySpec.h"
#include "model/SceneConstants.h"

using namespace hairgen;
using BaseMeshData = KyMobrixGenerateHairBaseMeshData;

namespace {

constexpr char preSimPath[] = "General/Simulation/Hair/Pre Sim (PS)";
constexpr char preRenderPath[] = "General/Simulation/Hair/Pre Render (PR)";
// Stamps tell apart base meshes that carry the same mesh id. The first generation from the node's
// own mesh gets 17 + 2 = 19, the next one 21.
constexpr qint64 firstStamp = 17;
constexpr qint64 stampStep = 2;

/// What hair was generated from, apart from the settings.
struct GenerationInputs {
    // The -1 defaults stand for nothing generated yet. A real base stamp is 0 or more, so real
    // inputs differ from the defaults.
    qint64 inputCopyId = -1;
    qint64 baseMeshId = -1;
    qint64 baseStamp = -1; ///< The output stamp of the generator that made the base mesh; 0 for the node's own mesh.
    qint64 sourceCorrespondenceRevision = 0;

    // Compares just the base, which decides whether the output stamp starts over. Whether to
    // generate at all is decided by the full comparison below.
    bool hasBaseOf(const GenerationInputs& other) const
    {
        return baseMeshId == other.baseMeshId && baseStamp == other.baseStamp;
    }
    bool operator==(const GenerationInputs& other) const
    {
        return hasBaseOf(other) && inputCopyId == other.inputCopyId &&
               sourceCorrespondenceRevision == other.sourceCorrespondenceRevision;
    }
};

// Compares totals, not the length of each polyline. That the vertices can be copied over by index
// rests on this test.
bool haveSameCounts(const KyFacetMesh& a, const KyFacetMesh& b)
{
    return a.getNumVertices() == b.getNumVertices() && a.getNumPolylines() == b.getNumPolylines() &&
           a.getNumPolylineSegments() == b.getNumPolylineSegments();
}

/// Takes over the style values of records that equal the state's.
void refreshValues(HairGenerationState& state, const GenerationRecords& records)
{
    // The loops index the state's records by the size of the new ones, so both must have the same
    // records in the same order.
    for (std::size_t i = 0; i < records.rootRadius.size(); ++i)
        state.records.rootRadius[i].copyValues(records.rootRadius[i]);
    for (std::size_t i = 0; i < records.targetSurfaces.size(); ++i)
        state.records.targetSurfaces[i].copyValues(records.targetSurfaces[i]);
    // Comes last, because the generators take their values from the state's records. After a
    // failed generation there are no generators and the loop does nothing.
    for (std::size_t i = 0; i < state.generators.size(); ++i)
        state.generators[i].refreshValues(state.records.targetSurfaces[i]);
}

} // namespace

/// The roots of the incoming polylines, as the modifier that made them knows them.
struct KyMobrixHairGenerationModifier::GuideBinding {
    // Points into the modifier that made the polylines, so a binding is meant for a single
    // evaluation and not to be kept.
    const KyTriCorrespondence* correspondence = nullptr;
    QVector<KyTriBaryPnt> roots; ///< On the correspondence's base mesh.
    KyFacetMeshPtr surface;      ///< That mesh as it is evaluated, in world space.

    bool isUsable() const { return surface && correspondence && correspondence->isUsable() && !roots.isEmpty(); }
};

struct KyMobrixHairGenerationModifier::Data {
    explicit Data(bool forRender) : generatesForRender(forRender) {}

    /// Keeps only the correspondence's revision, which must never repeat.
    void forgetEverything()
    {
        // With the defaults back in place, the next update sees different inputs and generates
        // again.
        inputs = {};
        state.records = {};
        state.correspondence.reset();
        releaseGeneratedOutput();
    }

    // Inputs and records stay, which is how update() knows that a failed generation was already
    // tried with them.
    void releaseGeneratedOutput()
    {
        state.hair = {};
        state.generators.clear();
    }

    void generate(const GenerationInputs& newInputs, const KyTriCorrespondence& source, const GuideHair& guides)
    {
        // A new base restarts the stamp from the base's own. If a base goes from stamp 19 to 21,
        // the generator growing from it goes from 21 to 23, so whatever grows from that one sees a
        // change as well.
        if (!inputs.hasBaseOf(newInputs))
            outputStamp = newInputs.baseStamp != 0 ? newInputs.baseStamp : firstStamp;
        outputStamp += stampStep;
        inputs = newInputs;
        // Cleared before the outcome is known, so that a failure is not tried again at each
        // evaluation.
        regenerate = false;

        // Taken before the assignment below, which overwrites it with the source's revision. With
        // 4 here and 9 in the source, the result is 5. A generator that grows from this one
        // compares this number to notice new hair.
        const qint64 revision = state.correspondence.revision + 1;
        state.correspondence = source;
        state.correspondence.revision = revision;
        // The old hair goes before new hair is built, but the generators stay, because
        // generateHairPolylines reuses those whose group still exists.
        state.hair = {};
        if (generateHairPolylines(state, guides) != KY_NO_ERROR)
            releaseGeneratedOutput();
    }

    const bool generatesForRender;
    KyBoolProperty* generateHairs = nullptr;
    // Null in a generator for simulation, which has no preview; the accessors check for that.
    KyBoolProperty* previewRenderHairs = nullptr;
    // Forces a generation even if inputs and records are unchanged.
    bool regenerate = true;
    // Has the settings read again, which leads to a generation only if the records differ in more
    // than their style values.
    bool settingsChanged = true;
    GenerationInputs inputs;
    qint64 outputStamp = firstStamp;
    HairGenerationState state;
};

KyMobrixHairGenerationModifier::KyMobrixHairGenerationModifier(bool generatesForRender)
    : KyMobrixHairGeneratorBase(generatesForRender ? "Mobrix Render Hair Generator" : "Mobrix Hair Generator"),
      m_data(std::make_unique<Data>(generatesForRender))
{
    // Needs m_data, since the kind of generator decides which properties are made.
    createProperties(nullptr, nullptr);
    connectToApplication();
}

// Copies the kind and the properties but no hair. The copy starts with its flags set and generates
// its own at its first evaluation.
KyMobrixHairGenerationModifier::KyMobrixHairGenerationModifier(const KyMobrixHairGenerationModifier* source,
                                                               KyElementDuplicateContext* context)
    : KyMobrixHairGeneratorBase(source, context), m_data(std::make_unique<Data>(source->getGeneratesForRender()))
{
    createProperties(source, context);
    connectToApplication();
}

KyMobrixHairGenerationModifier::~KyMobrixHairGenerationModifier() = default;

void KyMobrixHairGenerationModifier::createProperties(const KyMobrixHairGenerationModifier* source,
                                                      KyElementDuplicateContext* context)
{
    const KyUndoStackLock lock;
    // The member pointer picks the same field in the source and in this object. Without a source
    // the property is created, otherwise copied.
    const auto add = [&](const PropertySpec& spec, KyBoolProperty* Data::*field) {
        KyProperty* property = spec.createOrCopy(*this, source ? *source->m_data.*field : nullptr, context);
        *m_data.*field = static_cast<KyBoolProperty*>(property);
        connect(property, &KyProperty::currentValueChanged, this, &KyModifier::currentValueChanged);
        // Also sent when the preview property changes, not just for the one that turns generation
        // on.
        connect(property, &KyProperty::currentValueChanged, this,
                &KyMobrixHairGenerationModifier::shouldGenerateHairsChanged);
    };
    if (getGeneratesForRender()) {
        setPreferredModifierStackSectionID(KyMobrixConstants::preRenderHairSection);
        add(PropertySpec::boolean("Generate PreRender Hairs", true).labelled("Generate PR Hairs").in(preRenderPath),
            &Data::generateHairs);
        add(PropertySpec::boolean("Preview Pre Render Hairs", false).labelled("Preview PR Hairs").in(preRenderPath),
            &Data::previewRenderHairs);
    } else {
        setPreferredModifierStackSectionID(KyMobrixConstants::preSimHairSection);
        add(PropertySpec::boolean("Generate PreSim Hairs", true).labelled("Generate PS Hairs").in(preSimPath),
            &Data::generateHairs);
    }
}

void KyMobrixHairGenerationModifier::connectToApplication()
{
    using Self = KyMobrixHairGenerationModifier;
    connect(this, &KyElement::remapForTopologyChange, this, &Self::remapForTopologyChangeSlot);
    // Without an application object there are no managers to listen to, and topology changes are
    // still handled.
    if (!kyApp)
        return;
    connect(kyApp->getViewportMgr(), &KyViewportMgr::graftDrawingChanged, this, &Self::currentValueChanged);
    // These signals cover the states that isActive() reads for a render generator: rendering and
    // simulating.
    if (getGeneratesForRender()) {
        connect(kyApp->getRenderMgr(), &KyRenderMgr::renderStarting, this, &Self::handleRenderStartingAndFinished);
        connect(kyApp->getRenderMgr(), &KyRenderMgr::renderFinished, this, &Self::handleRenderStartingAndFinished);
        connect(kyApp->getSimulationMgr(), &KySimulationMgr::simulationStarting, this, &Self::currentValueChanged);
        connect(kyApp->getSimulationMgr(), &KySimulationMgr::simulationFinished, this, &Self::currentValueChanged);
    }
}

// Returns the first generator in the section's order, or null when there is no object or no
// generator.
KyMobrixHairGenerationModifier* KyMobrixHairGenerationModifier::findPreSimGenerator(const KyObject* object)
{
    if (!object)
        return nullptr;
    constexpr int section = KyMobrixConstants::preSimHairSection;
    for (KyModifier* modifier : object->getModifierListForSectionRange(section, section)) {
        if (auto* generator = qobject_cast<KyMobrixHairGenerationModifier*>(modifier))
            return generator;
    }
    return nullptr;
}

void KyMobrixHairGenerationModifier::setName(const QString& name)
{
    // An empty name is logged and otherwise ignored, so the old name stays.
    if (name.isEmpty())
        KY_LOG("NULL pointer passed to KyMobrixHairGenerationModifier::setName()");
    else
        KyMobrixHairGeneratorBase::setName(name);
}

// The generate switch and the viewport's graft drawing can turn off either kind. A render
// generator is also off during simulation, even with its preview on, and otherwise needs the
// preview or a running render.
bool KyMobrixHairGenerationModifier::isActive() const
{
    if (!getShouldGenerateHairs() || (kyApp && !kyApp->getViewportMgr()->allowGraftDrawing()))
        return false;
    if (!getGeneratesForRender())
        return true;
    if (kyApp && kyApp->getSimulationMgr()->isSimulating())
        return false;
    return getShouldPreviewRenderHairs() || (kyIsRendering() && !kyApp->isClosing());
}

KyError KyMobrixHairGenerationModifier::apply(KyVertexMesh& mesh, KyNode& node)
{
    // An inactive generator passes the incoming polylines on unchanged and reports success.
    if (!isActive())
        return KY_NO_ERROR;
    auto* guides = qobject_cast<KyFacetMesh*>(&mesh);
    if (!guides)
        return KY_OPERATION_FAILED_ERROR;

    const KyShape* shape = KyShape::getCurrentShapeForNode(&node);
    // Fetched first, because the end of this method replaces the content of the mesh that it is
    // read from.
    const GuideBinding binding = fetchGuideAttachment(*guides);
    if (!shape || !binding.isUsable()) {
        // The kept hair refers to roots that can no longer be found, so it is dropped and built
        // again once there is a usable binding.
        m_data->forgetEverything();
        return KY_OPERATION_FAILED_ERROR;
    }
    if (const KyError error = update(*guides, *shape, binding))
        return error;
    // Done at each active evaluation, whether or not anything was generated. The surface is in
    // world space, and the inverse node transform brings directions back to the space of the hair.
    updateGeneratedPositions(m_data->state, *guides, {*binding.surface, node.getWSTransform().inverse(), false});

    const GeneratedHair& hair = m_data->state.hair;
    guides->copyFrom(*hair.outputMesh);
    // Passes on the id of the mesh this hair started from, with the rest mesh and stamp of this
    // generation. A render generator takes its base from here and not from the moved points.
    const BaseMeshData baseData{m_data->inputs.baseMeshId, hair.baseMesh, m_data->outputStamp};
    guides->setTrackingAttribute(BaseMeshData::attributeKey, QVariant::fromValue(baseData));

    KyLineTriBaryList outputList;
    outputList.setPoints(hair.evaluatedRoots);
    outputList.setTriMesh(binding.surface);
    // Naming this modifier as the source lets fetchGuideAttachment of a later generator reach the
    // correspondence and the unsubdivided roots.
    outputList.setSource(this);
    outputList.addToMesh(mesh);
    return KY_NO_ERROR;
}

KyError KyMobrixHairGenerationModifier::applyInverse(KyVertexMesh&, KyNode&)
{
    return KY_NOT_AVAILABLE_ERROR;
}

// Roots come from the source modifier and not from the list, whose points lie on the evaluated
// surface. A missing list or a source of another type gives an empty binding, which isUsable()
// turns down.
KyMobrixHairGenerationModifier::GuideBinding
KyMobrixHairGenerationModifier::fetchGuideAttachment(const KyFacetMesh& mesh)
{
    const KyLineTriBaryList list = KyLineTriBaryList::getLineTriBaryList(&mesh);
    if (!list.isValid())
        return {};
    if (const auto* generator = qobject_cast<const KyMobrixHairGenerationModifier*>(list.getSource())) {
        const HairGenerationState& state = generator->m_data->state;
        return {&state.correspondence, state.hair.roots, list.getTriMesh()};
    }
    if (const auto* follow = qobject_cast<const KyMobrixHairFollowModifier*>(list.getSource()))
        return {&follow->correspondence(), follow->baseLineTriBaryList().getPoints(), list.getTriMesh()};
    return {};
}

/// Regenerates the hair, refreshes its style values or leaves it be, as the changes since the last time ask.
/// A generation that failed is not tried again until something changes.
KyError KyMobrixHairGenerationModifier::update(const KyFacetMesh& mesh, const KyShape& shape,
                                               const GuideBinding& binding)
{
    Data& data = *m_data;
    auto* nodeMesh = qobject_cast<KyFacetMesh*>(shape.getCurrentGeometry());
    if (!nodeMesh)
        return KY_OPERATION_FAILED_ERROR;
    auto base = mesh.getTrackingAttribute(BaseMeshData::attributeKey).value<BaseMeshData>();
    // A generator for simulation ignores such data and grows from the node's own mesh, marked by
    // stamp 0.
    const bool fromBaseData = data.generatesForRender && base.baseMesh;
    if (!fromBaseData)
        base = {nodeMesh->getUniqueId(), nodeMesh, 0};
    // Roots, groups and positions are matched by index between the incoming mesh and its base, so
    // a mesh with other counts cannot be used.
    if (!haveSameCounts(mesh, *base.baseMesh))
        return KY_OPERATION_FAILED_ERROR;

    const GenerationInputs inputs{mesh.getCopyID(), base.baseMeshId, base.outputStamp,
                                  binding.correspondence->revision};
    // With the same inputs and no settings change, reading the settings is skipped and the
    // existing hair is used.
    const bool sameInputs = !data.regenerate && inputs == data.inputs;
    if (!sameInputs || data.settingsChanged) {
        data.settingsChanged = false;
        GenerationRecords records =
            readGenerationSettings(binding.correspondence->baseMesh, data.generatesForRender, mesh, shape);
        // Equal records may still differ in style values. Those do not affect the topology, so
        // copying them is enough and the vertex order stays.
        if (sameInputs && records == data.state.records) {
            refreshValues(data.state, records);
        } else {
            data.state.records = std::move(records);
            const GuideRoots roots{binding.roots, assignPolylineGrowthGroups(shape, *base.baseMesh)};
            // Generates from the base at rest. The incoming mesh's positions come in later, when
            // apply() updates the points.
            data.generate(inputs, *binding.correspondence,
                          {*base.baseMesh, roots, fromBaseData, nodeMesh->getNumPolylines()});
        }
    }
    // An earlier failure left no output mesh, so it is reported again here without another
    // attempt.
    return data.state.hair.outputMesh ? KY_NO_ERROR : KY_OPERATION_FAILED_ERROR;
}

// Works from the follow modifier's roots and base mesh, so it does not need generated hair.
// Returns null for a render generator or when the object, follow modifier, guides or settings
// provider is missing.
KyFacetMeshPtr KyMobrixHairGenerationModifier::buildGuideTriangulatedSurface(const QString& surfaceName) const
{
    const auto* object = qobject_cast<const KyObject*>(getElementParent());
    if (getGeneratesForRender() || !object)
        return {};
    const KyMobrixHairFollowModifier* follow = findHairFollowModifier(object->getNode());
    const KyFacetMesh* guides = KyFacetShape::getFacetMeshForNode(object->getNode());
    if (!follow || !follow->getBaseCorrespondenceMesh() || !guides)
        return {};
    const KyShape& shape = *object->getCurrentShape();
    const auto* provider = qobject_cast<KyMobrixSettingsProvider*>(shape.findSimulationSettingsProvider(surfaceName));
    if (!provider)
        return {};

    // Pairs the roots with growth groups as update() does, here with the node's mesh as the
    // guides.
    const GuideRoots roots{follow->rootLocations(), assignPolylineGrowthGroups(shape, *guides)};
    const TargetSurfaceSelection selection{provider->getSurfaceGrowthGroupsList(), provider->getHairGrowthGroupID(),
                                           provider->getVertexStyleCurveTolerance()};
    return buildTargetSurfaceMesh(*follow->getBaseCorrespondenceMesh(), roots, selection).mesh;
}

// The reference lasts as long as the modifier, but its content can change with the next
// evaluation.
const HairGenerationState& KyMobrixHairGenerationModifier::generationState() const
{
    return m_data->state;
}

KyBoolProperty* KyMobrixHairGenerationModifier::getGenerateHairsControl() const
{
    return m_data->generateHairs;
}

KyBoolProperty* KyMobrixHairGenerationModifier::getPreviewRenderHairsControl() const
{
    return m_data->previewRenderHairs;
}

bool KyMobrixHairGenerationModifier::getShouldGenerateHairs() const
{
    return m_data->generateHairs->getBoolValue();
}

void KyMobrixHairGenerationModifier::setGenerateHairs(bool onOff)
{
    m_data->generateHairs->setBoolValue(onOff);
}

bool KyMobrixHairGenerationModifier::getShouldPreviewRenderHairs() const
{
    return m_data->previewRenderHairs && m_data->previewRenderHairs->getBoolValue();
}

// Does nothing on a generator for simulation, which lacks the property.
void KyMobrixHairGenerationModifier::setPreviewRenderHairs(bool onOff)
{
    if (m_data->previewRenderHairs)
        m_data->previewRenderHairs->setBoolValue(onOff);
}

bool KyMobrixHairGenerationModifier::getGeneratesForRender() const
{
    return m_data->generatesForRender;
}

// The mesh that the roots lie on, taken over from the source's correspondence at the last
// generation.
KyFacetMesh* KyMobrixHairGenerationModifier::getBaseCorrespondenceMesh() const
{
    return m_data->state.correspondence.baseMesh;
}

void KyMobrixHairGenerationModifier::handleHairGrowthGroupIDChanged()
{
    // A changed group can leave the records equal while polylines belong elsewhere, so a
    // comparison of records would not be enough.
    m_data->regenerate = true;
    handleHairGenerationSettingsChanged();
}

void KyMobrixHairGenerationModifier::handleHairGenerationSettingsChanged()
{
    // Set before the signal, so that an evaluation started by it already sees the flag.
    m_data->settingsChanged = true;
    emit currentValueChanged();
}

void KyMobrixHairGenerationModifier::handleRenderStartingAndFinished()
{
    // With the preview on, the hair is there before, during and after a render, so the start and
    // end of one change nothing.
    if (getGeneratesForRender() && getShouldGenerateHairs() && !getShouldPreviewRenderHairs())
        emit currentValueChanged();
}

void KyMobrixHairGenerationModifier::remapForTopologyChangeSlot(KyShape*, const KyIndexChangeSet*)
{
    // The kept roots and records refer to the topology before the change, so none of it is carried
    // over.
    m_data->forgetEverything();
}

KyElement* KyMobrixHairGenerationModifier::createElementCopy(KyElementDuplicateContext* context) const
{
    // A derived class is left to the base implementation, since the constructor below would make a
    // plain object of this class.
    if (metaObject() != &staticMetaObject)
        return KyMobrixHairGeneratorBase::createElementCopy(context);
    return new KyMobrixHairGenerationModifier(this, context);
}
