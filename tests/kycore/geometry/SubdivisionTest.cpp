/*
 * Subdivides copies of small base meshes and checks where the new facets and points end up.
 * Positions are worked out by hand, and facet counts show whether cached tables were renewed after
 * the base changed.
 */
#include "kycore/geometry/KyOpenSubDivCalc.h"
#include "support/Meshes.h"

#include <gtest/gtest.h>

namespace {

// Compares corners in order, so a facet that starts at another corner fails too. It reads four
// corners and thus expects quads.
void expectCorners(const KyFacetMesh& mesh, int facet, const std::vector<KyVec3>& expected)
{
    for (int corner = 0; corner < 4; ++corner) {
        const KyVec3 actual = mesh.getVertex(mesh.getFacetsPtr()[facet].m_vertIdx[corner]);
        EXPECT_TRUE(actual.equals(expected[corner], 1e-5f)) << facet << ", corner " << corner << ": " << actual;
    }
}

KyFacetMeshPtr subdivided(const KyFacetMesh& base, int level)
{
    KyFacetMeshPtr mesh = base.makeCopy();
    mesh->subdivide(level);
    return mesh;
}

} // namespace

TEST(Subdivision, ChildrenComeInTheDocumentedOrder)
{
    const KyFacetMeshPtr base =
        Meshes::polygons({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {8, 0, 4}, {9, 0, 2}, {10, 0, 0}, {0, 0, 10}},
                         {{3, 2, 4, 5, 6}, {0, 1, 2, 3}, {1, 7, 2}});
    base->setSubDAlgorithm(KyFacetMesh::Bilinear);

    const KyFacetMeshPtr once = subdivided(*base, 1);
    // There is one offset per base facet. The pentagon's three fan facets share offset 0; its 5
    // children put the quad at 5, whose 4 put the triangle at 9.
    EXPECT_EQ(once->getOpenSubDivCalc()->getFirstLevelOffsets(), (QVector<int>{0, 0, 0, 5, 9}));
    ASSERT_EQ(once->getNumFacets(), 12);
    // Child k belongs to corner k. In a pentagon or triangle that corner comes first, then the
    // middle of the next edge, the centre and the middle of the previous edge.
    expectCorners(*once, 1, {{4, 0, 4}, {6, 0, 4}, {7, 0, 2}, {4, 0, 2}});
    // Children of a quad keep their base corner in its own slot instead: corner 1, (0, 0, 4), is
    // in slot 1.
    expectCorners(*once, 6, {{0, 0, 2}, {0, 0, 4}, {2, 0, 4}, {2, 0, 2}});
    expectCorners(*once, 10, {{0, 0, 10}, {2, 0, 7}, {4.0f / 3, 0, 6}, {0, 0, 7}});

    const KyFacetMeshPtr twice = subdivided(*base, 2);
    EXPECT_EQ(twice->getCurrentSubDivisionLevel(), 2);
    // Facet f has children 4f to 4f + 3 at the next level, so this is child 3 of facet 6.
    expectCorners(*twice, 4 * 6 + 3, {{1, 0, 2}, {1, 0, 3}, {2, 0, 3}, {2, 0, 2}});
    const KyVec2 uv = twice->getUVs()->getPnt2Value(twice->getFacetsPtr()[4 * 6 + 3].m_uvwIdx[1]);
    EXPECT_TRUE(uv.equals({0.1f, 0.3f}, 1e-6f));
}

TEST(Subdivision, CubeCornersMoveToFiveNinthsAndLinesStay)
{
    const KyFacetMeshPtr base = Meshes::box({2, 2, 2}, {}, 1, "Skin");
    const int root = base->addVertex(0, 5, 0);
    base->addPolylineRootSegment(root, base->addVertex(0, 6, 0), 3, 3);
    base->finishEdit();

    const KyFacetMeshPtr mesh = subdivided(*base, 1);
    // A corner with three faces moves to (F + 2E) / 3. With face centres averaging 1/3 and edge
    // middles 2/3 of the corner, that is (1/3 + 4/3) / 3 = 5/9.
    for (int corner = 0; corner < 8; ++corner)
        EXPECT_TRUE(mesh->getVertex(corner).equals(base->getVertex(corner) * 5.0f / 9.0f, 1e-6f));
    EXPECT_EQ(mesh->findMaterialGroup("Skin")->count(), 24);
    EXPECT_EQ(mesh->getVertex(mesh->getPolylineVertexIndices(0)[1]), KyVec3(0, 6, 0));
    EXPECT_EQ(mesh->getUVs()->getPnt2Value(mesh->getConstPolylineUVIndices()[0]), KyVec2(1, 1));
}

TEST(Subdivision, TablesAreSharedUntilTopologyOrAlgorithmChanges)
{
    const KyFacetMeshPtr base = Meshes::irregularSheet(2, 2, 2, 2);
    base->setUVList(nullptr);
    const KyFacetMeshPtr first = subdivided(*base, 2);
    base->translate({0, 3, 0});
    const KyFacetMeshPtr second = subdivided(*base, 2);
    EXPECT_TRUE(second->sharesTopologyWith(*first));
    EXPECT_NEAR(second->getVertex(second->getNumVertices() - 1).y, 3, 1e-5);

    base->setSubDAlgorithm(KyFacetMesh::Loop);
    EXPECT_EQ(subdivided(*base, 2)->getNumFacets(), 8 * 16);
    const int removed = 0;
    base->removeFacetList(1, &removed, nullptr);
    // Tables kept from before the removal would still give 8 * 16 facets.
    EXPECT_EQ(subdivided(*base, 2)->getNumFacets(), 7 * 16);
}
