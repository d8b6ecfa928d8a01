/*
 * Checks the geometry under the hair: the triangulated surface that guide roots cut out of a
 * growth mesh, which settings record owns each of its vertices, and the virtual hairs blended from
 * guides. Most cases use two unit quads, where positions, UVs and areas can be worked out by hand;
 * an irregular sheet covers the general case. In the vertex-to-guide lists the vertices of the
 * growth mesh come first and the added roots follow, and -1 marks a vertex without a guide.
 */
#include "hairgen/TargetSurfaceMesh.h"

#include "hairgen/GuideCurves.h"
#include "hairgen/SurfacePoints.h"
#include "hairgen/VertexOwnership.h"
#include "hairgen/VirtualHairs.h"
#include "support/Meshes.h"

#include <gmock/gmock.h>

#include <bitset>
#include <random>

using namespace hairgen;

namespace {

/// Two unit quads side by side, in the material groups "Left" and "Right".
///
///     3 --- 4 --- 5
///     |  0  |  1  |
///     0 --- 1 --- 2
KyFacetMeshPtr twoQuads()
{
    const KyFacetMeshPtr mesh =
        Meshes::polygons({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {{0, 1, 4, 3}}, "Left");
    // One UV is appended per vertex in vertex order, so a vertex index is also a valid UV index.
    // That is why the right quad can pass the same four numbers for both.
    const KyUVSetPtr uvs(new KyUVSet);
    for (const KyVec3& vertex : mesh->getVertices())
        uvs->appendPnt2Value({vertex.x / 2, vertex.y});
    const int right[] = {1, 2, 5, 4};
    mesh->beginEdit();
    mesh->setUVList(uvs);
    mesh->activateMaterial("Right");
    mesh->addFacet(right, right);
    mesh->finishEdit();
    return mesh;
}

/// The point (x, y) of that mesh, bound to the given facet.
KyTriBaryPnt at(int facet, float x, float y)
{
    // Each quad is split along the diagonal from its lower left corner, and the third weight is
    // what the other two leave. For (0.3, 0.6) in facet 0, y is larger, so triangle 1 gets 0.4 and
    // 0.3 with 0.3 left over. A point on the shared edge x = 1 can be bound to either facet, which
    // some cases rely on.
    x -= float(facet);
    return x >= y ? KyTriBaryPnt::onFacet(facet, 0, 1 - x, x - y) : KyTriBaryPnt::onFacet(facet, 1, 1 - y, x);
}

GuideRoots inGroupZero(const QVector<KyTriBaryPnt>& locations)
{
    // The byte vector is created with one zero per root, which puts each root in growth group 0.
    return {locations, std::vector<quint8>(locations.size())};
}

float areaOf(const KyFacetMesh& triangles)
{
    double area = 0;
    // Triangle numbers advance by two per facet even when the facet is itself a triangle, so facet
    // f is triangle 2 * f.
    for (int facet = 0; facet < triangles.getNumFacets(); ++facet)
        area += triangleArea(cornerPositions(triangles, {2 * facet}));
    return float(area);
}

} // namespace

TEST(TargetSurface, KeepsTheFacetsThatGuidesCover)
{
    struct Case {
        const char* name;
        QVector<KyTriBaryPnt> roots;
        // The fields are the names of the surface groups, where an empty list takes them all, then
        // the growth group and the snap distance.
        TargetSurfaceSelection selection;
        int triangles;
        float area;
        std::vector<int> vertexToGuide;
    };
    // A root inside a quad splits it into four triangles and becomes vertex 6. Roots on three
    // corners keep just that half of the quad, while two corners or a single edge enclose nothing
    // and give no mesh. With a snap distance of 0.3, both roots of the snapping case lie close
    // enough to vertex 0, at about 0.22 and 0.11. The nearer one, guide 1, takes the vertex, and
    // guide 0 gets a vertex of its own.
    const Case cases[] = {
        {"inside", {at(0, 0.3f, 0.6f)}, {}, 4, 1, {-1, -1, -1, -1, -1, -1, 0}},
        {"on a diagonal", {at(1, 1.5f, 0.5f)}, {}, 4, 1, {-1, -1, -1, -1, -1, -1, 0}},
        {"twice in one place", {at(0, 0.3f, 0.6f), at(0, 0.3f, 0.6f)}, {}, 4, 1, {-1, -1, -1, -1, -1, -1, 0}},
        {"three corners", {at(0, 0, 0), at(0, 1, 1), at(0, 0, 1)}, {}, 1, 0.5f, {0, -1, -1, 2, 1, -1}},
        {"two corners", {at(0, 0, 0), at(0, 1, 1)}, {}, 0, 0, {}},
        {"one edge alone", {at(0, 1, 0.5f)}, {}, 0, 0, {}},
        {"two adjacent edges", {at(1, 1, 0.5f), at(1, 1.5f, 0)}, {}, 4, 1, {-1, -1, -1, -1, -1, -1, 0, 1}},
        {"an edge between kept facets",
         {at(1, 1, 0.5f), at(0, 0, 0), at(0, 0, 1), at(1, 2, 0), at(1, 2, 1)},
         {},
         6,
         2,
         {1, -1, 3, 2, -1, 4, 0}},
        {"an edge, bound to the unselected side",
         {at(0, 1, 0.25f), at(1, 2, 0), at(1, 2, 1), at(0, 0.5f, 0.2f)},
         {{"Right"}},
         3,
         1,
         {-1, -1, 1, -1, -1, 2, 0}},
        {"the nearer of two snaps",
         {at(0, 0.2f, 0.1f), at(0, 0.1f, 0.05f)},
         {{}, 0, 0.3f},
         4,
         1,
         {1, -1, -1, -1, -1, -1, 0}},
        {"another growth group", {at(0, 0.3f, 0.6f)}, {{}, 1}, 0, 0, {}},
        {"unbound", {KyTriBaryPnt()}, {}, 0, 0, {}},
    };
    const KyFacetMeshPtr growthMesh = twoQuads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TargetSurface surface = buildTargetSurfaceMesh(*growthMesh, inGroupZero(c.roots), c.selection);
        EXPECT_EQ(surface.vertexToGuide, c.vertexToGuide);
        // A case with 0 triangles expects no mesh at all. The assertion also guards the loop
        // below, which reads facets by the expected count.
        ASSERT_EQ(surface.mesh ? surface.mesh->getNumFacets() : 0, c.triangles);
        if (!surface.mesh)
            continue;
        EXPECT_NEAR(areaOf(*surface.mesh), c.area, 1e-5);
        for (int facet = 0; facet < c.triangles; ++facet) {
            // A point well inside each triangle tells whether UVs were interpolated for added
            // vertices too: U must be x / 2 and V must be y.
            const KyTriBaryPnt middle{2 * facet, 0.3f, 0.3f};
            const KyVec3 position = positionAt(*surface.mesh, middle);
            EXPECT_TRUE(uvAt(*surface.mesh, middle).equals({position.x / 2, position.y}, 1e-5f));
            // The quads are one unit wide, so the whole part of x names the growth facet that the
            // triangle came from.
            EXPECT_EQ(surface.mesh->getFacetsPtr()[facet].m_cageIdx, int(position.x));
            // The growth mesh faces +Z, and the new triangles must not be turned over.
            EXPECT_GT(surface.mesh->getNormalsPtr()[surface.mesh->getFacetsPtr()[facet].m_vertIdx[0]][2], 0.99f);
        }
    }
}

TEST(TargetSurface, EveryRootOnAnIrregularMeshBecomesAVertexAndNoAreaIsLost)
{
    const KyFacetMeshPtr growthMesh = Meshes::irregularSheet(8, 8, 10, 10);
    std::mt19937 generator(3);
    // Values run from 0.05 to 0.45, so two of them leave at least 0.1 for the third weight and no
    // root comes to lie on a corner.
    const auto random = [&] { return 0.05f + 0.4f * float(generator() * 0x1p-32); };
    QVector<KyTriBaryPnt> roots;
    for (int facet = 0; facet < growthMesh->getNumFacets(); ++facet) {
        // Each facet gets one root inside, one on a side of the quad (first weight 0) and one on
        // its diagonal (second weight 0).
        for (const KyVec2& weights : {KyVec2{random(), random()}, KyVec2(0, random()), KyVec2(random(), 0)})
            roots.append(KyTriBaryPnt::onFacet(facet, 0, weights.x, weights.y));
    }

    const TargetSurface surface = buildTargetSurfaceMesh(*growthMesh, inGroupZero(roots), {});
    ASSERT_TRUE(surface.mesh);
    EXPECT_NEAR(areaOf(*surface.mesh), 100, 1e-3);
    ASSERT_EQ(surface.mesh->getNumVertices(), growthMesh->getNumVertices() + roots.size());
    for (int vertex = growthMesh->getNumVertices(); vertex < surface.mesh->getNumVertices(); ++vertex)
        EXPECT_EQ(surface.mesh->getVertex(vertex), positionAt(*growthMesh, roots[surface.vertexToGuide[vertex]]));
}

TEST(TargetSurface, AVertexBetweenTwoGroupsGrowsOneHair)
{
    const KyFacetMeshPtr growthMesh = twoQuads();
    const GuideRoots roots = inGroupZero({at(0, 0.3f, 0.6f), at(1, 1.3f, 0.6f)});
    std::vector<KyMobrixHairGenerationSettings> records(2);
    records[0].surfaceGrowthGroups = QStringList{"Right"};
    records[1].surfaceGrowthGroups = QStringList{"Left"};
    const auto hairCount = [&](std::size_t index) {
        const QStringList& groups = records[index].surfaceGrowthGroups;
        const TargetSurface surface = buildTargetSurfaceMesh(*growthMesh, roots, {groups});
        std::size_t count = 0;
        // Each returned byte has one bit per corner of a triangle. A vertex is shared by several
        // triangles but must be claimed in only one corner, so the number of set bits is the
        // number of hairs.
        for (const quint8 corners : computeVertexOwnership(*surface.mesh, *growthMesh, groups, records, index))
            count += std::bitset<3>(corners).count();
        return count;
    };

    records[0].hairsAtStyleCurves = true;
    EXPECT_EQ(hairCount(0), 5u);
    // Both groups now want hair at the two vertices on the shared edge. Record 1 gets them, which
    // leaves record 0 with 5 - 2 = 3, and 3 + 5 covers the eight different places once each.
    records[1].hairsAtStyleCurves = true;
    EXPECT_EQ(hairCount(0), 3u);
    EXPECT_EQ(hairCount(1), 5u);
}

TEST(VirtualHairs, BlendTheirGuidesByNearnessAndStretchWithThem)
{
    // The virtual hair is 1 cm from a guide that runs 2 cm up, and 3 cm from one that runs 4 cm along X.
    const KyFacetMeshPtr surface = Meshes::polygons({{0, 0, 0}, {1, 0, 0}, {0, 0, 3}}, {{0, 1, 2}});
    const KyFacetMeshPtr guides = Meshes::polylines({{{1, 0, 0}, {1, 2, 0}}, {{0, 0, 3}, {1, 0, 3}, {4, 0, 3}}});
    std::vector<int> vertexToStyle{-1, 0, 1};
    // Vertex 0 has no guide, and the constructor writes its number into the list: 2, the first one
    // after the two guides.
    const VirtualHairs hairs(*surface, GuideCurves(*guides), vertexToStyle);
    EXPECT_THAT(vertexToStyle, testing::ElementsAre(2, 0, 1));
    // Weights go by inverse distance: 1 / 1 against 1 / 3 gives 0.75 and 0.25. The 2.5 cm make two
    // whole segments and a half one, hence four points. At 1.249 cm only 0.002 cm would remain
    // after two segments.
    ASSERT_EQ(hairs.pointCount(0, 1), 4) << "0.75 * 2 + 0.25 * 4 = 2.5 cm";
    EXPECT_EQ(hairs.pointCount(0, 1.249f), 3) << "a remainder below 0.01 cm makes no segment";

    // The vertices are scaled in place. The first pass multiplies by 1 and changes nothing, so the
    // second ends at twice the rest shape.
    for (const float stretch : {1.0f, 2.0f}) {
        for (int vertex = 0; vertex < guides->getNumVertices(); ++vertex)
            guides->editVertices()[vertex] *= stretch;
        // The scaling moves the guides' roots as well, but the hair is built from the root passed
        // in here, so only the guides' shape may show.
        const KyVec3 root(5, 5, 5);
        Imath::V3f points[4];
        hairs.shape(0, GuideCurves(*guides), 1, root, points, 4);
        // These are rest lengths along the hair. Each step follows the weighted mean of the
        // guides' unit directions, so the tip lies at the root plus (0.625, 1.875, 0), and at
        // twice that when stretched.
        const float arcs[] = {0, 1, 2, 2.5f};
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(KyVec3(points[k]).equals(root + KyVec3(0.25f, 0.75f, 0) * arcs[k] * stretch, 1e-5f)) << k;
    }
}
