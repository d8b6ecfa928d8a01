/*
 * Cuts the facets of a growth mesh that guides cover into triangles with the guide roots as
 * vertices. The constructor sorts out which facets are cut; `build` then inserts the root
 * vertices, triangulates each cut facet in scaled UV space, and swaps the new facets into a copy
 * of the growth mesh. Facets without root points on them are kept, half by half, where their
 * corners are all guided. Growth vertices keep their indices throughout, which lets old and new
 * corners be mixed freely.
 */
#include "hairgen/TargetSurfaceMesh.h"

#include "hairgen/Delaunay.h"
#include "hairgen/GuidePoints.h"
#include "hairgen/SurfacePoints.h"

#include <algorithm>
#include <numeric>

namespace hairgen {

namespace {

using Point = KySysExUVTriBaryPnt;

// Vertex and UV are indexed apart, because a root on an edge has one vertex but gets a UV value
// from each cut facet that it borders.
struct Corner {
    int vertex;
    int uv;
};

// Good for a single `build`, which moves the vertex list out. The growth mesh and the guide roots
// are held by reference and must outlive it.
class TargetSurfaceBuilder
{
public:
    TargetSurfaceBuilder(const KyFacetMesh& growthMesh, const GuideRoots& guides, GuidePoints points)
        : m_growthMesh(growthMesh), m_facets(growthMesh.getFacetsPtr()), m_roots(guides.locations),
          m_points(std::move(points)), m_pointStarts(growthMesh.getNumFacets() + 1), m_isCut(growthMesh.getNumFacets()),
          m_guideToVertex(m_roots.size(), -1), m_mesh(growthMesh.makeCopy()), m_uvs(new KyUVSet)
    {
        // Counts go one place up, so that the running sum gives where each facet's points start:
        // 2, 0 and 1 points yield 0, 2, 2, 3. The points must therefore come grouped by ascending
        // facet.
        for (const Point& point : m_points.facetPoints)
            ++m_pointStarts[point.facet + 1];
        std::partial_sum(m_pointStarts.begin(), m_pointStarts.end(), m_pointStarts.begin());
        // Settled for the whole mesh before any vertex is inserted, since a root on an edge also
        // depends on the facet across it.
        for (int facet = 0; facet < growthMesh.getNumFacets(); ++facet)
            m_isCut[facet] = hasPoints(facet) && hasCornerUVs(facet) && isCoveredByPoints(facet);
        // Every value is copied in order, so the UV indices of the growth facets stay valid in the
        // new list.
        for (int i = 0; i < growthMesh.getUVs()->getNumValues(); ++i)
            m_uvs->appendPnt2Value(collapseToUnitSquare(growthMesh.getUVs()->getPnt2Value(i)));
    }

    TargetSurface build()
    {
        m_mesh->beginEdit();
        insertRootVertices();
        for (int facet = 0; facet < m_growthMesh.getNumFacets(); ++facet) {
            // A facet that has points but is not cut falls through both branches and is dropped.
            if (m_isCut[facet])
                triangulateWithPoints(facet);
            else if (!hasPoints(facet) && hasCornerUVs(facet))
                keepGuidedHalves(facet);
        }
        if (m_triangles.empty())
            return {};

        m_mesh->removeAllPolylines();
        m_mesh->removeAllFacets();
        m_mesh->setUVList(m_uvs);
        m_mesh->setNumFacets(int(m_triangles.size()));
        std::copy(m_triangles.begin(), m_triangles.end(), m_mesh->editFacets());
        m_mesh->finishEdit();
        return {m_mesh, std::move(m_points.vertexToGuide)};
    }

private:
    bool hasPoints(int facet) const { return m_pointStarts[facet] < m_pointStarts[facet + 1]; }
    const Point* firstPoint(int facet) const { return m_points.facetPoints.data() + m_pointStarts[facet]; }
    const Point* endPoint(int facet) const { return firstPoint(facet + 1); }
    bool isGuided(int vertex) const { return m_points.vertexToGuide[vertex] >= 0; }

    bool hasCornerUVs(int facet) const
    {
        const int* uvs = m_facets[facet].m_uvwIdx;
        const int uvCount = m_growthMesh.getUVs()->getNumValues();
        return std::all_of(uvs, uvs + m_facets[facet].cornerCount(), [&](int uv) { return uv >= 0 && uv < uvCount; });
    }

    /// A root inside a facet covers it. Roots on its outline alone must be spread around it, or every facet next to
    /// the hairline would grow hair.
    bool isCoveredByPoints(int index) const
    {
        if (std::any_of(firstPoint(index), endPoint(index), [](const Point& p) { return p.other == Point::interior; }))
            return true;

        const KyFacet& facet = m_facets[index];
        // Indices wrap around the facet, and side k joins corners k and k + 1. With side 0 hit, a
        // quad is covered if corners 2 and 3 are guided or side 1 is hit too; a triangle needs
        // corner 2, or hits on both other sides.
        const auto guided = [&](int k) { return isGuided(facet.m_vertIdx[k % facet.cornerCount()]); };
        const auto hit = [&](int k) { return m_points.edgeIsHit[facet.m_edges[k % facet.cornerCount()]]; };
        for (int k = 0; k < facet.cornerCount(); ++k) {
            const bool facesGuides = guided(k + 2) && (facet.isTri() || guided(k + 3));
            const bool joinsHitSides = hit(k + 1) && (facet.isQuad() || hit(k + 2));
            if (hit(k) && (facesGuides || joinsHitSides))
                return true;
        }
        // Guided corners alone must fill one half of the facet. Quads are split between corners 0
        // and 2, so 0, 1 and 3 do not suffice.
        return guided(0) && guided(2) && (guided(1) || (facet.isQuad() && guided(3)));
    }

    /// A root on an edge gets its vertex from the lower of its two facets, unless that one is left out.
    void insertRootVertices()
    {
        for (const Point& point : m_points.facetPoints) {
            // Take a root on the edge of facets 4 and 7: facet 4 inserts it if it is cut,
            // otherwise 7 does. Without this test the two sides would get separate vertices. The
            // comparison comes first to keep the marker of an interior root from being used as an
            // index.
            const bool otherInserts = point.other < quint32(point.facet) && m_isCut[point.other];
            if (!m_isCut[point.facet] || otherInserts)
                continue;
            m_guideToVertex[point.guide] = m_mesh->addVertex(positionAt(m_growthMesh, m_roots[point.guide]));
            // Grows in step with the mesh's vertices, so that both lists share one index.
            m_points.vertexToGuide.push_back(point.guide);
        }
    }

    Corner cornerOf(int facet, int k) const { return {m_facets[facet].m_vertIdx[k], m_facets[facet].m_uvwIdx[k]}; }

    void keepGuidedHalves(int facet)
    {
        for (int half = 0; half < m_facets[facet].triangleCount(); ++half) {
            // Half 0 has corners 0, 1, 2 and half 1 has corners 0, 2, 3.
            const std::array<Corner, 3> corners{cornerOf(facet, 0), cornerOf(facet, 1 + half),
                                                cornerOf(facet, 2 + half)};
            if (std::all_of(corners.begin(), corners.end(), [&](const Corner& c) { return isGuided(c.vertex); }))
                addTriangle(facet, corners);
        }
    }

    void triangulateWithPoints(int facet)
    {
        // Entry i of the corners belongs to coordinates 2i and 2i + 1; the triangulator's indices
        // are used to look up corners, so both lists must be filled together.
        m_corners.clear();
        m_coordinates.clear();
        const auto add = [&](const Corner& corner, const KyVec2& scaledUV) {
            m_corners.push_back(corner);
            m_coordinates.insert(m_coordinates.end(), {scaledUV.x, scaledUV.y});
        };
        // Root points already carry scaled UVs, so the facet's corners are scaled to match, and a
        // root's UV is divided again before it is stored.
        for (int k = 0; k < m_facets[facet].cornerCount(); ++k)
            add(cornerOf(facet, k), m_uvs->getPnt2Value(cornerOf(facet, k).uv) * uvScale);
        for (const Point* point = firstPoint(facet); point != endPoint(facet); ++point) {
            if (m_guideToVertex[point->guide] >= 0)
                add({m_guideToVertex[point->guide], m_uvs->appendPnt2Value(point->uv / uvScale)}, point->uv);
        }

        try {
            m_triangulator.triangulate();
        } catch (const std::runtime_error&) {
            // The facet then yields no triangles, while vertices inserted for it remain in the
            // mesh.
            return;
        }
        const std::vector<std::size_t>& clockwise = m_triangulator.triangles;
        for (std::size_t i = 0; i < clockwise.size(); i += 3)
            addTriangle(facet, {m_corners[clockwise[i]], m_corners[clockwise[i + 2]], m_corners[clockwise[i + 1]]});
    }

    void addTriangle(int source, const std::array<Corner, 3>& corners)
    {
        KyFacet& triangle = m_triangles.emplace_back();
        triangle.m_materialIdx = m_facets[source].m_materialIdx;
        triangle.m_faceGroupIdx = m_facets[source].m_faceGroupIdx;
        // `locateOnGrowthMesh` relies on this to get back to the growth facet.
        triangle.m_cageIdx = source;
        for (int k = 0; k < 3; ++k) {
            triangle.m_vertIdx[k] = triangle.m_normIdx[k] = corners[k].vertex;
            triangle.m_uvwIdx[k] = corners[k].uv;
        }
    }

    const KyFacetMesh& m_growthMesh;
    const KyFacet* m_facets;
    const QVector<KyTriBaryPnt>& m_roots;
    GuidePoints m_points;
    std::vector<int> m_pointStarts; ///< Per growth facet, and the point count.
    std::vector<bool> m_isCut;      ///< Per growth facet: whether it is kept with roots inserted.
    std::vector<int> m_guideToVertex;

    KyFacetMeshPtr m_mesh;
    KyUVSetPtr m_uvs;
    std::vector<KyFacet> m_triangles;

    std::vector<Corner> m_corners;
    std::vector<float> m_coordinates;
    // Reads `m_coordinates` anew for each facet, so it is declared after that vector, and the
    // builder must not be copied.
    delaunay::Triangulator m_triangulator{m_coordinates};
};

bool hasEdges(const KyFacetMesh& mesh)
{
    const int* offsets = nullptr;
    const int* facets = nullptr;
    return mesh.getNumFacets() > 0 && mesh.getVertexOffsetsToFacetIndices(offsets, facets) >= -1;
}

} // namespace

TargetSurface buildTargetSurfaceMesh(const KyFacetMesh& growthMesh, const GuideRoots& guides,
                                     const TargetSurfaceSelection& selection)
{
    // The builder reads UVs, edges and growth groups without further checks, so unsuitable input
    // ends here with a null mesh.
    if (std::size_t(guides.locations.size()) != guides.growthGroups.size() || !hasEdges(growthMesh) ||
        !hasUVs(growthMesh))
        return {};
    return TargetSurfaceBuilder(growthMesh, guides, locateGuidePoints(growthMesh, guides, selection)).build();
}

} // namespace hairgen
