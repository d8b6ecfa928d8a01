/*
 * These tests grow hair on a flat square of two triangles with a guide at each corner and compare
 * the strands with reference roots, closed formulas or a second build. A typical test makes a
 * SquareHair, calls useBaseDensity() to give it a density map, changes parameters or guides, and
 * then calls build(), or distribute() when it needs just the roots. Strands lie in triangle order,
 * 100 per triangle at the base density, so one strand index means the same hair in two builds with
 * the same root settings. That lets most effects be checked strand by strand against an unstyled
 * square.
 */
#include "BuilderFixture.h"

#include <gmock/gmock.h>

namespace {

// For positions that pass through float arithmetic. Where two builds must agree exactly, the tests
// use EXPECT_EQ or sameBits instead.
constexpr float tolerance = 1e-3f;

// Strands share one flat vertex array, and vertexOffsets holds the index at which each begins. The
// strand must exist; there is no range check here.
V3f root(const HBCurveSet& hair, std::size_t strand)
{
    return hair.vertices[hair.vertexOffsets[strand]];
}

// k counts from the root, which is 0. A k of vertexCount(strand) or more would silently read a
// vertex of the next strand, so callers check the count first or rely on a known one.
V3f point(const HBCurveSet& hair, std::size_t strand, std::uint32_t k)
{
    return hair.vertices[hair.vertexOffsets[strand] + k];
}

// Sums the segments along the strand, which for bent hair is more than the distance from root to
// tip. The loop starts at 1, so a strand of a single vertex has length 0.
float length(const HBCurveSet& hair, std::size_t strand)
{
    float total = 0;
    for (std::uint32_t k = 1; k < hair.vertexCount(strand); ++k)
        total += (point(hair, strand, k) - point(hair, strand, k - 1)).length();
    return total;
}

} // namespace

TEST(Roots, WithoutADensityMapOnlyTheGuidesGrow)
{
    SquareHair square;
    // A density alone grows nothing: without a map to go with it, the root set stays empty and no
    // strand follows.
    square.parameters.hairsDensity = 5;
    square.build();
    EXPECT_EQ(square.roots().count(), 0u);
    EXPECT_EQ(square.hair().strandCount(), 0u);
}

TEST(Roots, DensityMapScattersReproduciblePlaces)
{
    SquareHair square;
    square.useBaseDensity();
    square.build();
    const HBCurveSet& hair = square.hair();
    // Each triangle of area 50 at density 2 gets exactly 100 roots, and a white map keeps them all.
    ASSERT_EQ(hair.strandCount(), 200u);
    // Joined in triangle order, because the comparison below is by index: strands 0 to 99 belong
    // to the first triangle and 100 to 199 to the second.
    std::vector<V3f> expected = referenceRoots(0, HB::seedOffset, 100);
    const std::vector<V3f> second = referenceRoots(1, HB::seedOffset, 100);
    expected.insert(expected.end(), second.begin(), second.end());
    for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
        EXPECT_NEAR((root(hair, strand) - expected[strand]).length(), 0, tolerance) << strand;
        ASSERT_EQ(hair.vertexCount(strand), 5u);
        // The guides stand upright and are 4 long, so vertex 4, the tip, lies straight above the
        // root at height 4.
        EXPECT_NEAR(horizontalDistance(point(hair, strand, 4), root(hair, strand)), 0, tolerance);
        EXPECT_NEAR(point(hair, strand, 4).y, 4, tolerance);
    }

    SquareHair seeded;
    seeded.useBaseDensity();
    // The hair seed is added to seedOffset, so seed 1 has to give the places that the reference
    // draws from seedOffset + 1.
    seeded.parameters.hairSeed = 1;
    seeded.build();
    ASSERT_EQ(seeded.hair().strandCount(), 200u);
    EXPECT_NEAR((root(seeded.hair(), 0) - referenceRoots(0, HB::seedOffset + 1, 1)[0]).length(), 0, tolerance);
    // Strand 100 is the first one of the second triangle, which draws its own sequence from the
    // same seed.
    EXPECT_NEAR((root(seeded.hair(), 100) - referenceRoots(1, HB::seedOffset + 1, 1)[0]).length(), 0, tolerance);
}

TEST(Roots, CornerFlagsAddRootsAtTheGuides)
{
    SquareHair square;
    square.useBaseDensity();
    // Triangles (0, 1, 2) and (0, 2, 3): the second adds only its last corner.
    const std::uint8_t allCorners[] = {7, 4};
    // There is one byte of flags per triangle, and bit c stands for its corner c: 7 = 1 + 2 + 4
    // flags all three, 4 just the third. The corners 0 and 2, which both triangles share, are
    // flagged in the first alone, so each guide gets one root.
    square.parameters.distributeRoots("density", 2, HB::seedOffset, allCorners, false, *square.parameters.rootSets[0]);
    // 100 random roots a triangle besides its flagged corners, which come first.
    ASSERT_EQ(square.roots().count(), 200u + 3 + 1);
    const std::vector<V3f>& at = square.roots().positions;
    // Compared without tolerance, since a corner root takes the exact position of its vertex.
    EXPECT_EQ(std::vector<V3f>(at.begin(), at.begin() + 3),
              std::vector<V3f>({V3f(0, 0, 0), V3f(0, 0, 10), V3f(10, 0, 10)}));
    // The first triangle fills the indices 0 to 102 with 3 corners and 100 random roots, so 103 is
    // the flagged corner of the second, vertex 3.
    EXPECT_EQ(at[103], V3f(10, 0, 0));
}

TEST(Roots, DensityMapThinsTheRoots)
{
    struct Case {
        const char* name;
        // Describes the white area in texels, where describes the same area on the surface. The
        // two have to agree, because the first paints the map and the second picks the roots
        // expected to remain.
        std::function<bool(std::uint32_t x, std::uint32_t y)> white;
        std::function<bool(const V3f&)> where; ///< Where the white texels are: u = 0.5 at x = 5, v = 0.5 at z = 5.
    };
    const Case cases[] = {
        {"left half", [](auto x, auto) { return x < HB::mapSize / 2; }, [](const V3f& p) { return p.x < 5; }},
        {"lower rows", [](auto, auto y) { return y >= HB::mapSize / 2; }, [](const V3f& p) { return p.z > 5; }},
        {"black", [](auto, auto) { return false; }, [](const V3f&) { return false; }},
    };
    // The reference for the three cases below: the root set before any thinning.
    SquareHair white;
    white.useBaseDensity();
    white.distribute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquareHair square;
        square.useBaseDensity();
        HBMapImage& image = *square.parameters.maps["density"][0];
        for (std::uint32_t y = 0; y < image.size; ++y) {
            // Writes the three colour bytes of a four-byte pixel and leaves its alpha as it was.
            for (std::uint32_t x = 0; x < image.size; ++x)
                std::memset(&image.pixels[4 * (y * image.size + x)], c.white(x, y) ? 255 : 0, 3);
        }
        // The face mask is derived from the pixels, which were just changed directly. It has to be
        // marked dirty and updated before the roots are distributed, or they would be thinned by a
        // mask of the old white image.
        image.faceMaskDirty = true;
        image.updateFaceMask(square.parameters.findTexelMap(0), *square.parameters.meshes[0]);
        square.distribute();
        // A root keeps its place and draws, so exactly the roots of the white map that sit on white texels remain.
        const auto& all = white.roots().positions;
        // The count and the loop below work together: as many roots as expected, each on a white
        // texel and each found in the reference. For the black map the expected count is 0 and the
        // loop does not run.
        EXPECT_EQ(square.roots().count(), std::size_t(std::count_if(all.begin(), all.end(), c.where)));
        for (const V3f& position : square.roots().positions) {
            EXPECT_TRUE(c.where(position)) << position;
            // An exact comparison, as thinning must not shift the draws of the roots that stay.
            EXPECT_NE(std::find(white.roots().positions.begin(), white.roots().positions.end(), position),
                      white.roots().positions.end());
        }
    }

    SquareHair grey;
    grey.useBaseDensity();
    // Takes the place of the white map under the same key.
    grey.addMap("density", 128);
    grey.distribute();
    // A root survives red 128 when its third draw q gives 128 > 255 q.
    EXPECT_EQ(grey.roots().count(),
              referenceRoots(0, HB::seedOffset, 100, 128).size() + referenceRoots(1, HB::seedOffset, 100, 128).size());
}

TEST(Style, SegmentLengthAndCutsShapeTheHair)
{
    struct Case {
        float segment;
        float reduce;
        // The expected rise of each segment from root to tip; a strand has one vertex more than it
        // has steps.
        std::vector<float> steps;
    };
    // The guides are 4 long. Segments of 1.5 leave a shorter last one, 1.5 + 1.5 + 1. A cut of 1.5
    // leaves 2.5 = 1 + 1 + 0.5. A cut of 10 would leave less than nothing, so the length stops at
    // minimumLength and the strand keeps a single segment.
    const Case cases[] = {
        {1.5f, 0, {1.5f, 1.5f, 1}},
        {1, 1.5f, {1, 1, 0.5f}},
        {1, 10, {HB::minimumLength}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segment << " " << c.reduce);
        SquareHair square;
        square.useBaseDensity();
        square.parameters.interpolationSegmentLength = c.segment;
        square.parameters.reduceLengthAmount = c.reduce;
        square.build();
        const HBCurveSet& hair = square.hair();
        ASSERT_EQ(hair.strandCount(), 200u);
        for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
            // Has to stop the test on a mismatch, because the loop below reads as many vertices as
            // there are steps.
            ASSERT_EQ(hair.vertexCount(strand), c.steps.size() + 1);
            for (std::uint32_t k = 1; k <= c.steps.size(); ++k)
                EXPECT_NEAR(point(hair, strand, k).y - point(hair, strand, k - 1).y, c.steps[k - 1], tolerance);
        }
    }
}

TEST(Style, LowestLegalSegmentLengthKeepsTheHair)
{
    SquareHair square;
    square.useBaseDensity();
    square.parameters.interpolationSegmentLength = 0.01f;
    square.build();
    ASSERT_EQ(square.hair().strandCount(), 200u);
    // A strand of 4 in segments of 0.01 has 400 segments and so 401 vertices. As 0.01f is slightly
    // less than 0.01, 400 of them fall short of 4 by a rounding error, which must not add a sliver
    // of a segment at the tip.
    EXPECT_EQ(square.hair().vertexCount(0), 401u);
}

TEST(Style, RandomLengthCutsWithItsOwnSeed)
{
    SquareHair square;
    square.useBaseDensity();
    // Cuts a random amount between 0 and 1 from the length of 4, which gives the limits 3 and 4
    // below.
    square.parameters.randomLengthAmount = 1;
    square.build();
    double sum = 0;
    for (std::size_t strand = 0; strand < square.hair().strandCount(); ++strand) {
        const float l = length(square.hair(), strand);
        EXPECT_GE(l, 3 - tolerance);
        EXPECT_LE(l, 4 + tolerance);
        sum += l;
    }
    // For an even spread over a range of 1, the mean of 200 lengths has a standard deviation of
    // about 0.29 / sqrt(200) = 0.02, so 0.1 leaves ample room while still catching a lopsided
    // draw.
    EXPECT_NEAR(sum / 200, 3.5, 0.1);

    SquareHair reseeded;
    reseeded.useBaseDensity();
    reseeded.parameters.randomLengthAmount = 1;
    reseeded.parameters.randomLengthSeed = 7;
    reseeded.build();
    // The length has a seed of its own, so changing it must leave the roots exactly where they
    // were. This also makes strand 0 the same hair in both squares for the next check.
    EXPECT_EQ(reseeded.roots().positions, square.roots().positions);
    EXPECT_NE(length(reseeded.hair(), 0), length(square.hair(), 0));
}

TEST(Style, UnequalGuidesBlendTheirLengthsInBothModes)
{
    for (const int mode : {HB::LatticeLinear, HB::LatticeSmooth}) {
        SCOPED_TRACE(mode);
        SquareHair square;
        square.useBaseDensity();
        square.parameters.interpolationMode = mode;
        // Guide 0 is 2 long and the other three remain 4 long.
        square.setGuide(0, {V3f(0, 0, 0), V3f(0, 1, 0), V3f(0, 2, 0)});
        square.build();
        const HBCurveSet& hair = square.hair();
        ASSERT_EQ(hair.strandCount(), 200u);
        for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
            const V3f r = root(hair, strand);
            // The strands differ in length and may differ in vertex count, so the tip is found
            // through the count and not at a fixed index.
            const V3f tip = point(hair, strand, hair.vertexCount(strand) - 1);
            // The weight of corner 0 is w0 = 1 - max(x, z) / 10 in both triangles, and the blended
            // length is 2 w0 + 4 (1 - w0). For a root at (3, 0, 6), w0 is 0.4 and the length 0.8 +
            // 2.4 = 3.2, which is 2 + 0.2 x 6.
            EXPECT_NEAR(tip.y - r.y, 2 + 0.2f * std::max(r.x, r.z), 0.011f) << r;
            EXPECT_NEAR(horizontalDistance(tip, r), 0, tolerance);
        }
    }
}

// A guide of a single point has no direction of its own: the hair near it grows along the other guides, shortened
// by the blend of its zero length, and nothing in it turns to NaN.
TEST(Style, GuideOfOnePointLendsNoDirection)
{
    for (const int mode : {HB::LatticeLinear, HB::LatticeSmooth}) {
        SCOPED_TRACE(mode);
        SquareHair square;
        square.useBaseDensity();
        square.parameters.interpolationMode = mode;
        square.setGuide(0, {V3f(0, 0, 0)});
        square.build();
        const HBCurveSet& hair = square.hair();
        ASSERT_EQ(hair.strandCount(), 200u);
        for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
            const V3f r = root(hair, strand);
            const V3f tip = point(hair, strand, hair.vertexCount(strand) - 1);
            // Looks at every vertex and not just the tip, because a direction made from a guide
            // without length could spoil a point anywhere along the strand.
            for (std::uint32_t k = 0; k < hair.vertexCount(strand); ++k) {
                const V3f p = point(hair, strand, k);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << r;
            }
            EXPECT_NEAR(horizontalDistance(tip, r), 0, tolerance) << r;
            EXPECT_LE(tip.y - r.y, 4 + tolerance) << r;
        }
        // The other guides are 4 long, and the weight of the short one falls off linearly from its corner.
        std::size_t nearest = 0, farthest = 0;
        // Finds the roots closest to and farthest from the origin, where the one-point guide sits.
        // Strand 0 is the starting value for both, so the search begins at 1.
        for (std::size_t strand = 1; strand < hair.strandCount(); ++strand) {
            if (root(hair, strand).length() < root(hair, nearest).length())
                nearest = strand;
            if (root(hair, strand).length() > root(hair, farthest).length())
                farthest = strand;
        }
        // The blended length is 4 (1 - w0) = 0.4 x max(x, z), so it stays below 1 while both
        // coordinates are under 2.5 and exceeds 3 once one of them passes 7.5.
        EXPECT_LT(length(hair, nearest), 1) << root(hair, nearest);
        EXPECT_GT(length(hair, farthest), 3) << root(hair, farthest);
    }
}

// Past the tip of a shorter guide a hair keeps the guide's last direction, however short its last segment: here a
// sideways one of 0.0005 at the top of the guide at corner 0, which is a corner of every hair's triangle. In linear
// mode each later step is h x (w0 x X + (1 - w0) x Y), so its X and Y add up to the step length h, 1 but for the
// last.
TEST(Style, PastAGuidesTipTheHairKeepsItsLastDirection)
{
    constexpr float guideHeight = 4, sideways = 0.0005f;
    // The other guides have to be longer than the 4.0005 of guide 0. Otherwise no hair would run
    // past its tip and the branch for that part would go untested.
    SquareHair square(0, 9);
    square.useBaseDensity();
    square.parameters.interpolationMode = HB::LatticeLinear;
    square.parameters.interpolationSegmentLength = 1;
    square.setGuide(0, {V3f(0, 0, 0), V3f(0, 1, 0), V3f(0, 2, 0), V3f(0, 3, 0), V3f(0, guideHeight, 0),
                        V3f(sideways, guideHeight, 0)});
    square.build();
    const HBCurveSet& hair = square.hair();
    ASSERT_EQ(hair.strandCount(), 200u);
    std::size_t leaning = 0;
    for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
        SCOPED_TRACE(strand);
        const std::uint32_t count = hair.vertexCount(strand);
        // Adds up x + y of the steps, which is the distance travelled along the guides and not the
        // length of the hair itself. With w0 = 0.5 a step of 1 becomes (0.5, 0.5): its sum is 1,
        // its length just 0.71.
        float arc = 0;
        for (std::uint32_t k = 1; k < count; ++k) {
            const V3f step = point(hair, strand, k) - point(hair, strand, k - 1);
            arc += step.x + step.y;
            EXPECT_NEAR(step.z, 0, 1e-5f);
            // The last step is left out, as it takes whatever length remains and may be shorter
            // than a full segment.
            if (k + 1 < count) {
                EXPECT_NEAR(step.x + step.y, square.parameters.interpolationSegmentLength, 1e-5f);
            }
            // The steps are 1 long, so the fourth ends at 4, still within guide 0, and must go
            // straight up. The fifth ends at 5, beyond that guide's tip, and has to carry a share
            // of its sideways direction.
            if (arc <= guideHeight + sideways) {
                EXPECT_NEAR(step.x, 0, 1e-5f);
            } else {
                EXPECT_GT(step.x, 0);
            }
        }
        // Counts hairs whose tip has moved sideways by more than 0.1. The check after the loop
        // thus shows that over half of the strands really do run past the short guide.
        leaning += point(hair, strand, hair.vertexCount(strand) - 1).x - root(hair, strand).x > 0.1f;
    }
    EXPECT_GT(leaning, 100u);
}

TEST(Clumping, WithoutACentreMapNothingMoves)
{
    SquareHair plain;
    plain.useBaseDensity();
    plain.build();
    SquareHair square;
    square.useBaseDensity();
    // Full clumpiness and a density for the centres, but no centre map: as with the hair itself,
    // the density alone gives no centres, and the hair must match plain hair bit for bit.
    square.parameters.clumpiness1 = 1;
    square.parameters.clumping1CurvesDensity = 0.02f;
    square.build();
    EXPECT_TRUE(sameBits(square.hair(), plain.hair()));
}

TEST(Clumping, TipsGatherOverTheNearerCentre)
{
    SquareHair square;
    square.useBaseDensity();
    square.parameters.clumpiness1 = 1;
    square.parameters.clumping1CurvesDensity = 0.02f;
    square.addMap("centres", 255);
    square.parameters.clumping1CurvesDensityMap = "centres";
    square.build();
    const std::vector<V3f>& centres = square.builder.clumpRoots1.positions;
    // Density 0.02 on triangles of area 50 gives one centre each, drawn with the clump seed 0 alone.
    ASSERT_EQ(centres.size(), 2u);
    // The hair adds seedOffset to its seed, the clump centres do not, so the reference is drawn
    // from seed 0 here.
    const V3f firstCentre = referenceRoots(0, 0, 1)[0], secondCentre = referenceRoots(1, 0, 1)[0];
    EXPECT_NEAR((centres[0] - firstCentre).length(), 0, tolerance);
    EXPECT_NEAR((centres[1] - secondCentre).length(), 0, tolerance);

    SquareHair plain;
    plain.useBaseDensity();
    // Distributing is enough, since just the roots of the plain hair are compared.
    plain.distribute();
    const HBCurveSet& hair = square.hair();
    std::size_t nearFirst = 0, expectedNearFirst = 0;
    for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
        const V3f r = root(hair, strand);
        // Clumping gathers the tips and must leave the root exactly in place.
        EXPECT_EQ(r, plain.roots().positions[strand]);
        // Uses the builder's own centres, whereas expectedNearFirst is counted with the reference
        // ones. Equal counts show that both split the hair in the same way.
        const bool first = horizontalDistance(r, centres[0]) < horizontalDistance(r, centres[1]);
        nearFirst += first;
        expectedNearFirst += horizontalDistance(r, firstCentre) < horizontalDistance(r, secondCentre);
        const V3f centre = first ? centres[0] : centres[1];
        for (std::uint32_t k = 0; k < 5; ++k) {
            // With clumpiness 1, vertex k goes k / 4 of the way to the centre, measured on the
            // surface. A root at x = 2 with its centre at x = 6 gives the vertices x = 2, 3, 4, 5
            // and 6.
            const V3f expected = r + (centre - r) * (float(k) / 4);
            EXPECT_NEAR(point(hair, strand, k).x, expected.x, tolerance);
            EXPECT_NEAR(point(hair, strand, k).z, expected.z, tolerance);
        }
        // The tip lands on the end of the centre's B-spline, whose last span has the points at heights 2, 3, 4 and 4
        // again: at t = 1 that is (3 + 4 x 4 + 4) / 6.
        EXPECT_NEAR(point(hair, strand, 4).y, (3 + 4 * 4 + 4) / 6.0f, tolerance);
    }
    EXPECT_EQ(nearFirst, expectedNearFirst);
    // Both centres need some hair, or the test would also pass if a single centre drew everything
    // to it.
    EXPECT_GT(nearFirst, 0u);
    EXPECT_LT(nearFirst, hair.strandCount());
}

TEST(Clumping, FineLevelFollowsTheCoarseOneAndStaysFinite)
{
    SquareHair square;
    square.useBaseDensity();
    square.parameters.clumpiness1 = 0.7f;
    square.parameters.clumping1CurvesDensity = 0.02f;
    square.parameters.clumpiness2 = 0.5f;
    // A density of 0.2 on an area of 50 gives 10 fine centres per triangle, against one coarse
    // centre at 0.02.
    square.parameters.clumping2CurvesDensity = 0.2f;
    square.addMap("centres", 255);
    square.parameters.clumping1CurvesDensityMap = square.parameters.clumping2CurvesDensityMap = "centres";
    square.build();
    // The links between the two levels lie in one flat array with candidateCount entries for each
    // fine centre.
    EXPECT_EQ(square.builder.levelAssociations.size(),
              ClumpCurveMod::candidateCount * square.builder.clumpRoots2.count());
    EXPECT_GT(square.builder.clumpRoots2.count(), 10u);
    // Repeats the coarse level with the same values, so any difference in the hair comes from the
    // fine level alone.
    SquareHair coarseOnly;
    coarseOnly.useBaseDensity();
    coarseOnly.parameters.clumpiness1 = 0.7f;
    coarseOnly.parameters.clumping1CurvesDensity = 0.02f;
    coarseOnly.addMap("centres", 255);
    coarseOnly.parameters.clumping1CurvesDensityMap = "centres";
    coarseOnly.build();
    EXPECT_FALSE(sameBits(square.hair(), coarseOnly.hair()));
    for (const V3f& v : square.hair().vertices)
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST(Frizz, MovesAcrossTheStrandByTheTipAmount)
{
    SquareHair plain;
    plain.useBaseDensity();
    plain.build();
    SquareHair square;
    square.useBaseDensity();
    square.parameters.frizzTipAmount = 0.5f;
    square.build();
    SquareHair reseeded;
    reseeded.useBaseDensity();
    reseeded.parameters.frizzTipAmount = 0.5f;
    reseeded.parameters.frizzSeed = 3;
    reseeded.build();
    // A vertex moves by the tip amount times t = (its arc length + the first segment length) / the strand length,
    // at most 1: segments of 1 on a strand of 4.
    const float shifts[] = {0, 0.5f * 2 / 4, 0.5f * 3 / 4, 0.5f * 4 / 4, 0.5f};
    for (std::size_t strand = 0; strand < 200; ++strand) {
        for (std::uint32_t k = 0; k < 5; ++k) {
            const V3f before = point(plain.hair(), strand, k);
            // The seed turns the direction of the shift but not its size, so both squares must
            // pass the same distance check.
            for (const SquareHair* frizzed : {&square, &reseeded}) {
                const V3f after = point(frizzed->hair(), strand, k);
                // The strands are upright and frizz moves vertices at right angles to them, so
                // heights do not change.
                EXPECT_NEAR(after.y, before.y, tolerance);
                EXPECT_NEAR(horizontalDistance(after, before), shifts[k], tolerance);
            }
        }
    }
    EXPECT_NE(point(square.hair(), 0, 2), point(reseeded.hair(), 0, 2));
}

TEST(Rotation, TurnsStraightHairAboutItsRootWithinTheLimit)
{
    // Raises the surface to height 100. A turn about the origin and not about each root would then
    // throw the hair far off.
    SquareHair square(100);
    square.useBaseDensity();
    square.parameters.randomPitchAngle = 30;
    square.build();
    const HBCurveSet& hair = square.hair();
    ASSERT_EQ(hair.strandCount(), 200u);
    std::size_t steep = 0;
    // Upright hair tilted by an angle a has a direction with y = cos a, so a limit of 30 degrees
    // means that y is at least 0.866.
    const float cos30 = std::cos(30 * 3.1415927f / 180);
    for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
        const V3f r = root(hair, strand);
        const V3f tip = point(hair, strand, 4);
        EXPECT_NEAR(r.y, 100, tolerance);
        EXPECT_NEAR((tip - r).length(), 4, tolerance);
        // Together with the check before it this shows that the hair is still straight: the way
        // along the strand is as long as the direct line from root to tip.
        EXPECT_NEAR(length(hair, strand), 4, tolerance);
        const V3f direction = (tip - r).normalized();
        EXPECT_GE(direction.y, cos30 - tolerance);
        // Counts hairs tilted by more than 20 degrees. Without any, the limit above would also
        // hold for hair that hardly turns.
        steep += direction.y < std::cos(20 * 3.1415927f / 180);
    }
    EXPECT_GT(steep, 0u);
}

TEST(Rotation, YawAboutTheNormalKeepsHeights)
{
    // The guides lean along the unit vector (0.6, 0.8, 0). Upright hair would not show a turn
    // about the upright normal; leaning hair swings round while its heights stay the same.
    SquareHair plain(0, 5, V3f(0.6f, 0.8f, 0));
    plain.useBaseDensity();
    plain.build();
    SquareHair square(0, 5, V3f(0.6f, 0.8f, 0));
    square.useBaseDensity();
    square.parameters.randomYawAngle = 90;
    square.build();
    bool turned = false;
    // The same index is the same vertex in both squares, because a turn changes neither the roots
    // nor the number of vertices.
    for (std::size_t v = 0; v < square.hair().vertices.size(); ++v) {
        EXPECT_NEAR(square.hair().vertices[v].y, plain.hair().vertices[v].y, tolerance);
        turned |= horizontalDistance(square.hair().vertices[v], plain.hair().vertices[v]) > 0.1f;
    }
    EXPECT_TRUE(turned);
}

TEST(Scraggle, BendsOnlyAcrossTheSurface)
{
    SquareHair plain;
    plain.useBaseDensity();
    plain.build();
    // Returns the square by pointer, so that it outlives the lambda and its hair can still be read
    // afterwards.
    const auto scraggled = [](float depth, float ratio) {
        auto square = std::make_unique<SquareHair>();
        square->useBaseDensity();
        HBParameters& p = square->parameters;
        p.scraggle1Mode = HB::ScraggleBeforeFrizz;
        p.scraggliness1 = 1;
        p.scraggle1Frequency = 1;
        p.scraggle1FreqDepth = depth;
        p.scraggle1FreqMult = 2;
        p.scraggle1FreqRatio = ratio;
        square->build();
        return square;
    };
    const auto square = scraggled(1, 0.5f);
    bool moved = false;
    for (std::size_t v = 0; v < plain.hair().vertices.size(); ++v) {
        const V3f before = plain.hair().vertices[v];
        const V3f after = square->hair().vertices[v];
        EXPECT_NEAR(after.y, before.y, tolerance);
        EXPECT_LT(horizontalDistance(after, before), 1.3f);
        moved |= horizontalDistance(after, before) > 0.01f;
    }
    EXPECT_TRUE(moved);
    for (std::size_t strand = 0; strand < 200; ++strand)
        EXPECT_EQ(root(square->hair(), strand), root(plain.hair(), strand));
    // At ratio 0 the further levels of a depth of 3 have no share in the bend, so the result must
    // equal that of depth 1, where the ratio of 0.5 does not matter either.
    EXPECT_TRUE(sameBits(scraggled(3, 0)->hair(), square->hair()));

    // Scraggle before a clump level bends only hair that the level is applied to.
    SquareHair beforeClump;
    beforeClump.useBaseDensity();
    // No centre map is set here, so the first clump level is not applied to any hair and the bend
    // tied to it has to stay out.
    beforeClump.parameters.scraggle1Mode = HB::ScraggleBeforeClump1;
    beforeClump.parameters.scraggliness1 = 1;
    beforeClump.build();
    EXPECT_TRUE(sameBits(beforeClump.hair(), plain.hair()));
}

TEST(Reproducibility, EveryStepGivesTheSameBitsOnOneThreadAndOnMany)
{
    const auto build = [](bool threads) {
        // Sets the threading until the lambda returns. It needs a name: an unnamed temporary would
        // be destroyed at the end of this line, before build() runs.
        const MultiThreading threading(threads);
        auto square = std::make_unique<SquareHair>();
        square->useBaseDensity();
        HBParameters& p = square->parameters;
        // Gives 40 x 50 = 2000 roots per triangle, enough strands to be divided among threads. The
        // settings that follow switch on the styling steps together, so that each has a part in
        // the comparison.
        p.hairsDensity = 40;
        p.interpolationSegmentLength = 0.5f;
        p.interpolationMode = HB::LatticeSmooth;
        p.randomLengthAmount = 1;
        p.clumpiness1 = 0.8f;
        p.clumping1CurvesDensity = 0.05f;
        p.clumpiness2 = 0.4f;
        p.clumping2CurvesDensity = 0.5f;
        square->addMap("centres", 255);
        p.clumping1CurvesDensityMap = p.clumping2CurvesDensityMap = "centres";
        p.frizzTipAmount = 0.5f;
        p.frizzBaseAmount = 0.1f;
        p.randomPitchAngle = 30;
        p.randomYawAngle = 40;
        p.randomRollAngle = 20;
        p.scraggle1Mode = HB::ScraggleBeforeFrizz;
        p.scraggliness1 = 1;
        p.scraggle2Mode = HB::ScraggleBeforeClump1;
        p.scraggliness2 = 0.3f;
        p.scraggle2FreqDepth = 3;
        square->build();
        return square;
    };
    const auto serial = build(false);
    const auto parallel = build(true);
    ASSERT_GT(serial->hair().strandCount(), 3000u);
    EXPECT_TRUE(sameBits(serial->hair(), parallel->hair()));
    // The clump curves are compared as well, so a difference that arises there can be told from
    // one that arises in a later step.
    EXPECT_TRUE(sameBits(serial->builder.clumpCurves1, parallel->builder.clumpCurves1));
    EXPECT_TRUE(sameBits(serial->builder.clumpCurves2, parallel->builder.clumpCurves2));
    // A second threaded build, as the order in which threads finish can vary from run to run.
    EXPECT_TRUE(sameBits(build(true)->hair(), parallel->hair()));
}

TEST(Style, HairFollowsMovedGuidesAndStretchesWithThem)
{
    SquareHair square;
    square.useBaseDensity();
    square.parameters.interpolationMode = HB::LatticeSmooth;
    square.build();
    // A copy and not a reference, because interpolateCurves writes new strands into the set that
    // hair() returns.
    const HBCurveSet grown = square.hair();

    // Every guide leans over by 30 degrees towards +X and grows to twice its length.
    HBGuideSet& guides = square.parameters.guides;
    // 30 degrees in radians, which makes this the unit vector (0.5, 0.866, 0).
    const V3f leaning(std::sin(0.5235988f), std::cos(0.5235988f), 0);
    for (std::size_t guide = 0; guide < 4; ++guide) {
        const std::uint32_t first = guides.guides.vertexOffsets[guide];
        // Starts at 1 to keep the root in place. Vertex k goes to distance 2k, so the guide's tip
        // lands at 8 where it was at 4.
        for (std::uint32_t k = 1; k < 5; ++k)
            guides.guides.vertices[first + k] = guides.guides.vertices[first] + leaning * float(2 * k);
    }
    // The guide lengths derive from the vertices just written and must be brought up to date
    // before the interpolation.
    guides.guides.updateLengths();
    // Runs the interpolation alone, with the curves and fractions kept from build(). No roots are
    // drawn and no segments counted again.
    square.builder.interpolateCurves(0, nullptr, square.curves, square.fractions, guides);
    const HBCurveSet& moved = square.hair();
    // The strands keep their vertex counts although they double in length: the segments stretch
    // from 1 to 2.
    ASSERT_EQ(moved.vertexOffsets, grown.vertexOffsets);
    for (std::size_t strand = 0; strand < moved.strandCount(); ++strand) {
        EXPECT_EQ(root(moved, strand), root(grown, strand));
        const V3f tip = point(moved, strand, 4) - root(moved, strand);
        EXPECT_NEAR((tip - leaning * 8).length(), 0, 1e-3f) << strand;
    }

    // Back in the rest shape, the hair is as it was grown, bit for bit.
    guides.restoreRestShape();
    square.builder.interpolateCurves(0, nullptr, square.curves, square.fractions, guides);
    EXPECT_TRUE(sameBits(square.hair(), grown));
}

TEST(Style, PartingKeepsHairOnItsOwnSide)
{
    const auto build = [](float partingAngle) {
        auto square = std::make_unique<SquareHair>();
        square->useBaseDensity();
        square->parameters.partingAngle = partingAngle;
        // The guides at x = 0 lean 45 degrees towards -X, those at x = 10 towards +X.
        HBCurveSet& guides = square->parameters.guides.guides;
        for (std::size_t guide = 0; guide < 4; ++guide) {
            const std::uint32_t first = guides.vertexOffsets[guide];
            const float side = guides.vertices[first].x < 5 ? -1.0f : 1.0f;
            // Normalising first keeps the points 1 apart and the guide 4 long, so the sides differ
            // in direction alone.
            for (std::uint32_t k = 1; k < 5; ++k)
                guides.vertices[first + k] = guides.vertices[first] + V3f(side, 1, 0).normalized() * float(k);
        }
        guides.updateLengths();
        // Follows updateLengths(), so that the leaning guides become the rest shape with the
        // lengths that belong to it before the hair is built on them.
        square->parameters.guides.storeRestShape();
        square->build();
        return square;
    };
    // The angle is in radians. Two directions cannot be more than pi apart, so nothing is parted
    // here. The two sides lean 90 degrees, or 1.57, apart, which is well over the 0.5 of the
    // second build.
    const auto blended = build(3.1415927f);
    const auto parted = build(0.5f);
    std::size_t upright = 0;
    for (std::size_t strand = 0; strand < 200; ++strand) {
        const V3f direction = (point(parted->hair(), strand, 4) - root(parted->hair(), strand)).normalized();
        // A lean of 45 degrees has an x of 0.707 either way. Any share of the opposite side would
        // bring it nearer to 0.
        EXPECT_NEAR(std::abs(direction.x), std::sqrt(0.5f), tolerance) << strand << ": only its own side's guides";
        EXPECT_TRUE(parted->hair().partedStrands[strand]);
        const V3f mixed = (point(blended->hair(), strand, 4) - root(blended->hair(), strand)).normalized();
        // Midway between the sides the opposite leans cancel out, and unparted hair there stands
        // almost upright.
        upright += std::abs(mixed.x) < 0.3f;
        EXPECT_FALSE(blended->hair().partedStrands[strand]);
    }
    EXPECT_GT(upright, 20u);
}

TEST(Style, SingleGuidePullFollowsTheHeaviestCorner)
{
    SquareHair square;
    square.useBaseDensity();
    // Full strength at both ends, so the pull has the same strength from root to tip.
    square.parameters.singleGuideBase = square.parameters.singleGuideTip = 1;
    // Guide 0, at (0, 0, 0), leans towards -Z; the others stand up.
    square.setGuide(0,
                    {V3f(0, 0, 0), V3f(0, 0.6f, -0.8f), V3f(0, 1.2f, -1.6f), V3f(0, 1.8f, -2.4f), V3f(0, 2.4f, -3.2f)});
    square.build();
    for (std::size_t strand = 0; strand < 200; ++strand) {
        const V3f r = root(square.hair(), strand);
        const V3f tip = point(square.hair(), strand, 4) - r;
        // The guide of the corner with the largest weight pulls the whole strand.
        const BaryCoord& place = square.roots().baryCoords[strand];
        const float weights[] = {place.b0, place.b1, place.b2()};
        // Gives the position of the largest weight, which is the corner's number within the
        // triangle; of equal weights the first wins.
        const int corner = int(std::max_element(weights, weights + 3) - weights);
        // Guide g grows at vertex g of the mesh, so the vertex number also tells which guide
        // pulls.
        const std::uint32_t pulling = square.parameters.meshes[0]->triangleVertex(place.triangle, corner);
        // There is nothing between the two outcomes: the tip is off by the whole 3.2 of guide 0 or
        // not at all. A blend of the corners would land in between.
        if (pulling == 0)
            EXPECT_NEAR(tip.z, -3.2f, 1e-3f) << r;
        else
            EXPECT_NEAR(tip.z, 0, 1e-3f) << r;
    }
}
