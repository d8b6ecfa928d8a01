/*
 * Checks that bound roots keep their place when the mesh beneath them is subdivided or loses a
 * facet to a graft. A dense lattice of roots is remapped, and the point each root stands for is
 * computed on the old and the new mesh and compared. Small hand-made inputs cover ties on borders,
 * damaged input and UVs outside a quad.
 */
#include "hairfollow/RootRemap.h"

#include "hairfollow/RootPoint.h"
#include "hairfollow/UVLocationSearch.h"
#include "kycore/geometry/KyOpenSubDivCalc.h"
#include "support/Meshes.h"

using testing::ElementsAre;

namespace {

/// A skewed quad, a triangle and a hexagon, all level, with UVs proportional to position.
KyFacetMeshPtr mixedFaces()
{
    return Meshes::polygons(
        {{0, 0, 0}, {-1, 0, 9}, {10, 0, 10}, {8, 0, 1}, {4, 0, 16}, {15, 0, 11}, {19, 0, 7}, {18, 0, 1}, {13, 0, -2}},
        {{0, 1, 2, 3}, {3, 2, 5, 6, 7, 8}, {1, 4, 2}});
}

/// Roots all over every triangle, sides and corners included.
QVector<KyTriBaryPnt> rootLattice(const KyFacetMesh& mesh)
{
    // Weights run in elevenths, which makes 78 roots for each triangle. Where i + j equals steps
    // the third weight is zero up to rounding, so comparisons with zero need a tolerance.
    constexpr int steps = 11;
    QVector<KyTriBaryPnt> roots;
    for (int facet = 0; facet < mesh.getNumFacets(); ++facet) {
        for (int half = 0; half < mesh.getFacetsPtr()[facet].triangleCount(); ++half) {
            for (int i = 0; i <= steps; ++i) {
                for (int j = 0; i + j <= steps; ++j)
                    roots.append(KyTriBaryPnt::onFacet(facet, half, float(i) / steps, float(j) / steps));
            }
        }
    }
    return roots;
}

} // namespace

TEST(SubdivisionRemap, RootsKeepTheirPlaceOnEveryKindOfFace)
{
    const KyFacetMeshPtr base = mixedFaces();
    // Bilinear subdivision leaves the surface where it was, so a remapped root can be held against
    // its old position. A smoothing scheme would move the surface itself.
    base->setSubDAlgorithm(KyFacetMesh::Bilinear);
    const QVector<KyTriBaryPnt> roots = rootLattice(*base);
    for (int level = 1; level <= 3; ++level) {
        const KyFacetMeshPtr fine = base->makeCopy();
        fine->subdivide(level);
        const QVector<KyTriBaryPnt> remapped =
            remapHairsForSubdivision(roots, *base, level, fine->getOpenSubDivCalc()->getFirstLevelOffsets());
        for (int i = 0; i < roots.size(); ++i) {
            ASSERT_TRUE(isOnMesh(remapped[i], *fine));
            ASSERT_TRUE(rootPoint(*fine, remapped[i]).equals(rootPoint(*base, roots[i]), 1e-3f)) << level << ' ' << i;
            // The weights must lie inside the chosen cell, apart from rounding: the right position
            // could also be had by extrapolating from a wrong cell.
            ASSERT_GT(std::min({remapped[i].b0, remapped[i].b1, remapped[i].b2()}), -1e-3f) << level << ' ' << i;
        }
    }
}

TEST(SubdivisionRemap, BordersGoToTheFirstCellAndBadInputIsHarmless)
{
    const KyFacetMeshPtr base =
        Meshes::polygons({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 2, 3}, {0, 1, 2}});
    // A triangle number is twice the facet plus the half. Number 3 would be the second half of the
    // triangular facet and 4 would belong to a third facet. Neither exists, so both come back
    // unbound, like the default root.
    const QVector<KyTriBaryPnt> roots{{0, 0.25f, 0.25f}, {2, 0.5f, 0.3f}, {}, {3, 1, 0}, {4, 1, 0}};
    const auto unbound = IsRoot(-1, 1, 0);
    // The first root lies at x = 0.5, z = 0.75, on the border of cells 1 and 2. It goes to cell 1,
    // second half, as triangle 3. The second stays in the triangle's first cell, facet 4, hence
    // triangle 8.
    EXPECT_THAT(remapHairsForSubdivision(roots, *base, 1, {0, 4}),
                ElementsAre(IsRoot(3, 0, 0.5), IsRoot(8, 0.2, 0.2), unbound, unbound, unbound));
    // An offset list that does not cover each facet unbinds all roots, even those on the facet it
    // does cover.
    EXPECT_THAT(remapHairsForSubdivision(roots, *base, 1, {0}), testing::Each(unbound));

    base->editFacets()[0].m_uvwIdx[0] = 99;
    EXPECT_THAT(remapHairsForSubdivision(roots, *base, 1, {0, 4})[0], IsRoot(3, 0, 0.5)) << "reads as (0, 0)";
    // Without UVs a root cannot be located, so it falls to the first corner of its facet's first
    // cell. Offsets count level 1 cells: at level 2, offset 4 becomes facet 16, which is triangle
    // 32.
    base->setUVList(nullptr);
    EXPECT_THAT(remapHairsForSubdivision(roots, *base, 2, {0, 4}).mid(0, 2),
                ElementsAre(IsRoot(0, 1, 0), IsRoot(32, 1, 0)));
}

TEST(UVLocationSearch, PointOutsideAQuadGetsUnclampedWeightsOfTheNearerHalf)
{
    int half = 7;
    KyVec3 weights;
    EXPECT_EQ(locateUVInQuad({1, 1}, {}, half, weights), UVQuadMatch::Degenerate);
    // The marker 7 shows that a degenerate quad leaves the output arguments untouched.
    EXPECT_EQ(half, 7);
    EXPECT_EQ(locateUVInQuad({-1, 2}, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, half, weights), UVQuadMatch::Nearest);
    EXPECT_EQ(half, 1);
    // The second half has corners (0, 0), (4, 4) and (0, 4). The weights give x = -0.25 * 4 = -1
    // and y = -0.25 * 4 + 0.75 * 4 = 2, so a negative weight reproduces the outside point exactly.
    EXPECT_EQ(weights, KyVec3(0.5f, -0.25f, 0.75f));
}

TEST(GraftRemap, RootsOfADroppedFacetSurviveExactlyOnItsSeam)
{
    struct Case {
        KyFacetMeshPtr mesh;
        int dropped;
    };
    for (const auto& [mesh, dropped] :
         {Case{Meshes::gridSheet(3, 3, 3, 3), 4}, Case{Meshes::irregularSheet(3, 3, 3, 3), 8}}) {
        // Stands for the facets that precede this mesh in a welded one. A value other than 0 shows
        // that the offset is added after the map is applied.
        constexpr int offset = 5;
        QVector<int> map;
        for (int facet = 0; facet < mesh->getNumFacets(); ++facet)
            map.append(facet == dropped ? -1 : facet - (facet > dropped));
        const bool isQuad = mesh->getFacetsPtr()[dropped].isQuad();

        const QVector<KyTriBaryPnt> roots = rootLattice(*mesh);
        const QVector<KyTriBaryPnt> remapped = remapHairs(roots, *mesh, map, offset);
        for (int i = 0; i < roots.size(); ++i) {
            const KyTriBaryPnt& root = roots[i];
            // The side of a half that has no weight on its middle corner is the quad's diagonal, which is no seam.
            const bool onSeam = root.b0 < 1e-6f || ((!isQuad || root.half() == 1) && root.b1 < 1e-6f) ||
                                ((!isQuad || root.half() == 0) && root.b2() < 1e-6f);
            ASSERT_EQ(remapped[i].isBound(), root.facet() != dropped || onSeam) << i;
            if (!remapped[i].isBound())
                continue;
            // Takes the remapping back, offset first and then the map, so that the position can be
            // computed on the original mesh. A root from the seam ends up on a neighbour of the
            // dropped facet.
            const KyTriBaryPnt unwelded = KyTriBaryPnt::onFacet(map.indexOf(remapped[i].facet() - offset),
                                                                remapped[i].half(), remapped[i].b0, remapped[i].b1);
            ASSERT_TRUE(isOnMesh(unwelded, *mesh));
            ASSERT_TRUE(rootPoint(*mesh, unwelded).equals(rootPoint(*mesh, root), 1e-5f)) << i;
        }
    }
}
