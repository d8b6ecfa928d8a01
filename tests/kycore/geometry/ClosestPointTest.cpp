/*
 * Checks an octree search against a plain scan of the vertices, and a triangle search against
 * results worked out by hand. Both searches keep the best hit so far in variables the caller
 * passes in and return true when they improve on it, so a repeated call has to return false.
 */
#include "kycore/geometry/KyMeshLocation.h"
#include "kycore/geometry/KySimpleOctree.h"
#include "support/Meshes.h"

#include <gtest/gtest.h>

TEST(SimpleOctree, AgreesWithASearchOfEveryVertexOnAFlatSheetWithDuplicates)
{
    const KyFacetMeshPtr mesh = Meshes::irregularSheet(12, 12, 12, 12);
    for (int copy = 0; copy < 50; ++copy)
        mesh->addVertex(mesh->getVertex(7));
    // Comparisons with NaN are false, so the scan below never picks this vertex, and the tree must
    // not either.
    mesh->addVertex(NAN, 0, 0);
    KySimpleOctree tree;
    tree.setupTree(mesh->getConstVerticesPtr());
    tree.addVertices(mesh->getNumVertices());

    const KyFacetMeshPtr queries = Meshes::gridSheet(28, 28, 14, 14, {0, 1, 0});
    for (const KyVec3& query : queries->getVertices()) {
        int expected = 0;
        for (int vertex = 0; vertex < mesh->getNumVertices(); ++vertex) {
            // The strict comparison keeps the lowest index among equal distances, so the tree must
            // prefer vertex 7 to its fifty copies.
            if ((mesh->getVertex(vertex) - query).length2() < (mesh->getVertex(expected) - query).length2())
                expected = vertex;
        }
        float distance = 1e38f;
        int index = -1;
        ASSERT_TRUE(tree.findClosestVertex(query, distance, index));
        EXPECT_EQ(index, expected);
        EXPECT_FLOAT_EQ(distance, (mesh->getVertex(expected) - query).length());
        EXPECT_FALSE(tree.findClosestVertex(query, distance, index));
    }
}

TEST(MeshLocation, FindsTheClosestPointOfFaceSideOrCorner)
{
    struct Case {
        KyVec3 third;
        KyVec3 point;
        KyVec3 factors;
        float distanceSquared;
    };
    // The point (3, 3, 0) lies beyond the side x + y = 4; its nearest point is (2, 2, 0), halfway
    // along, at 1 + 1 = 2. The last triangle is flattened to a line, and its point drops onto the
    // first side at x = 1.
    const Case cases[] = {{{0, 4, 0}, {1, 2, 3}, {0.25f, 0.25f, 0.5f}, 9},
                          {{0, 4, 0}, {3, 3, 0}, {0, 0.5f, 0.5f}, 2},
                          {{0, 4, 0}, {-1, 1, 0}, {0.75f, 0, 0.25f}, 1},
                          {{0, 4, 0}, {6, -1, 0}, {0, 1, 0}, 5},
                          {{8, 0, 0}, {1, 2, 0}, {0.75f, 0.25f, 0}, 4}};
    for (const Case& c : cases) {
        KyMeshLocation location;
        const auto search = [&] {
            return KyMeshLocation::findClosestPointOnTri(c.point, location, {0, 0, 0}, {4, 0, 0}, c.third, {5, 6, 7});
        };
        ASSERT_TRUE(search());
        EXPECT_EQ(KyVec3(location.getFactor(0), location.getFactor(1), location.getFactor(2)), c.factors);
        EXPECT_FLOAT_EQ(location.getDistanceSquared(), c.distanceSquared);
        EXPECT_FALSE(search());
    }
}
