/*
 * Checks the hair that is placed around each guide at a radius, and the denser hair that renders
 * and previews grow from it. Each test calls grow() with a few guides, changes settings by script
 * text passed to run() or strandsAfter(), and compares the strands it reads back with ones worked
 * out by hand. Settings carry over from step to step within a test, so the order of the steps
 * matters. filledGuide() is the expectation that the tests share.
 */
#include "HairGenerationTest.h"

#include "kycore/geometry/KyLineTriBaryList.h"

using testing::HasSubstr;

namespace {

class RootRadiusHair : public HairGenerationTest
{
protected:
    /// A straight guide of 7 cm as it is filled up to 8 points: y = 7 (t / 2 + 3 t^2 / 2 - t^3) at t = k / 7.
    static Strand filledGuide(const KyVec3& offset = {}, float separation = 0)
    {
        // The y formula is a Catmull-Rom segment from 0 to 7 whose end points also serve as their
        // own outer neighbours. The points therefore lie closer together near both ends: k = 1
        // gives about 0.69, not 1.
        Strand strand;
        for (int k = 0; k < 8; ++k) {
            const float t = float(k) / 7;
            const KyVec3 onGuide(2.5f, 7 * (t / 2 + 1.5f * t * t - t * t * t), 7.5f);
            // The share along the hair is k / 8, not k / 7. With a separation of 1 the tip, at k =
            // 7, moves by 1.875 times the offset.
            strand.push_back(onGuide + offset * (1 + separation * float(k) / 8));
        }
        return strand;
    }

    KyVec2 uvOfPoint(int point)
    {
        // The local pointer holds the mesh while its UVs are read. The point number runs on
        // through all hairs, so with eight points per hair the second hair starts at 8.
        const KyFacetMeshPtr mesh = hairMesh();
        return mesh->getUVs()->getPnt2Value(mesh->getConstPolylineUVIndices()[point]);
    }

    const Strand guide = upright(2.5f, 7.5f, 7);
};

} // namespace

TEST_F(RootRadiusHair, ShortGuidesAreFilledUpAndSinglePointsLeftOut)
{
    grow({guide, {{5, 0, 2}}});
    EXPECT_TRUE(areNear(strands(), {filledGuide()}));
    // The three guide points stay as vertices, the lone one included, although it has no strand in
    // the hair. Filling the two-point guide up to eight adds the other six.
    EXPECT_EQ(hairMesh()->getNumVertices(), 3 + 6);
    EXPECT_TRUE(areNear(strandsAfter("preSim.setGenerateHairs(false)"), {guide, {{5, 0, 2}}}));
}

TEST_F(RootRadiusHair, GuidesOfAnyLengthGetTheGroupsPointCount)
{
    Strand nine;
    for (int k = 0; k < 9; ++k)
        nine.emplace_back(1, float(k), 1);
    const Strand bent{{5, 0, 2}, {5, 3, 2}, {8, 3, 2}};
    grow({nine, bent});

    const Strands hair = strands();
    // The expected indices are k * 9 / 7, rounded and capped at 8. Points 2 and 7 drop out, and
    // the tip comes twice because k = 7 would give 9.
    EXPECT_TRUE(areNear({hair[0]}, {{nine[0], nine[1], nine[3], nine[4], nine[5], nine[6], nine[8], nine[8]}}));
    ASSERT_EQ(hair[1].size(), 8u);
    // Five points must be added to three. Two go between indices 0 and 3 and three between 3 and
    // 7, which puts index 5 halfway along the later segment. The curve swings past the corner
    // there: y is 51 / 16 = 3.1875 although both ends lie at 3.
    EXPECT_TRUE(areNear({{hair[1][0], hair[1][3], hair[1][7]}}, {bent})) << "the later segment gets the spare point";
    // Halfway along a segment with equal knot intervals: (-p0 + 9 p1 + 9 p2 - p3) / 16, with p3 = p2 at the tip.
    EXPECT_TRUE(areNear({{hair[1][5]}}, {{(bent[1] * 9 + bent[2] * 8 - bent[0]) / 16}}));
}

TEST_F(RootRadiusHair, UVsHoldTheRootsUVAndThePlaceAlongTheHair)
{
    grow({guide});
    run("p.setPreSimHairsPerGuide(1)");
    // The root at (2.5, 7.5) has the UV (0.7, 0.3) on the quad, kept in steps of 1 / 32767, and V adds the share
    // along the hair.
    const KyVec2 root(std::floor(0.7f * 32767 + 0.5f) + 0.5f, std::floor(0.3f * 32767 + 0.5f));
    for (int point = 0; point < 16; ++point) {
        // Two hairs of eight points make the 16. The whole part of V holds the root, so the share
        // along the hair must stay below 1 or the tip would read as the next step; it stops at 254
        // / 255.
        const float along = std::min(float(point % 8) / 7, 254.0f / 255);
        EXPECT_TRUE(uvOfPoint(point).equals(root + KyVec2(0, along), 1e-3f)) << uvOfPoint(point);
    }

    // Without the scalp's UVs, U is the constant 0.25 and V runs by eighths, so the tip has 7 / 8
    // = 0.875. The next test expects the same pair on a scalp that has no UVs.
    run("p.setUseTargetSurfaceUVs(false)");
    for (int point = 0; point < 16; ++point)
        EXPECT_TRUE(uvOfPoint(point).equals({0.25f, float(point % 8) / 8}, 1e-6f)) << uvOfPoint(point);
}

TEST_F(RootRadiusHair, GrowsOnAScalpWithoutUVsAndKeepsItsOwn)
{
    const KyFacetMeshPtr scalp = oneQuad();
    scalp->setUVList(nullptr);
    grow({guide}, {}, scalp);
    EXPECT_TRUE(areNear(strands(), {filledGuide()}));
    EXPECT_EQ(uvOfPoint(7), KyVec2(0.25f, 0.875f));
}

TEST_F(RootRadiusHair, HairsStandAroundTheirGuideAndSeparateTowardsTheTip)
{
    grow({guide});
    // In C++ the ^ is an exclusive or, so the expected seed is 3.
    EXPECT_EQ(number("p.getPreSimHairSeed()"), 2 ^ 1);
    run("p.setPreSimHairSeed(0); p.setPreSimHairsPerGuide(3); p.setPreSimHairDistributionRadius(1)");
    // Each hair is the guide moved across the level scalp by the radius times two numbers in [-1, 1), one for each
    // of two unit axes of the root's triangle; with a tip separation the move grows along the hair by that share.
    const Strands placed = strands();
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_TRUE(areNear({placed[0]}, {filledGuide()}));
    std::vector<KyVec3> offsets;
    for (std::size_t hair = 1; hair < placed.size(); ++hair) {
        // The root alone gives the offset. That the other points share it is checked below,
        // against strands built from these offsets.
        const KyVec3 offset = placed[hair][0] - filledGuide()[0];
        EXPECT_NEAR(offset.y, 0, 1e-5);
        // Two numbers of at most 1 in size on perpendicular unit axes give a length of at most the
        // square root of 2. The lower limit catches a hair that was left on its guide.
        EXPECT_TRUE(offset.length() < std::sqrt(2.0f) && offset.length() > 1e-3f) << offset;
        for (const KyVec3& other : offsets)
            EXPECT_GT((offset - other).length(), 1e-3f) << "each hair has numbers of its own";
        offsets.push_back(offset);
    }
    const auto expected = [&](float separation) {
        Strands hairs{filledGuide()};
        for (const KyVec3& offset : offsets)
            hairs.push_back(filledGuide(offset, separation));
        return hairs;
    };
    EXPECT_TRUE(areNear(placed, expected(0)));
    EXPECT_TRUE(keepsPolylines("p.setPreSimHairTipSeparation(1)"));
    EXPECT_TRUE(areNear(strands(), expected(1)));

    const KyLineTriBaryList roots = KyLineTriBaryList::getLineTriBaryList(hairMesh());
    EXPECT_EQ(roots.getPntCount(), 4);
    EXPECT_EQ(roots.getSource(), object<QObject>("preSim"));
}

TEST_F(RootRadiusHair, RenderHairGrowsFromSimulatedHairForRendersAndPreviewsOnly)
{
    grow({guide});
    run("p.setPreSimHairsPerGuide(3); p.setPreRenderHairsPerGuide(2)");
    EXPECT_EQ(strands().size(), 4u);

    // Each of the four simulated hairs gets two more beside it, 4 * 3 = 12, and the points per
    // hair double from 8 to 16.
    const Strands rendered = strandsAfter("App.getRenderMgr().setRendering(true)");
    EXPECT_EQ(hairMesh()->getNumVertices(), 12 * 16);
    EXPECT_THAT(rendered, testing::AllOf(testing::SizeIs(12), testing::Each(testing::SizeIs(16))));
    EXPECT_EQ(strandsAfter("App.getRenderMgr().setRendering(false)").size(), 4u);
    EXPECT_EQ(strandsAfter("preRender.setPreviewRenderHairs(true)"), rendered);

    // The preview is still on, so the count is (1 + 1) * 3. With simulated hair off, only the
    // guide is left to grow from: 1 * 3.
    EXPECT_EQ(strandsAfter("p.setPreSimHairsPerGuide(1)").size(), 6u);
    EXPECT_EQ(strandsAfter("preSim.setGenerateHairs(false)").size(), 3u);
}

TEST_F(RootRadiusHair, TooManyPointsAreLoggedAndLeaveTheGuides)
{
    grow({guide});
    // The guide counts as a hair too: (20000000 + 1) * 8 = 160000008. The second pair is 2^31 * 8,
    // which a 32-bit count could not hold.
    for (const auto& [hairs, points] : {std::pair("20000000", "160000008"), std::pair("2147483647", "17179869184")}) {
        EXPECT_TRUE(areNear(strandsAfter(QString("p.setPreSimHairsPerGuide(%1)").arg(hairs)), {guide}));
        EXPECT_THAT(log(), HasSubstr("KyMobrixHairGenerationModifier failed, cannot generate mesh with: " +
                                     std::string(points) + " points"));
    }
    // A refusal must not stick: the next sensible value grows 2 + 1 hairs again.
    EXPECT_EQ(strandsAfter("p.setPreSimHairsPerGuide(2)").size(), 3u);

    // Here only the render stage is asked for too much, so the simulated hair of 3 strands with 8
    // points passes through unchanged.
    run("p.setAdditionalPreRenderPointsPerHair(2147483647); preRender.setPreviewRenderHairs(true)");
    EXPECT_THAT(strands(), testing::AllOf(testing::SizeIs(3), testing::Each(testing::SizeIs(8))));
}
