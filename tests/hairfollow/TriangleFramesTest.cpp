/*
 * Checks that applyTriTransforms carries hair along with the triangle its root is bound to. The
 * first test takes strands from a rest sheet to a rigidly moved copy and back, where a single
 * known motion predicts the place of each vertex. The second passes roots or triangles that give
 * no usable frame and expects the hair to stay where it is.
 */
#include "hairfollow/TriangleFrames.h"

#include "kycore/math/KyQuat.h"
#include "support/Meshes.h"

#include <gtest/gtest.h>

TEST(TriangleFrames, RigidMotionCarriesEveryVertexOnceAndTheInverseUndoesIt)
{
    const KyFacetMeshPtr rest = Meshes::irregularSheet(10, 10, 20, 20);
    const KyMatrix3 motion =
        KyMatrix3::rotation(KyQuat(KyVec3(1, 2, 3).normalized(), 2)) * KyMatrix3::translation({4, 5, 6});
    const KyFacetMeshPtr current = rest->makeCopy();
    current->transform(motion);

    const KyFacetMeshPtr original = Meshes::strands(rest->getVertices(), {1, 5, 0}, 3);
    // This extra line visits vertex 0 twice and borrows its vertices from the strands. If vertices
    // were moved once per visit, these would get the motion repeatedly and miss the check below.
    const int borrowed[] = {0, 1, 0, 4};
    original->addPolyline(4, borrowed);
    QVector<KyTriBaryPnt> roots;
    for (int line = 0; line < original->getNumPolylines(); ++line)
        roots.append(KyTriBaryPnt::onFacet(line, 0, 0.2f, 0.3f));

    const KyFacetMeshPtr hair = original->makeCopy();
    applyTriTransforms(roots, {*rest, *current, KyMatrix3()}, *hair, false);
    for (int vertex = 0; vertex < hair->getNumVertices(); ++vertex)
        ASSERT_TRUE(hair->getVertex(vertex).equals(motion.multVec(original->getVertex(vertex)), 1e-3f)) << vertex;
    // The inverse starts from the hair that the call above has moved, so the two calls can't be
    // swapped.
    applyTriTransforms(roots, {*rest, *current, KyMatrix3()}, *hair, true);
    for (int vertex = 0; vertex < hair->getNumVertices(); ++vertex)
        ASSERT_TRUE(hair->getVertex(vertex).equals(original->getVertex(vertex), 1e-4f)) << vertex;
}

TEST(TriangleFrames, HairWithoutASoundTriangleStays)
{
    struct Case {
        const char* name;
        QVector<KyTriBaryPnt> roots;
        KyVec3 thirdCorner;
    };
    const KyTriBaryPnt bound{0, 0.3f, 0.3f};
    // The first four cases use a sound third corner that differs from the other triangle's, so a
    // wrongly accepted root would move the hair. In the collinear case the third corner is three
    // times the second, but float rounding may leave a cross product that isn't exactly 0.
    const Case cases[] = {{"unbound", {{}}, {9, 9, 9}},
                          {"no root", {}, {9, 9, 9}},
                          {"no such facet", {{2, 1, 0}}, {9, 9, 9}},
                          {"no such half", {{1, 1, 0}}, {9, 9, 9}},
                          {"corners coincide", {bound}, {0, 0, 0}},
                          {"collinear", {bound}, {0.3f, 0.6f, 2.1f}},
                          {"not a number", {bound}, {NAN, 0, 0}},
                          {"infinite", {bound}, {INFINITY, 0, 0}}};
    const auto triangle = [](const KyVec3& third) {
        return Meshes::polygons({{0, 0, 0}, {0.1f, 0.2f, 0.7f}, third}, {{0, 1, 2}});
    };
    for (const Case& c : cases) {
        const KyFacetMeshPtr sound = triangle({1, 0, 0});
        const KyFacetMeshPtr other = triangle(c.thirdCorner);
        const KyFacetMeshPtr hair = Meshes::strands({{1, 2, 3}}, {0, 1, 0}, 2);
        // The same hair goes through both calls, with the case's triangle first as the current one
        // and then as the rest one.
        applyTriTransforms(c.roots, {*sound, *other, KyMatrix3()}, *hair, false);
        EXPECT_EQ(hair->getVertex(1), KyVec3(1, 3, 3)) << c.name;
        applyTriTransforms(c.roots, {*other, *sound, KyMatrix3()}, *hair, false);
        EXPECT_EQ(hair->getVertex(1), KyVec3(1, 3, 3)) << c.name;
    }
}
