/*
 * Checks how a hair finds the facet and the barycentric weights it is bound to. The search starts
 * from a line's first segment or from its root point alone, as the association says, and may be
 * limited to or kept from named groups. Small meshes with known answers pin down the rules, and
 * random lines against a ball compare the search with brute force.
 */
#include "hairfollow/RootSearch.h"

#include "hairfollow/RootPoint.h"
#include "kycore/geometry/KyMeshLocation.h"
#include "support/Meshes.h"

#include <random>

using testing::ElementsAre;

namespace {

constexpr int bySegment = 0;
constexpr int byPoint = 1;

const std::vector<KyVec3> squareCorners{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};

/// Three squares above each other, 1 apart, in the groups "Low", "Middle" and "High".
KyFacetMeshPtr storeys()
{
    KyFacetMeshPtr mesh = new KyFacetMesh;
    for (const char* group : {"Low", "Middle", "High"}) {
        mesh->activateMaterial(group);
        int corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = mesh->addVertex(squareCorners[k] + KyVec3(0, float(mesh->getNumFacets()), 0));
        mesh->addFacet(corners);
    }
    mesh->finishEdit();
    return mesh;
}

float distanceToSurface(const KyVec3& point, const KyFacetMesh& mesh)
{
    KyMeshLocation location;
    for (int index = 0; index < mesh.getNumFacets(); ++index) {
        const KyFacet& facet = mesh.getFacetsPtr()[index];
        for (int half = 0; half < facet.triangleCount(); ++half) {
            const auto corner = [&](int k) { return mesh.getVertex(facet.triangleVertex(half, k)); };
            // The same location is passed for each triangle, so it gathers the closest point over
            // the whole mesh.
            KyMeshLocation::findClosestPointOnTri(point, location, corner(0), corner(1), corner(2), {0, 1, 2});
        }
    }
    return std::sqrt(location.getDistanceSquared());
}

} // namespace

TEST(RootSearch, GivesHalfAndWeightsAndSnapsToCorners)
{
    const KyFacetMeshPtr square = Meshes::polygons(squareCorners, {{0, 1, 2, 3}});
    const KyFacetMeshPtr hair =
        Meshes::strands({{2, 0, 6}, {6, 0, 2}, {0.01f, 0, 9.98f}, {9.99f, 0, 0.02f}, {-3, 1, 5}}, {0, 5, 0}, 2);
    for (const int association : {bySegment, byPoint}) {
        // The third and fourth roots lie a hair's breadth from a corner and get its full weight.
        // IsRoot(1, 0, 0) leaves all of it to the third corner of the second half, (10, 0, 0). The
        // last root is outside, and its closest point is (0, 0, 5), midway along a side.
        EXPECT_THAT(findRootLocations(*hair, *square, {{}, {"Default"}, association}),
                    ElementsAre(IsRoot(0, 0.4, 0.4), IsRoot(1, 0.4, 0.2), IsRoot(0, 0, 1), IsRoot(1, 0, 0),
                                IsRoot(0, 0.5, 0.5)));
    }
    // With the last corner repeated, the second half has no area. It must not keep the root from
    // the first half.
    const KyFacetMeshPtr collapsedQuad = Meshes::polygons(squareCorners, {{0, 1, 2, 2}});
    EXPECT_THAT(findRootLocations(*hair, *collapsedQuad, {})[0], IsRoot(0, 0.4, 0.4));
}

TEST(RootSearch, AssociationAndGroupsChooseTheFacet)
{
    struct Case {
        float rootY;
        float secondY;
        RootSearchSettings settings;
        int facet;
    };
    // From 0.2 to 3 the segment meets Middle before High, and from 3 down to 0.2 it meets High
    // first. From 0.4 to 0.9 it crosses nothing, but its end is 0.1 from Middle while its root is
    // 0.4 from Low. If the group names leave no facet, as in the last two cases, the whole mesh is
    // searched.
    const Case cases[] = {{0.2f, 3, {{}, {}, bySegment}, 1},
                          {3, 0.2f, {{}, {}, bySegment}, 2},
                          {0.4f, 0.9f, {{}, {}, bySegment}, 1},
                          {0.2f, 3, {{}, {}, byPoint}, 0},
                          {0.2f, 3, {{"High"}, {}, byPoint}, 2},
                          {0.2f, 3, {{"High", "Middle", "Nope"}, {}, byPoint}, 1},
                          {0.2f, 3, {{"High", "Middle"}, {"Middle"}, byPoint}, 2},
                          {0.2f, 3, {{}, {"High", "Middle"}, bySegment}, 0},
                          {0.2f, 3, {{"Nope"}, {}, byPoint}, 0},
                          {0.2f, 3, {{"High"}, {"High"}, byPoint}, 0}};
    for (const Case& c : cases) {
        const KyFacetMeshPtr hair = Meshes::polylines({{{2, c.rootY, 6}, {2, c.secondY, 6}}});
        EXPECT_THAT(findRootLocations(*hair, *storeys(), c.settings), ElementsAre(IsRoot(2 * c.facet, 0.4, 0.4)))
            << "case " << &c - cases;
    }
}

TEST(RootSearch, ShortAndBrokenLinesDoNotBorrowPoints)
{
    // If the one-point line took (2, 5, 6) from a later line as its second point, a segment search
    // would meet Middle and give triangle 2. A second point that is not a number is ignored and
    // the root alone decides, while a root that is not a number cannot be bound.
    const KyFacetMeshPtr hair =
        Meshes::polylines({{{2, 0.2f, 6}}, {}, {{2, 5, 6}, {2, NAN, 6}}, {{NAN, 0, 0}, {2, 0, 6}}, {}});
    const auto unbound = IsRoot(-1, 1, 0);
    EXPECT_THAT(findRootLocations(*hair, *storeys(), {}),
                ElementsAre(IsRoot(0, 0.4, 0.4), unbound, IsRoot(4, 0.4, 0.4), unbound, unbound));
}

TEST(RootSearch, TreeMissesNoCloserFacetAndNoCrossing)
{
    constexpr float snapDistance = 0.04f;
    const KyFacetMeshPtr ball = Meshes::ball(10, {100, 160, 0}, 32);
    // The fixed seed repeats the same lines on each run, so a failing index can be looked up
    // again.
    std::mt19937 random(5);
    std::normal_distribution<float> normal;
    const auto around = [&](float radius) {
        // Normalizing three normally distributed values gives directions spread evenly over the
        // sphere.
        return KyVec3(100, 160, 0) + KyVec3{normal(random), normal(random), normal(random)}.normalized() * radius;
    };
    std::vector<std::vector<KyVec3>> lines(500);
    for (std::vector<KyVec3>& line : lines)
        line = {around(8), around(13)};
    const KyFacetMeshPtr hair = Meshes::polylines(lines);

    const QVector<KyTriBaryPnt> closest = findRootLocations(*hair, *ball, {{}, {}, byPoint});
    const QVector<KyTriBaryPnt> crossings = findRootLocations(*hair, *ball, {{}, {}, bySegment});
    for (int i = 0; i < closest.size(); ++i) {
        const KyVec3& root = lines[i][0];
        // Compares distances, not triangles, because neighbours that share a side or corner can be
        // equally close.
        ASSERT_NEAR((rootPoint(*ball, closest[i]) - root).length(), distanceToSurface(root, *ball), 1e-3) << i;
        const KyVec3 direction = (lines[i][1] - root).normalized();
        // The cross product with a unit direction gives the distance from the line. It is allowed
        // to reach the snap distance, because a crossing near a corner may be moved onto it.
        ASSERT_LT((rootPoint(*ball, crossings[i]) - root).cross(direction).length(), snapDistance) << i;
    }
}
