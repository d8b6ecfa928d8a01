/*
 * Carries hair roots from mesh to mesh. A root on the target surface is turned into a UV, which is
 * then looked up in the growth facet that the triangle's cage index names, so no search over the
 * whole mesh is needed. The resulting points can afterwards be remapped for a subdivided mesh.
 */
#include "hairgen/RootLocations.h"

#include "common/ParallelFor.h"
#include "hairbuilder/HBRootSet.h"
#include "hairfollow/BarycentricTriangle.h"
#include "hairfollow/KyTriCorrespondence.h"
#include "hairfollow/RootRemap.h"
#include "hairfollow/UVLocationSearch.h"
#include "hairgen/SurfacePoints.h"

namespace hairgen {

namespace {

constexpr int grainSize = 200;

KyTriBaryPnt locateInFacet(const KyFacetMesh& mesh, int index, const KyVec2& uv)
{
    const KyFacet& facet = mesh.getFacetsPtr()[index];
    UVQuad corners;
    // The target surface holds wrapped UVs, so the growth facet's are wrapped too before the two
    // are compared.
    for (int k = 0; k < facet.cornerCount(); ++k)
        corners[k] = collapseToUnitSquare(mesh.getUVs()->getPnt2Value(facet.m_uvwIdx[k])) * uvSearchScale;

    int half = 0;
    KyVec3 weights;
    if (facet.isQuad())
        locateUVInQuad(uv * uvSearchScale, corners, half, weights);
    else
        KyUVTriangle(corners[0], corners[1], corners[2]).getBarycentric(uv * uvSearchScale, weights);
    return KyTriBaryPnt::onFacet(index, half, weights.x, weights.y);
}

} // namespace

QVector<KyTriBaryPnt> locateOnGrowthMesh(const HBRootSet& roots, const KyFacetMesh& targetSurface,
                                         const KyFacetMesh& growthMesh)
{
    QVector<KyTriBaryPnt> locations(int(roots.count()));
    // Taken before the threads start, because non-const access to a QVector may detach it. Each
    // index writes its own element.
    KyTriBaryPnt* out = locations.data();
    parallelFor(roots.count(), grainSize, [&](std::size_t i) {
        const BaryCoord& root = roots.baryCoords[i];
        // Half 0 is enough here, as the target surface consists of triangles.
        const KyVec2 uv = uvAt(targetSurface, KyTriBaryPnt::onFacet(int(root.triangle), 0, root.b0, root.b1));
        out[i] = locateInFacet(growthMesh, targetSurface.getFacetsPtr()[root.triangle].m_cageIdx, uv);
    });
    return locations;
}

QVector<KyTriBaryPnt> carryToEvaluatedMesh(const QVector<KyTriBaryPnt>& roots,
                                           const KyTriCorrespondence& correspondence)
{
    if (correspondence.subdivisionLevel < 1 || !supportsSubdivisionRemap(*correspondence.baseMesh))
        return roots;
    return remapHairsForSubdivision(roots, *correspondence.baseMesh, correspondence.subdivisionLevel,
                                    correspondence.firstLevelOffsets);
}

} // namespace hairgen
