/*
 * Decides for each triangle of a target surface which of its corners grow a hair, as one byte of
 * flags per triangle. Vertices in use are first given to a triangle, then those bordering on
 * groups that other records cover can lose their owner, and the flags are read off what is left.
 * Vertex indices of the growth mesh are used directly on the target surface, so both meshes must
 * number their vertices alike.
 */
#include "hairgen/VertexOwnership.h"

#include "hairgen/SurfaceGroups.h"

namespace hairgen {

namespace {

using Records = std::vector<KyMobrixHairGenerationSettings>;

constexpr int noOwner = -1;

/// The groups on which an earlier record grows hairs at vertices, and those on which only later ones do.
std::vector<bool> groupsOfOtherRecords(const KyFacetMesh& growthMesh, const QStringList& ownGroups,
                                       const Records& records, std::size_t index)
{
    const std::vector<bool> isOwn = selectSurfaceGroups(growthMesh, ownGroups);
    std::vector<bool> taken(isOwn.size());
    for (std::size_t other = 0; other < records.size(); ++other) {
        if (other == index || !records[other].hairsAtStyleCurves)
            continue;
        const std::vector<bool> selected = selectSurfaceGroups(growthMesh, records[other].surfaceGrowthGroups);
        // The earlier record wins a group that both select: with records 0 and 1 on group 4,
        // record 1 finds it taken and record 0 does not.
        for (std::size_t group = 0; group < taken.size(); ++group)
            taken[group] = taken[group] || (selected[group] && (other < index || !isOwn[group]));
    }
    return taken;
}

} // namespace

std::vector<quint8> computeVertexOwnership(const KyFacetMesh& targetSurface, const KyFacetMesh& growthMesh,
                                           const QStringList& surfaceGroups, const Records& records, std::size_t index)
{
    const KyFacet* triangles = targetSurface.getFacetsPtr();
    std::vector<int> owners(targetSurface.getNumVertices(), noOwner);
    // Counting down lets the lowest triangle write last: a vertex shared by triangles 5 and 2 ends
    // up with 2.
    for (int triangle = targetSurface.getNumFacets() - 1; triangle >= 0; --triangle) {
        for (int k = 0; k < 3; ++k)
            owners[triangles[triangle].m_vertIdx[k]] = triangle;
    }

    const std::vector<bool> taken = groupsOfOtherRecords(growthMesh, surfaceGroups, records, index);
    for (int i = 0; i < growthMesh.getNumFacets(); ++i) {
        const KyFacet& facet = growthMesh.getFacetsPtr()[i];
        for (int k = 0; taken[facet.m_materialIdx] && k < facet.cornerCount(); ++k) {
            int& owner = owners[facet.m_vertIdx[k]];
            if (owner != noOwner && facet.m_materialIdx < triangles[owner].m_materialIdx)
                owner = noOwner;
        }
    }

    std::vector<quint8> cornerFlags(targetSurface.getNumFacets());
    for (int triangle = 0; triangle < targetSurface.getNumFacets(); ++triangle) {
        // A triangle that owns its corners 0 and 2 gets 1 + 4 = 5.
        for (int k = 0; k < 3; ++k)
            cornerFlags[triangle] |= owners[triangles[triangle].m_vertIdx[k]] == triangle ? 1 << k : 0;
    }
    return cornerFlags;
}

} // namespace hairgen
