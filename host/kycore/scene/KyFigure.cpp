/*
 * Keeps the geometry of welded figures in step: a graft's mesh becomes part of the mesh of the
 * figure it follows, so a change on one side makes the other's cached geometry stale. The signals
 * connected in watchWeld lead to invalidateWeldPartners, which remembers the last target in
 * m_weldTarget. The two willGraft methods decide from both meshes whether the weld takes place.
 */
#include "kycore/scene/KyFigure.h"

#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyGraftingFigureShape.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyViewportMgr.h"

namespace {

// Does not ask whether the graft fits, so that partners are also told when it begins or ceases to
// fit.
bool hasGraftShape(const KyNode* node)
{
    const KyGraftingFigureShape* shape = KyGraftingFigureShape::of(node);
    return shape && shape->isGraft();
}

void invalidateGeometry(const KyNode* node)
{
    if (node && node->getObject())
        node->getObject()->invalidateCache();
}

} // namespace

KyFigure::KyFigure()
{
    watchWeld();
}

KyFigure::KyFigure(const KyFigure* source, KyElementDuplicateContext* context) : KySkeleton(source, context)
{
    watchWeld();
}

KyFigure::~KyFigure()
{
    // The object outlives this part of the node.
    disconnect(m_objectConnection);
    // The target has to be built again without this graft. The pointer is null if the target was
    // destroyed first.
    invalidateGeometry(m_weldTarget);
}

void KyFigure::watchWeld()
{
    connect(this, &KySkeleton::followTargetChanged, this, &KyFigure::invalidateWeldPartners);
    connect(this, &KyNode::objectChanged, this, [this] {
        disconnect(m_objectConnection);
        if (getObject())
            m_objectConnection =
                connect(getObject(), &KyObject::cachedGeomInvalidated, this, &KyFigure::invalidateWeldPartners);
        invalidateWeldPartners();
    });
    if (kyApp)
        connect(kyApp->getViewportMgr(), &KyViewportMgr::graftDrawingChanged, this, &KyFigure::invalidateWeldPartners);
}

void KyFigure::invalidateWeldPartners()
{
    // The new target is stored before the old one is told, since that can lead back here through
    // signals. After a move from A to B both are marked stale, as A loses the graft and B gains
    // it.
    invalidateGeometry(std::exchange(m_weldTarget, hasGraftShape(this) ? getFollowTarget() : nullptr));
    invalidateGeometry(m_weldTarget);
    for (const KySkeleton* follower : getFollowers()) {
        if (hasGraftShape(follower))
            invalidateGeometry(follower);
    }
}

bool KyFigure::willGraftInDraw() const
{
    // Without an application there is no switch to ask, so drawing follows the same test as
    // rendering.
    return (!kyApp || kyApp->getViewportMgr()->allowGraftDrawing()) && willGraftInRender();
}

bool KyFigure::willGraftInRender() const
{
    const KyGraftingFigureShape* own = KyGraftingFigureShape::of(this);
    const KyGraftingFigureShape* target = KyGraftingFigureShape::of(qobject_cast<KyFigure*>(getFollowTarget()));
    return own && own->getFacetMesh() && target && target->getFacetMesh() &&
           own->getGraft().fits(*own->getFacetMesh(), *target->getFacetMesh());
}

KyElement* KyFigure::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyFigure(this, context);
}
