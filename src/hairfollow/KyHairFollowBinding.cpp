/*
 * Locates hair roots in two stages. Binding searches them on the target's own mesh and stores what
 * isValidFor compares; remapping carries those locations over to the welded or subdivided mesh and
 * stores the key that isRemappedFor compares. The second stage reads the locations, bind mesh and
 * target shape left by the first, so binding has to come before remapping, and a new binding
 * discards the old remap.
 */
#include "hairfollow/KyHairFollowBinding.h"

#include "hairfollow/KyTriCorrespondence.h"
#include "hairfollow/RootRemap.h"
#include "kycore/geometry/KyOpenSubDivCalc.h"
#include "kycore/scene/KyGraftingFigureShape.h"
#include "kycore/scene/KyNode.h"

namespace {

void fill(KyLineTriBaryList& list, const QVector<KyTriBaryPnt>& roots, const KyFacetMeshPtr& mesh)
{
    list.setPoints(roots);
    list.setTriMesh(mesh);
}

} // namespace

KyHairFollowBinding::HairCounts KyHairFollowBinding::countsOf(const KyFacetMesh& hairMesh)
{
    return {hairMesh.getNumPolylines(), hairMesh.getNumPolylineSegments(), hairMesh.getNumVertices()};
}

KyHairFollowBinding::RemapKey KyHairFollowBinding::keyOf(const FollowTarget& target)
{
    // Dereferences the base mesh, so callers have to rule out null first.
    const KyFacetMesh& base = *target.baseMesh;
    return {target.subdivisionLevel, base.getSubDAlgorithm(), base.getNumVertices(), base.getNumFacets(),
            base.getUniqueId()};
}

bool KyHairFollowBinding::isValidFor(const KyFacetShape& targetShape, const KyFacetMesh& hairMesh,
                                     const RootSearchSettings& searchSettings) const
{
    const KyFacetMesh* targetMesh = targetShape.getFacetMesh();
    // The shape is held by a QPointer, which turns null when the shape is destroyed, so a binding
    // to a deleted shape does not match.
    return m_bindMesh && m_targetShape == &targetShape && targetMesh && targetMesh->hasSameCounts(*m_bindMesh) &&
           m_hairCounts == countsOf(hairMesh) && m_searchSettings == searchSettings;
}

bool KyHairFollowBinding::bindHairsToTarget(QObject* source, const KyNode& hairNode, KyFacetShape& targetShape,
                                            const KyFacetMesh& hairMesh, const RootSearchSettings& searchSettings)
{
    // Resetting first means that a failure below leaves nothing of the old binding, and that the
    // remap key is gone too.
    reset();
    m_bindMesh = qobject_cast<KyFacetMesh*>(targetShape.getModifiableGeom().get());
    if (!m_bindMesh)
        return false;
    m_rootLocations = findRootLocations(hairMesh, *m_bindMesh, searchSettings);
    // Moved only after the search, which compares hair and surface as they stand. The shift brings
    // the surface into the hair's object space: with the hair node's origin at (0, 10, 0), a
    // vertex at (0, 12, 0) ends up at (0, 2, 0). Locations on a triangle are unaffected by a
    // translation.
    m_bindMesh->translate(-hairNode.getOrigin());

    m_targetShape = &targetShape;
    m_hairCounts = countsOf(hairMesh);
    m_searchSettings = searchSettings;
    m_baseList.setSource(source);
    m_list.setSource(source);
    return true;
}

bool KyHairFollowBinding::isRemappedFor(const FollowTarget& target) const
{
    // An empty key is unequal to any real one, so a fresh or reset binding counts as not remapped.
    return target.baseMesh && m_remapKey == keyOf(target);
}

bool KyHairFollowBinding::remapBindingForMesh(const KyNode& hairNode, const FollowTarget& target,
                                              KyTriCorrespondence& correspondence)
{
    m_remapKey.reset();
    if (!target.baseMesh) {
        correspondence.reset();
        return false;
    }
    recordCorrespondence(target, correspondence);
    // Stored before subdivision is tried, so a mesh that cannot be subdivided is not tried again
    // on the next evaluation; the lists are then left empty.
    m_remapKey = keyOf(target);

    const bool welded = !correspondence.originalToWeldMap.isEmpty() || correspondence.graftFacetOffset != 0;
    const bool subdivided = target.subdivisionLevel > 0;
    if (subdivided && !supportsSubdivisionRemap(*target.baseMesh)) {
        clearLists();
        return true;
    }

    // Without welding or subdivision the bind mesh serves as it is, being in the hair's space
    // already. Otherwise a copy of the base mesh is moved there, so that the shape's own mesh
    // stays in place.
    KyFacetMeshPtr restMesh = m_bindMesh;
    if (welded || subdivided) {
        restMesh = target.baseMesh->makeCopy();
        restMesh->translate(-hairNode.getOrigin());
    }
    // With subdivision the base list gets a separate copy, because restMesh is about to be
    // subdivided in place and would no longer match the unsubdivided roots.
    fill(m_baseList,
         welded ? remapHairs(m_rootLocations, *m_bindMesh, correspondence.originalToWeldMap,
                             correspondence.graftFacetOffset)
                : m_rootLocations,
         subdivided ? target.baseMesh->makeCopy() : restMesh);
    if (subdivided)
        return remapToSubdivision(target, restMesh, correspondence);
    m_list = m_baseList;
    return true;
}

void KyHairFollowBinding::recordCorrespondence(const FollowTarget& target, KyTriCorrespondence& correspondence) const
{
    auto* graftShape = qobject_cast<KyGraftingFigureShape*>(&target.followShape);
    correspondence.reset();
    ++correspondence.revision;
    correspondence.subdivisionLevel = target.subdivisionLevel;
    correspondence.baseMesh = target.baseMesh;
    correspondence.targetShape = KyShape::getCurrentShapeForNode(&target.targetNode);
    correspondence.graftShape = graftShape;

    // Vertices are mapped only when both the bound shape and the followed one are grafting shapes.
    // The last condition also fills in the facet offset, so it must stay behind the others.
    const auto* boundShape = qobject_cast<KyGraftingFigureShape*>(m_targetShape.data());
    if (graftShape && boundShape && graftShape->hasAssemblyGeometry() &&
        graftShape->findFacetMapForGraft(&target.targetNode, correspondence.graftFacetOffset))
        correspondence.originalToWeldMap = boundShape->getOrignalToWeldMeshMap();
}

bool KyHairFollowBinding::remapToSubdivision(const FollowTarget& target, const KyFacetMeshPtr& restMesh,
                                             KyTriCorrespondence& correspondence)
{
    target.followShape.subDMesh(*restMesh, target.rendering);
    const KyOpenSubDivCalc* calc = restMesh->getOpenSubDivCalc();
    // Each base facet needs its own offset: 100 facets with 99 offsets are refused. The calculator
    // is read from restMesh, so this works only after subDMesh has run on it.
    if (!calc || calc->getFirstLevelOffsets().size() < target.baseMesh->getNumFacets()) {
        clearLists();
        return false;
    }
    correspondence.firstLevelOffsets = calc->getFirstLevelOffsets();
    fill(m_list,
         remapHairsForSubdivision(m_baseList.getPoints(), *target.baseMesh, target.subdivisionLevel,
                                  correspondence.firstLevelOffsets),
         restMesh);
    return true;
}

void KyHairFollowBinding::clearLists()
{
    // Only the lists are emptied. The root locations and the remap key stay.
    fill(m_baseList, {}, nullptr);
    fill(m_list, {}, nullptr);
}
