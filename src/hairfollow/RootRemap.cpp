/*
 * Rebinds hair roots, given as facet, half and barycentric weights, from a base mesh to a mesh
 * made from it by welding or by subdividing. Both ways run their own rule through one parallel
 * loop, which leaves a root that is not on the base mesh unbound. Welding keeps the weights where
 * the facet survives and otherwise looks for a surviving neighbour. Subdividing hands the root to
 * the child search for its kind of facet.
 */
#include "hairfollow/RootRemap.h"

#include "common/ParallelFor.h"
#include "hairfollow/UVLocationSearch.h"
#include "kycore/geometry/KyFacetMesh.h"

namespace {

constexpr int rootsPerTask = 200;
/// A weight within this of 0 puts a root on the opposite side of its triangle.
constexpr float seamTolerance = 0.00001f;

// The rule runs only on roots that pass `isOnMesh`, so it may index the mesh's facets without
// checking. The result keeps the order and the number of the roots.
template <class Remap>
QVector<KyTriBaryPnt> remapEach(const QVector<KyTriBaryPnt>& roots, const KyFacetMesh& mesh, const Remap& remap)
{
    QVector<KyTriBaryPnt> remapped(roots.size());
    // Taken once before the loop, since non-const access to a QVector may detach it, which tasks
    // must not do side by side. Each task writes only its own entries.
    KyTriBaryPnt* out = remapped.data();
    parallelFor(roots.size(), rootsPerTask, [&](int i) {
        if (isOnMesh(roots[i], mesh))
            out[i] = remap(roots[i]);
    });
    return remapped;
}

/// A point on the side between two vertices; they are the same for a corner.
struct SeamPoint {
    int from;
    int to;
    // `to` carries the rest, 1 - fromWeight.
    float fromWeight;
};

/// -1 when the facet does not use the vertex.
int cornerOf(const KyFacet& facet, int vertex)
{
    const int* end = facet.m_vertIdx + facet.cornerCount();
    const int* found = std::find(facet.m_vertIdx, end, vertex);
    return found == end ? -1 : int(found - facet.m_vertIdx);
}

/// The point on the facet, which has the index `weldedIndex` afterwards; unbound unless it is on the facet's border.
KyTriBaryPnt placeOnBorder(const SeamPoint& point, const KyFacet& facet, int weldedIndex)
{
    const int from = cornerOf(facet, point.from);
    const int to = cornerOf(facet, point.to);
    // Opposite corners of a quad are not joined by a side, so a point between them lies inside the
    // facet.
    const bool isQuadDiagonal = facet.isQuad() && std::abs(from - to) == 2;
    if (from < 0 || to < 0 || isQuadDiagonal)
        return {};
    float weights[4] = {};
    // The order matters for a corner, where both indices are equal: the 0 written here is then
    // replaced by 1.
    weights[to] = 1 - point.fromWeight;
    weights[from] = point.fromWeight;
    // Half 0 has corners 0, 1, 2 and half 1 has 0, 2, 3, so only a side that uses corner 3 needs
    // half 1. With weights 0.25 at corner 2 and 0.75 at corner 3, b0 is 0 and b1 is 0.25.
    const int half = std::max(from, to) == 3 ? 1 : 0;
    return KyTriBaryPnt::onFacet(weldedIndex, half, weights[0], weights[1 + half]);
}

class GraftRemap
{
public:
    GraftRemap(const KyFacetMesh& mesh, const QVector<int>& facetMap, int facetOffset)
        : m_facets(mesh.getFacetsPtr()), m_facetMap(facetMap), m_facetOffset(facetOffset)
    {
        mesh.getVertexOffsetsToFacetIndices(m_vertexFacetOffsets, m_vertexFacets);
    }

    KyTriBaryPnt operator()(const KyTriBaryPnt& root) const
    {
        const int welded = weldedIndex(root.facet());
        return welded >= 0 ? KyTriBaryPnt::onFacet(welded, root.half(), root.b0, root.b1)
                           : remapPointToAdjacentFacet(root);
    }

private:
    int weldedIndex(int facet) const
    {
        // A facet beyond the end of the map counts as dropped.
        const int kept = m_facetMap.isEmpty() ? facet : m_facetMap.value(facet, -1);
        return kept < 0 ? -1 : kept + m_facetOffset;
    }

    KyTriBaryPnt remapPointToAdjacentFacet(const KyTriBaryPnt& root) const
    {
        const float weights[] = {root.b0, root.b1, root.b2()};
        int carrying[3] = {};
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(weights[k]) > seamTolerance)
                carrying[count++] = k;
        }
        // One carrying corner is a vertex and two are a side; three lie inside, where no neighbour
        // can take over. Weights 0.3, 0, 0.7 give the side from corner 0 to corner 2 with
        // `fromWeight` 0.3.
        if (count == 0 || count == 3 || !m_vertexFacetOffsets)
            return {};

        const KyFacet& dropped = m_facets[root.facet()];
        const SeamPoint point{dropped.triangleVertex(root.half(), carrying[0]),
                              dropped.triangleVertex(root.half(), carrying[count - 1]),
                              count == 1 ? 1.0f : weights[carrying[0]]};
        // A facet that shares the side also uses `from`, so going round that one vertex is enough.
        // The first survivor that has the point on its border wins.
        for (int i = m_vertexFacetOffsets[point.from]; i < m_vertexFacetOffsets[point.from + 1]; ++i) {
            const int welded = weldedIndex(m_vertexFacets[i]);
            if (welded < 0)
                continue;
            if (const KyTriBaryPnt placed = placeOnBorder(point, m_facets[m_vertexFacets[i]], welded); placed.isBound())
                return placed;
        }
        return {};
    }

    const KyFacet* m_facets;
    // Held by reference, so the map must outlive this object.
    const QVector<int>& m_facetMap;
    int m_facetOffset;
    const int* m_vertexFacetOffsets = nullptr;
    const int* m_vertexFacets = nullptr;
};

} // namespace

bool isOnMesh(const KyTriBaryPnt& root, const KyFacetMesh& mesh)
{
    return root.isBound() && root.facet() < mesh.getNumFacets() &&
           root.half() < mesh.getFacetsPtr()[root.facet()].triangleCount();
}

QVector<KyTriBaryPnt> remapHairs(const QVector<KyTriBaryPnt>& roots, const KyFacetMesh& mesh,
                                 const QVector<int>& facetMap, int facetOffset)
{
    return remapEach(roots, mesh, GraftRemap(mesh, facetMap, facetOffset));
}

bool supportsSubdivisionRemap(const KyFacetMesh& baseMesh)
{
    const KyFacetMesh::SubDAlgorithm algorithm = baseMesh.getSubDAlgorithm();
    return algorithm != KyFacetMesh::Loop && algorithm != KyFacetMesh::CatmullClarkLegacy;
}

QVector<KyTriBaryPnt> remapHairsForSubdivision(const QVector<KyTriBaryPnt>& roots, const KyFacetMesh& baseMesh,
                                               int level, const QVector<int>& firstLevelOffsets)
{
    // Too few offsets would be read past their end, so all roots come out unbound instead.
    if (level < 1 || firstLevelOffsets.size() < baseMesh.getNumFacets())
        return QVector<KyTriBaryPnt>(roots.size());
    const UVSearchContext context{level, firstLevelOffsets.constData(), baseMesh.getUVs(), baseMesh.getFacetsPtr()};
    return remapEach(roots, baseMesh, [&](const KyTriBaryPnt& root) {
        const KyFacet& facet = context.facets[root.facet()];
        if (facet.isQuad())
            return locateSubdividedQuadFacet(context, root);
        return facet.isPolygonFan() ? locateSubdividedPolygonFacet(context, root)
                                    : locateSubdividedTriangleFacet(context, root);
    });
}
