/*
 * Evaluates the follow modifier in two steps. applyFollow finds the ancestor with the surface,
 * watches it and renews the binding when shape, counts or settings no longer match; followSurface
 * resolves grafting, remaps the roots if needed, moves the hair with its triangles and attaches
 * the roots to the output. Changed properties, invalidated target geometry and the start or end of
 * a render are all passed on as currentValueChanged, and the checks in the next evaluation decide
 * how much has to be redone.
 */
#include "hairfollow/KyMobrixHairFollowModifier.h"

#include "common/Log.h"
#include "hairfollow/TriangleFrames.h"
#include "kycore/base/KyUndoStack.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyRenderMgr.h"
#include "model/PropertySpec.h"

namespace {

/// The rows of `controlTable`.
enum Control { DisableTransforms, Association, IncludeGroups, ExcludeGroups };

// The rows must keep the order of Control, since the getters index m_controls with it.
std::vector<PropertySpec> controlTable()
{
    const QString path = "General/Simulation/Hair/Follow";
    return {
        PropertySpec::boolean("Disable Target Surface Transforms", false).hidden().in(path),
        PropertySpec::choice("Hair Mesh Association", {"Closest To Root Segment", "Closest To Root Point"})
            .hidden()
            .in(path),
        PropertySpec::text("Include Parent Groups").in(path),
        PropertySpec::text("Exclude Parent Groups").in(path),
    };
}

QStringList groupNames(const KyStringProperty* control)
{
    // As an example, "Head, Neck,,Arms" gives Head, Neck and Arms.
    QStringList names = control->getValue().split(',', Qt::SkipEmptyParts);
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

/// Null unless the geometry is a mesh with facets.
KyFacetMesh* asSurface(KyVertexMesh* geometry)
{
    auto* mesh = qobject_cast<KyFacetMesh*>(geometry);
    return mesh && mesh->getNumFacets() > 0 && mesh->getNumVertices() > 0 ? mesh : nullptr;
}

void bringUpToDate(KyNode& node, bool rendering)
{
    // The surface is brought up to date on demand, because its geometry is read right after and
    // nothing here makes the host evaluate it ahead of the hair.
    node.update(rendering);
    node.finalize(rendering, true);
}

} // namespace

KyMobrixHairFollowModifier::KyMobrixHairFollowModifier() : KyMeshModifier("Mobrix Hair Follow")
{
    createProperties(nullptr, nullptr);
}

KyMobrixHairFollowModifier::KyMobrixHairFollowModifier(const KyMobrixHairFollowModifier* source,
                                                       KyElementDuplicateContext* context)
    : KyMeshModifier(source, context)
{
    createProperties(source, context);
}

KyMobrixHairFollowModifier::~KyMobrixHairFollowModifier() = default;

void KyMobrixHairFollowModifier::createProperties(const KyMobrixHairFollowModifier* source,
                                                  KyElementDuplicateContext* context)
{
    const KyUndoStackLock lock;
    setPreferredModifierStackSectionID(followModifierStackSectionID());
    connect(this, &KyElement::remapForTopologyChange, this, &KyMobrixHairFollowModifier::remapForTopologyChangeSlot);

    // The global qualifier is needed, as the plain name would find this method instead of the free
    // function. A copy passes the controls of its source; a new modifier passes null and gets the
    // defaults of the table.
    m_controls = ::createProperties(*this, controlTable(), source ? &source->m_controls : nullptr, context);
    for (const KyProperty* control : m_controls)
        connect(control, &KyProperty::currentValueChanged, this, &KyModifier::currentValueChanged);

    // A render may graft and subdivide the surface differently.
    if (const KyRenderMgr* renderer = kyApp ? kyApp->getRenderMgr() : nullptr) {
        connect(renderer, &KyRenderMgr::renderStarting, this, &KyModifier::currentValueChanged);
        connect(renderer, &KyRenderMgr::renderFinished, this, &KyModifier::currentValueChanged);
    }
}

KyElement* KyMobrixHairFollowModifier::createElementCopy(KyElementDuplicateContext* context) const
{
    // A derived class that does not override this method is left to the base class, since the line
    // below would cut its copy down to this type.
    if (metaObject() != &staticMetaObject)
        return KyMeshModifier::createElementCopy(context);
    return new KyMobrixHairFollowModifier(this, context);
}

void KyMobrixHairFollowModifier::setName(const QString& name)
{
    if (name.isEmpty())
        KY_LOG("NULL pointer passed to KyMobrixHairFollowModifier::setName()");
    else
        KyMeshModifier::setName(name);
}

KyError KyMobrixHairFollowModifier::applyFollow(KyVertexMesh& mesh, KyNode& node, bool inverse)
{
    auto* output = qobject_cast<KyFacetMesh*>(&mesh);
    if (!output)
        return KY_OPERATION_FAILED_ERROR;
    // Counts and root search use the node's own facet mesh rather than the mesh passed in, which
    // only receives the result.
    const KyFacetMesh* hairMesh = KyFacetShape::getFacetMeshForNode(&node);
    if (!hairMesh || hairMesh->getNumPolylines() < 1) {
        forgetTarget();
        return KY_OPERATION_FAILED_ERROR;
    }

    KyNode* targetNode = node.getNodeParent();
    // Also moves targetNode: for hair under an empty group under a figure, it starts as the group
    // and ends as the figure.
    KyObject* targetObject = firstAncestorObject(targetNode);
    if (!targetObject) {
        forgetTarget();
        return KY_NO_ERROR;
    }
    // Watching starts before the surface is checked, so a target that has no facets yet can still
    // trigger a new evaluation once its geometry changes.
    watchTarget(targetObject);
    auto* targetShape = qobject_cast<KyFacetShape*>(targetObject->getCurrentShape());
    bringUpToDate(*targetNode, kyIsRendering());
    if (!targetShape || !asSurface(targetShape->getCurrentGeometry(KyShape::BaseGeometry))) {
        unbind();
        return KY_NO_ERROR;
    }

    if (const RootSearchSettings settings = searchSettings();
        !m_binding.isValidFor(*targetShape, *hairMesh, settings)) {
        // Clears the correspondence too, which bindHairsToTarget does not touch. Otherwise a
        // failed binding would leave the old one readable.
        unbind();
        if (!m_binding.bindHairsToTarget(this, node, *targetShape, *hairMesh, settings))
            return KY_OPERATION_FAILED_ERROR;
    }
    return followSurface(*output, node, *targetNode, inverse);
}

KyError KyMobrixHairFollowModifier::followSurface(KyFacetMesh& output, const KyNode& hairNode, KyNode& targetNode,
                                                  bool inverse)
{
    const bool rendering = kyIsRendering();
    KyNode* followNode = followTargetNode(rendering, &targetNode);
    auto* followShape = qobject_cast<KyFacetShape*>(KyShape::getCurrentShapeForNode(followNode));
    if (!followShape)
        return KY_NO_ERROR;
    bringUpToDate(*followNode, rendering);
    const KyFacetMeshPtr surface = asSurface(followNode->getObject()->getCachedGeom());
    if (!surface)
        return KY_NO_ERROR;

    // The level is taken from the evaluated surface, so the roots are remapped to the mesh that is
    // really there. The base mesh is null if the cast fails; isRemappedFor then says no and the
    // remap refuses it.
    const FollowTarget target{targetNode, *followShape,
                              qobject_cast<KyFacetMesh*>(followShape->getCurrentGeometry(KyShape::WeldedBaseGeometry)),
                              surface->getCurrentSubDivisionLevel(), rendering};
    if (!m_binding.isRemappedFor(target) && !m_binding.remapBindingForMesh(hairNode, target, m_correspondence))
        return KY_OPERATION_FAILED_ERROR;
    // The counts differ when one of the surface's modifiers changes its topology.
    if (!m_binding.list().isValid() || !m_binding.restMesh()->hasSameCounts(*surface))
        return KY_OPERATION_FAILED_ERROR;

    const KyMatrix3 hairToWorld = hairNode.getWSTransform();
    // A transform that cannot be inverted, such as one with a zero scale on an axis, skips the
    // motion, but the roots are still attached below.
    if (!getDisableTargetSurfaceTransforms() && hairToWorld.isInvertible()) {
        // The rest mesh is in the hair's space and the surface in world space, so the inverse
        // brings them together: with the hair node moved to x = 5, a surface vertex at world x = 7
        // lies at x = 2.
        const SurfaceMotion motion{*m_binding.restMesh(), *surface, hairToWorld.inverse()};
        applyTriTransforms(m_binding.list().getPoints(), motion, output, inverse);
    }
    // Works on a copy of the list, so the binding keeps its rest mesh for the next evaluation
    // while the output refers to the current surface.
    KyLineTriBaryList attached = m_binding.list();
    attached.setTriMesh(surface->makeCopy());
    attached.addToMesh(output);
    return KY_NO_ERROR;
}

void KyMobrixHairFollowModifier::watchTarget(KyObject* object)
{
    // Leaving early keeps the binding and avoids a second connection to the same object, which
    // would deliver each signal twice.
    if (object == m_targetObject)
        return;
    m_binding.reset();
    if (m_targetObject)
        disconnect(m_targetObject, &KyObject::cachedGeomInvalidated, this, &KyModifier::currentValueChanged);
    m_targetObject = object;
    if (object)
        connect(object, &KyObject::cachedGeomInvalidated, this, &KyModifier::currentValueChanged);
}

void KyMobrixHairFollowModifier::unbind()
{
    // The target stays watched, so a later change to it can bring the hair back.
    m_binding.reset();
    m_correspondence.reset();
}

void KyMobrixHairFollowModifier::forgetTarget()
{
    watchTarget(nullptr);
    // Needed besides watchTarget, which returns early when no object is watched and does not clear
    // the correspondence.
    unbind();
}

void KyMobrixHairFollowModifier::resetTriCorrespondence()
{
    // An unbound binding fails isValidFor, and that is what forces the new search. The signal asks
    // for the evaluation in which it happens.
    m_binding.reset();
    emit currentValueChanged();
}

void KyMobrixHairFollowModifier::remapForTopologyChangeSlot(KyShape*, const KyIndexChangeSet*)
{
    // Facet and vertex indices may mean something else after a topology change, so all that was
    // built on them is dropped. The next evaluation watches the target again.
    forgetTarget();
}

void KyMobrixHairFollowModifier::handleHairGenerationSettingsChanged()
{
    emit currentValueChanged();
}

RootSearchSettings KyMobrixHairFollowModifier::searchSettings() const
{
    // The binding compares these settings as a whole, so editing a group list or the association
    // leads to a new root search.
    return {getFollowGroupsInclude(), getFollowGroupsExclude(), getHairMeshAssociation()};
}

KyBoolProperty* KyMobrixHairFollowModifier::getDisableTargetSurfaceTransformsControl() const
{
    // This cast and those in the other control getters are unchecked; they rely on controlTable
    // giving each row the matching property type.
    return static_cast<KyBoolProperty*>(m_controls[DisableTransforms]);
}

bool KyMobrixHairFollowModifier::getDisableTargetSurfaceTransforms() const
{
    return getDisableTargetSurfaceTransformsControl()->getBoolValue();
}

void KyMobrixHairFollowModifier::setDisableTargetSurfaceTransforms(bool onOff)
{
    getDisableTargetSurfaceTransformsControl()->setBoolValue(onOff);
}

KyStringProperty* KyMobrixHairFollowModifier::getFollowGroupsIncludeControl() const
{
    return static_cast<KyStringProperty*>(m_controls[IncludeGroups]);
}

QStringList KyMobrixHairFollowModifier::getFollowGroupsInclude() const
{
    return groupNames(getFollowGroupsIncludeControl());
}

void KyMobrixHairFollowModifier::setFollowGroupsInclude(const QStringList& grps)
{
    // The comma is the separator, so a name must not contain one: "Left,Right" would be read back
    // as two groups.
    getFollowGroupsIncludeControl()->setValue(grps.join(','));
}

KyStringProperty* KyMobrixHairFollowModifier::getFollowGroupsExcludeControl() const
{
    return static_cast<KyStringProperty*>(m_controls[ExcludeGroups]);
}

QStringList KyMobrixHairFollowModifier::getFollowGroupsExclude() const
{
    return groupNames(getFollowGroupsExcludeControl());
}

void KyMobrixHairFollowModifier::setFollowGroupsExclude(const QStringList& grps)
{
    // An empty list is stored as an empty string, which groupNames turns back into an empty list.
    getFollowGroupsExcludeControl()->setValue(grps.join(','));
}

KyEnumProperty* KyMobrixHairFollowModifier::getHairMeshAssociationControl() const
{
    return static_cast<KyEnumProperty*>(m_controls[Association]);
}

KyMobrixHairFollowModifier::HairMeshAssociation KyMobrixHairFollowModifier::getHairMeshAssociation() const
{
    // The row of the choice is the enum value: row 0 is ClosestToRootSegment and row 1
    // ClosestToRootPoint. The captions in controlTable have to keep that order.
    return HairMeshAssociation(getHairMeshAssociationControl()->getValue());
}

void KyMobrixHairFollowModifier::setHairMeshAssociation(HairMeshAssociation association)
{
    getHairMeshAssociationControl()->setValue(association);
}
