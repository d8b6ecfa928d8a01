/*
 * Works out where the guide roots of a growth group meet the growth mesh: on a vertex, on an edge
 * or inside a facet. The constructor picks the guides and marks the vertices of selected facets;
 * snapping, where it is wanted, then hands vertices to nearby roots, and `locate` places the rest
 * by their corner weights. A vertex goes to the first guide that claims it, so snapping has to run
 * before `locate`. The points that are not on vertices are sorted and cleared of duplicates at the
 * end.
 */
#include "hairgen/GuidePoints.h"

#include "hairgen/SurfaceGroups.h"
#include "hairgen/SurfacePoints.h"

#include <algorithm>
#include <tuple>

namespace hairgen {

namespace {

using Point = KySysExUVTriBaryPnt;

/// Below this, a corner weight is zero and two scaled UV coordinates are the same.
constexpr float tolerance = 1e-5f;

// Serves a single `locate` call, which moves the result out. It keeps references to the mesh and
// the roots, so both must outlive it.
class GuidePointLocator
{
public:
    GuidePointLocator(const KyFacetMesh& mesh, const GuideRoots& guides, const TargetSurfaceSelection& selection)
        : m_mesh(mesh), m_facets(mesh.getFacetsPtr()), m_roots(guides.locations),
          m_groupIsSelected(selectSurfaceGroups(mesh, selection.surfaceGroups)),
          m_vertexIsSelected(mesh.getNumVertices()), m_isSnapped(m_roots.size())
    {
        m_points.vertexToGuide.assign(mesh.getNumVertices(), -1);
        m_points.edgeIsHit.resize(mesh.getNumEdges());
        for (int facet = 0; facet < mesh.getNumFacets(); ++facet) {
            // One selected facet is enough to make a vertex selected, whatever the other facets
            // around it are.
            for (int k = 0; isSelected(facet) && k < m_facets[facet].cornerCount(); ++k)
                m_vertexIsSelected[m_facets[facet].m_vertIdx[k]] = true;
        }
        for (int guide = 0; guide < m_roots.size(); ++guide) {
            const KyTriBaryPnt& root = m_roots[guide];
            if (root.isBound() && root.facet() < mesh.getNumFacets() &&
                guides.growthGroups[guide] == selection.growthGroupId)
                m_guides.push_back(guide);
        }
    }

    /// Gives each vertex to the nearest root within `distance` that leans towards it.
    void snapToVertices(float distance)
    {
        std::vector<std::tuple<float, int, int>> candidates;
        for (const int guide : m_guides) {
            const KyTriBaryPnt& root = m_roots[guide];
            // Only the heaviest corner of the root's own triangle is tried, so a guide has at most
            // one candidate.
            const int vertex = m_facets[root.facet()].triangleVertex(root.half(), heaviestCorner(root.b0, root.b1));
            const float squaredDistance = (positionAt(m_mesh, root) - m_mesh.getVertices()[vertex]).length2();
            if (squaredDistance <= distance * distance)
                candidates.emplace_back(squaredDistance, guide, vertex);
        }
        // Nearest first, and the lower guide index on equal distances. A guide that loses its
        // vertex stays unsnapped and is left to `locate`.
        std::sort(candidates.begin(), candidates.end());
        for (const auto& [squaredDistance, guide, vertex] : candidates)
            m_isSnapped[guide] = claimVertex(guide, vertex);
    }

    GuidePoints locate()
    {
        for (const int guide : m_guides) {
            if (!m_isSnapped[guide])
                locateGuide(guide);
        }
        sortAndRemoveDuplicates(m_points.facetPoints);
        return std::move(m_points);
    }

private:
    bool isSelected(int facet) const { return m_groupIsSelected[m_facets[facet].m_materialIdx]; }

    bool claimVertex(int guide, int vertex)
    {
        if (!m_vertexIsSelected[vertex] || m_points.vertexToGuide[vertex] >= 0)
            return false;
        m_points.vertexToGuide[vertex] = guide;
        return true;
    }

    void addPoint(int guide, int facet, quint32 other, const KyVec2& uv)
    {
        m_points.facetPoints.push_back({guide, facet, other, collapseToUnitSquare(uv) * uvScale});
    }

    void locateGuide(int guide)
    {
        const KyTriBaryPnt& root = m_roots[guide];
        const KyFacet& facet = m_facets[root.facet()];
        const float weights[] = {root.b0, root.b1, root.b2()};
        const auto isZero = [](float weight) { return std::abs(weight) <= tolerance; };
        const auto zeroCount = std::count_if(weights, weights + 3, isZero);

        // All the weight is on one corner. If its vertex is taken or not selected, the guide gets
        // no point at all.
        if (zeroCount == 2) {
            claimVertex(guide, facet.triangleVertex(root.half(), heaviestCorner(root.b0, root.b1)));
            return;
        }
        if (zeroCount == 1) {
            // The root lies on the side opposite the weightless corner: weights 0, 0.4 and 0.6
            // give the side from the triangle's corner 1 to its corner 2, with a start weight of
            // 0.4.
            const auto opposite = int(std::find_if(weights, weights + 3, isZero) - weights);
            const int from = KyFacet::cornerOfHalf(root.half(), (opposite + 1) % 3);
            const int to = KyFacet::cornerOfHalf(root.half(), (opposite + 2) % 3);
            // A quad's diagonal is no mesh edge, so a root on it counts as inside the facet. From
            // corner 2 to corner 0, (2 + 1) % 4 is 3 and marks a diagonal, while in a triangle (2
            // + 1) % 3 is 0, a true side.
            const bool isDiagonal = (from + 1) % facet.cornerCount() != to;
            if (!isDiagonal) {
                locateOnEdge(guide, from, weights[(opposite + 1) % 3]);
                return;
            }
        }
        if (isSelected(root.facet()))
            addPoint(guide, root.facet(), Point::interior, uvAt(m_mesh, root));
    }

    /// The root lies on side `slot` of its facet, and the corner at which that side starts has `startWeight`.
    void locateOnEdge(int guide, int slot, float startWeight)
    {
        const KyTriBaryPnt& root = m_roots[guide];
        const int own = root.facet();
        const int edgeIndex = m_facets[own].m_edges[slot];
        const KyEdge& edge = m_mesh.getEdgesPtr()[edgeIndex];
        const int farSide = edge.m_facetIdx[0] == own ? 1 : 0;
        const int neighbour = edge.m_facetIdx[farSide];
        const bool hasOwn = isSelected(own);
        const bool hasNeighbour = neighbour >= 0 && isSelected(neighbour);

        // A root between two selected facets yields two points, one in each, and each names the
        // other facet.
        if (hasOwn)
            addPoint(guide, own, hasNeighbour ? quint32(neighbour) : Point::boundary, uvAt(m_mesh, root));
        if (hasNeighbour) {
            // UVs may differ across a seam, so the neighbour's are read from its own corners.
            const KyVec2 uv =
                uvOnSide(m_facets[neighbour], edge.m_slot[farSide], m_facets[own].m_vertIdx[slot], startWeight);
            addPoint(guide, neighbour, hasOwn ? quint32(own) : Point::boundary, uv);
        }
        if (hasOwn || hasNeighbour)
            m_points.edgeIsHit[edgeIndex] = true;
    }

    /// The UV of the point on side `slot` of a facet in which `vertex`, one of the side's ends, has `weight`.
    KyVec2 uvOnSide(const KyFacet& facet, int slot, int vertex, float weight) const
    {
        const KyVec2 start = m_mesh.getUVs()->getPnt2Value(facet.m_uvwIdx[slot]);
        const KyVec2 end = m_mesh.getUVs()->getPnt2Value(facet.m_uvwIdx[(slot + 1) % facet.cornerCount()]);
        // The neighbour may run along the edge the other way: if its side starts at the other end,
        // a weight of 0.25 turns into a start weight of 0.75.
        const float startWeight = facet.m_vertIdx[slot] == vertex ? weight : 1 - weight;
        return start * startWeight + end * (1 - startWeight);
    }

    static void sortAndRemoveDuplicates(std::vector<Point>& points)
    {
        // `std::unique` compares adjacent points and keeps the first, so facet and UV lead the
        // key. The last two fields only fix which of several points at one spot survives.
        const auto key = [](const Point& p) { return std::tie(p.facet, p.uv.x, p.uv.y, p.other, p.guide); };
        std::sort(points.begin(), points.end(), [&](const Point& a, const Point& b) { return key(a) < key(b); });
        const auto coincide = [](const Point& a, const Point& b) {
            return a.facet == b.facet && a.uv.equals(b.uv, tolerance);
        };
        points.erase(std::unique(points.begin(), points.end(), coincide), points.end());
    }

    const KyFacetMesh& m_mesh;
    const KyFacet* m_facets;
    const QVector<KyTriBaryPnt>& m_roots;
    std::vector<bool> m_groupIsSelected;
    std::vector<bool> m_vertexIsSelected;
    std::vector<bool> m_isSnapped;
    std::vector<int> m_guides; ///< Those that take part.
    GuidePoints m_points;
};

} // namespace

GuidePoints locateGuidePoints(const KyFacetMesh& growthMesh, const GuideRoots& guides,
                              const TargetSurfaceSelection& selection)
{
    GuidePointLocator locator(growthMesh, guides, selection);
    // Without snapping, roots exactly on a corner still claim its vertex in `locate`.
    if (selection.snapTolerance > 0)
        locator.snapToVertices(selection.snapTolerance);
    return locator.locate();
}

} // namespace hairgen
