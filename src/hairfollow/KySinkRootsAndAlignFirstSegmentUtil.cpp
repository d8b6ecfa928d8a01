#include "hairfollow/KySinkRootsAndAlignFirstSegmentUtil.h"

#include "common/Log.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairfollow/SinkRoots.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/scene/KyFacetShape.h"

KyError KySinkRootsAndAlignFirstSegmentUtil::sinkAndAlignRoots()
{
    m_errorMessage.clear();
    if (!m_hairNode)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Hair node was not supplied to sinkAndAlignRoots"));
    if (!m_referenceNode)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Reference node was not supplied to sinkAndAlignRoots"));
    auto* shape = qobject_cast<KyFacetShape*>(KyShape::getCurrentShapeForNode(m_hairNode));
    KyFacetMesh* hair = shape ? shape->getFacetMesh() : nullptr;
    if (!hair || hair->getNumPolylines() < 1)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Hair node does not have lines."));
    const KyFacetMeshPtr surface = KyFacetShape::getFacetMeshForNode(m_referenceNode);
    if (!surface || surface->getNumFacets() < 1)
        return fail(KY_ILLEGAL_ARGUMENT_ERROR, tr("Reference node does not have faces."));

    KyMobrixHairFollowModifier* follow = findHairFollowModifier(m_hairNode);
    const QVector<KyTriBaryPnt> roots =
        findRootLocations(*hair, *surface, follow ? follow->searchSettings() : RootSearchSettings());
    const SinkTarget target{*surface, roots, m_rootDepth};
    if (!m_addNewRootPoint) {
        sinkRootsInPlace(*hair, target);
        emit shape->geometryChanged();
    } else if (const KyError error = addNewRootPoints(*shape, target)) {
        return error;
    }
    if (follow)
        follow->resetTriCorrespondence();
    return KY_NO_ERROR;
}

KyError KySinkRootsAndAlignFirstSegmentUtil::addNewRootPoints(KyFacetShape& shape, const SinkTarget& target)
{
    const KyFacetMesh& hair = *shape.getFacetMesh();
    const KyMap* uvs = hair.getUVs();
    if (!uvs)
        return fail(KY_OPERATION_FAILED_ERROR, tr("Hair mesh is missing uvs."));
    if (!qobject_cast<const KyVertexMap*>(uvs))
        return fail(KY_OPERATION_FAILED_ERROR, tr("UV map is not a KyVertexMap"));
    if (uvs->getType() != KyMap::FLOAT2_MAP)
        return fail(KY_OPERATION_FAILED_ERROR, tr("UV map is not a Pnt2"));

    KyIndexChangeSet changes;
    const KyFacetMeshPtr sunk = sinkRootsWithNewRootPoint(hair, target, changes);
    shape.setMeshAndRemap(sunk, changes);
    return KY_NO_ERROR;
}

KyError KySinkRootsAndAlignFirstSegmentUtil::fail(KyError code, const QString& message)
{
    m_errorMessage = message;
    KY_LOG(message);
    return code;
}
