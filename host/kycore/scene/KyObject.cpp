/*
 * Evaluates a node's geometry in two cached stages. update runs the modifier stack over the
 * current shape's mesh and keeps the result in m_deformed; finalize copies that and has the shape
 * finish it into m_finalized. Changes to the shapes, the modifiers or the stack end in
 * invalidateCache, which only sets m_stale, and the mesh getters bring their stage up to date
 * before they return it. m_evaluating covers both stages and stops an object from being evaluated
 * within its own evaluation.
 */
#include "kycore/scene/KyObject.h"

#include "kycore/geometry/KyVertexMesh.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/scene/KyBuildGeometryFilter.h"
#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyRenderMgr.h"
#include "kycore/scene/KyShape.h"

#include <QScopedValueRollback>

#include <algorithm>

KyObject::KyObject() = default;

KyObject::KyObject(const KyObject* source, KyElementDuplicateContext* context) : KyElement(source, context) {}

KyObject::~KyObject()
{
    // The exchange empties the member list first, so code that runs during the deletions finds no
    // half-deleted entries in it.
    qDeleteAll(std::exchange(m_modifiers, {}));
    m_currentShape = nullptr;
    qDeleteAll(std::exchange(m_shapes, {}));
}

KyNode* KyObject::getNode() const
{
    return qobject_cast<KyNode*>(getElementParent());
}

KyError KyObject::addShape(KyShape* shape, int index)
{
    if (!shape || shape->getElementParent())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    m_shapes.insert(index < 0 ? m_shapes.size() : std::min(index, m_shapes.size()), shape);
    if (!m_currentShape)
        m_currentShape = shape;
    shape->setElementParent(this);
    connect(shape, &KyShape::geometryChanged, this, &KyObject::invalidateCache);
    invalidateCache();
    if (getNode())
        shape->announceToProviders();
    return KY_NO_ERROR;
}

KyError KyObject::addModifier(KyModifier* modifier, int index)
{
    if (!modifier || modifier->getElementParent())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    // The stack stays sorted by section ID, which this binary search relies on. With sections 10,
    // 20, 20, 30 and a new modifier of section 20, first is at 1 and last at 3: index -1 or 9
    // inserts at 3, index 0 at 1.
    const auto [first, last] =
        std::equal_range(m_modifiers.cbegin(), m_modifiers.cend(), modifier, [](const auto* a, const auto* b) {
            return a->getPreferredModifierStackSectionID() < b->getPreferredModifierStackSectionID();
        });
    const int sectionEnd = last - m_modifiers.cbegin();
    m_modifiers.insert(index < 0 ? sectionEnd : std::clamp<int>(index, first - m_modifiers.cbegin(), sectionEnd),
                       modifier);
    modifier->setElementParent(this);
    connect(modifier, &KyModifier::currentValueChanged, this, &KyObject::invalidateCache);
    invalidateCache();
    emit modifierStackChanged();
    return KY_NO_ERROR;
}

KyModifier* KyObject::takeModifier(KyModifier* modifier)
{
    if (!m_modifiers.removeOne(modifier))
        return nullptr;
    // The modifier is out of the list and detached before any signal goes out, so listeners see
    // the stack without it.
    modifier->setElementParent(nullptr);
    modifier->disconnect(this);
    invalidateCache();
    emit modifier->removed();
    emit modifierStackChanged();
    return modifier;
}

KyError KyObject::removeModifier(KyModifier* modifier)
{
    // The pointer deletes the modifier on return, after takeModifier has sent its signals.
    const std::unique_ptr<KyModifier> taken(takeModifier(modifier));
    return taken ? KY_NO_ERROR : KY_ILLEGAL_ARGUMENT_ERROR;
}

KyModifier* KyObject::findModifier(const QString& name) const
{
    for (KyModifier* modifier : m_modifiers) {
        if (modifier->getName() == name)
            return modifier;
    }
    return nullptr;
}

QList<KyModifier*> KyObject::getModifierListForSectionRange(int first, int last) const
{
    QList<KyModifier*> found;
    for (KyModifier* modifier : m_modifiers) {
        const int section = modifier->getPreferredModifierStackSectionID();
        if (section >= first && section <= last)
            found.append(modifier);
    }
    return found;
}

void KyObject::buildShallowCopyFilteredGeometry(KyNode& node, KyAbstractBuildGeometryFilter& filter,
                                                KyVertexMeshPtr& result) const
{
    KyVertexMeshPtr mesh = m_currentShape ? m_currentShape->getModifiableGeom() : nullptr;
    if (mesh) {
        // Base meshes are in model space, so for a world-space build the origin comes off first
        // and the modifiers work in object space. With origin 3 a point at 5 becomes 2, and the
        // resting world transform adds 3 again. For other filters the mesh stays in model space.
        const bool inWorld = filter.buildsInWorldSpace();
        if (inWorld && node.getOrigin() != KyVec3())
            mesh->translate(-node.getOrigin());
        // Iterates over a copy of the list, so a change to the stack during apply does not upset
        // the loop.
        for (KyModifier* modifier : QList<KyModifier*>(m_modifiers)) {
            if (filter.isFiltered(modifier))
                modifier->apply(*mesh, node);
        }
        if (const KyMatrix3 world = node.getWSTransform(); inWorld && !world.isIdentity())
            mesh->transform(world);
        if (filter.finalizesGeometry())
            m_currentShape->finalizeGeometry(node, mesh, true, kyIsRendering());
    }
    result = mesh;
}

void KyObject::invalidateCache()
{
    if (!std::exchange(m_stale, true))
        emit cachedGeomInvalidated();
}

void KyObject::update()
{
    // An edit of the base mesh in place sends no signal, but changes its id.
    const KyVertexMesh* base = m_currentShape ? m_currentShape->getGeometry() : nullptr;
    if (base && base->getUniqueId() != m_baseMeshId)
        invalidateCache();
    // If a modifier leads back to this object while it is being evaluated, the call ends here and
    // getDeformedGeom returns the previous mesh, since m_deformed is replaced only at the end of
    // the build.
    if (!m_stale || m_evaluating || !getNode())
        return;

    const QScopedValueRollback<bool> evaluating(m_evaluating, true);
    KyNoFilterBuildGeometryFilter everything;
    m_finalized.reset();
    buildShallowCopyFilteredGeometry(*getNode(), everything, m_deformed);
    m_baseMeshId = base ? base->getUniqueId() : 0;
    m_stale = false;
}

KyVertexMesh* KyObject::getDeformedGeom()
{
    update();
    return m_deformed;
}

void KyObject::finalize(bool rendering, bool allowResolutionChange)
{
    update();
    // One finalized mesh is kept, for one pair of flags; asking with another pair rebuilds it
    // without running the stack again.
    const bool current =
        m_finalized && m_finalizedForRender == rendering && m_finalizedAtResolution == allowResolutionChange;
    if (current || !m_deformed || m_evaluating)
        return;

    const QScopedValueRollback<bool> evaluating(m_evaluating, true);
    // Works on a copy, as m_deformed must remain unfinished for getDeformedGeom and for later
    // calls with other flags.
    KyVertexMeshPtr mesh = m_deformed->makeCopy();
    m_currentShape->finalizeGeometry(*getNode(), mesh, allowResolutionChange, rendering);
    m_finalized = mesh;
    m_finalizedForRender = rendering;
    m_finalizedAtResolution = allowResolutionChange;
}

KyVertexMesh* KyObject::getCachedGeom()
{
    finalize(kyIsRendering(), true);
    return m_finalized;
}

KyElement* KyObject::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyObject(this, context);
}

void KyObject::duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const
{
    KyElement::duplicateElement(copy, context);
    auto* object = static_cast<KyObject*>(copy);
    for (const KyShape* shape : m_shapes)
        object->addShape(static_cast<KyShape*>(shape->doDuplicateElement(context)));
    // Each copy goes to the end of its section, so adding them in stack order reproduces the
    // order.
    for (const KyModifier* modifier : m_modifiers) {
        KyElement* twin = modifier->doDuplicateElement(context);
        // A copy of another type casts to null and is refused; the context then becomes its parent
        // and so deletes it.
        if (object->addModifier(qobject_cast<KyModifier*>(twin)) != KY_NO_ERROR) {
            qWarning("The modifier \"%s\" cannot be duplicated.", qUtf8Printable(modifier->getName()));
            twin->setParent(context);
        }
    }
}
