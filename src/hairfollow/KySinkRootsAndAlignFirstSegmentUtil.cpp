/*
 * Sinks hair roots into a reference surface in one of two ways: by moving points of the hair mesh
 * in place, or by building a copy with new root points and giving it to the shape. Nodes, depth
 * and mode have to be set beforehand. A follow modifier on the hair lends its search settings and
 * is made to bind again afterwards; a failure leaves its message in m_errorMessage.
 */
#include "hairfollow/KySinkRootsAndAlignFirstSegmentUtil.h"

#include "common/Log.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairfollow/SinkRoots.h"
#include "kycore/geometry/KyGeometry.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/scene/KyFacetShape.h"

KyError KySinkRootsAndAlignFirstSegmentUtil::sinkAndAlignRoots()
{
    // Keeps a message from an earlier run from being taken for one of this run.
    m_errorMessage.clear();
    if (!m_hairNode)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Hair node was not supplied to sinkAndAlignRoots"));
    if (!m_referenceNode)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Reference node was not supplied to sinkAndAlignRoots"));
    auto* hair = qobject_cast<KyFacetMesh*>(KyGeometry::getCurrentGeometryForNode(m_hairNode));
    if (!hair || hair->getNumPolylines() < 1)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Hair node does not have lines."));
    const KyFacetMeshPtr surface = KyFacetShape::getFacetMeshForNode(m_referenceNode);
    if (!surface || surface->getNumFacets() < 1)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Reference node does not have faces."));

    KyMobrixHairFollowModifier* follow = findHairFollowModifier(m_hairNode);
    // Searching with the modifier's own settings makes the roots sink into the triangles it will
    // follow. Hair without the modifier uses the defaults.
    const QVector<KyTriBaryPnt> roots =
        findRootLocations(*hair, *surface, follow ? follow->searchSettings() : RootSearchSettings());
    const SinkTarget target{*surface, roots, m_rootDepth};
    if (!m_addNewRootPoint) {
        sinkRootsInPlace(*hair, target);
        if (KyShape* shape = KyShape::getCurrentShapeForNode(m_hairNode))
            emit shape->geometryChanged();
    } else if (const KyError error = addNewRootPoints(*hair, target)) {
        // No mesh has been replaced when this fails, so the modifier can keep its binding.
        return error;
    }
    // The binding is checked by counts, not positions, so points moved in place would go unnoticed
    // without this call.
    if (follow)
        follow->resetTriCorrespondence();
    return KY_NO_ERROR;
}

KyError KySinkRootsAndAlignFirstSegmentUtil::addNewRootPoints(const KyFacetMesh& hair, const SinkTarget& target)
{
    // Roots belong to polylines by index, so there must be exactly one for each.
    if (target.roots.size() != hair.getNumPolylines())
        return fail(KY_OPERATION_FAILED_ERROR, tr("Correspondence doesn't match"));
    auto* shape =
        m_hairNode->getObject() ? qobject_cast<KyFacetShape*>(KyShape::getCurrentShapeForNode(m_hairNode)) : nullptr;
    if (!shape)
        return fail(KY_OPERATION_FAILED_ERROR, tr("Hair mesh is not attached to a valid shape."));
    // The copy is what gets the new lines, so its UVs are the ones that must do.
    const KyFacetMeshPtr sunk = hair.makeCopy();
    if (!sunk)
        return fail(KY_OPERATION_FAILED_ERROR, tr("Hair mesh failed to duplicate."));
    // The UVs must exist, be a vertex map and hold two floats per entry. These checks come before
    // the shape is touched, so a failure leaves the hair as it was.
    const KyMap* uvs = sunk->getUVs();
    if (!uvs)
        return fail(KY_OPERATION_FAILED_ERROR, tr("Hair mesh is missing uvs."));
    if (!qobject_cast<const KyVertexMap*>(uvs))
        return fail(KY_OPERATION_FAILED_ERROR, tr("UV map is not a KyVertexMap"));
    if (uvs->getType() != KyMap::FLOAT2_MAP)
        return fail(KY_OPERATION_FAILED_ERROR, tr("UV map is not a Pnt2"));

    KyIndexChangeSet changes;
    // Fills in the index changes, which the shape needs in the next step to remap along with the
    // new mesh.
    sinkRootsWithNewRootPoint(hair, *sunk, target, changes);
    shape->setMeshAndRemap(sunk, changes);
    // The points of dropped one-point hairs are used by nothing now.
    shape->setFacetMeshToOptimizedLineMesh();
    return KY_NO_ERROR;
}

KyError KySinkRootsAndAlignFirstSegmentUtil::fail(KyError code, const QString& message)
{
    // Stores and logs the message and hands the code back, so a caller can fail in a single return
    // statement.
    m_errorMessage = message;
    KY_LOG(message);
    return code;
}
