/*
 * Checks hair that grows on the surface its guides cover: how many strands appear, how settings
 * and maps shape them, and when a request is refused. The tests grow guides, switch settings by
 * script and read the strands back, often against a copy taken before the change. keepsPolylines()
 * separates settings that only move points from those that must grow the hair again. Several
 * checks compare strand by strand, which needs the same hairs in the same order before and after.
 */
#include "HairGenerationTest.h"

#include "kycore/properties/KyTexture.h"
#include "model/KyMobrixSettingsProvider.h"

#include <QRegularExpression>

#include <set>

using testing::AllOf;
using testing::Each;
using testing::HasSubstr;
using testing::SizeIs;

namespace {

class TargetSurfacesHair : public HairGenerationTest
{
protected:
    // This is the rise from root to tip, which equals the length only for upright hair.
    static float heightOf(const Strand& strand) { return strand.back().y - strand.front().y; }

    /// The number of different places, to a tenth of a millimetre, at which the hairs end.
    static std::size_t tipCount(const Strands& hair)
    {
        // Two tips count as one place when x and z both round to the same hundredth of a
        // centimetre. Height is left out.
        std::set<std::pair<long, long>> tips;
        for (const Strand& strand : hair)
            tips.emplace(std::lround(strand.back().x * 100), std::lround(strand.back().z * 100));
        return tips.size();
    }
};

} // namespace

TEST_F(TargetSurfacesHair, OneGuideGrowsAHairAtEachVertexAroundIt)
{
    grow({upright(2.5f, 7.5f)});
    // The density alone adds nothing here, as this test sets no density map: the five hairs are
    // the four corners and the guide's own root.
    run("p.setHairGenerationMode(1); p.setPreSimHairsDensity(50)");

    Strands hair = strands();
    // The key orders by x and then by z, since z is at most 10 and x counts a hundredfold. The
    // order in which the hairs come is not part of this check.
    const auto byRoot = [](const Strand& strand) { return std::lround(strand[0].x * 100 + strand[0].z); };
    std::sort(hair.begin(), hair.end(), [&](const Strand& a, const Strand& b) { return byRoot(a) < byRoot(b); });
    Strands expected;
    for (const KyVec2& root : {KyVec2(0, 0), KyVec2(0, 10), KyVec2(2.5f, 7.5f), KyVec2(10, 0), KyVec2(10, 10)}) {
        Strand& strand = expected.emplace_back();
        for (int y = 0; y <= 5; ++y)
            strand.emplace_back(root.x, float(y), root.y);
    }
    EXPECT_TRUE(areNear(hair, expected));
}

TEST_F(TargetSurfacesHair, DensityAndItsMapDecideHowManyHairsGrowAndWhere)
{
    // Each triangle of the 10 by 10 square takes density x 50 roots, and the four style curves add theirs.
    growDenseHair();
    EXPECT_THAT(strands(), AllOf(SizeIs(2 * 100 + 4), Each(SizeIs(6))));
    EXPECT_EQ(strandsAfter("p.setPreSimHairsDensity(3)").size(), 3u * 100 + 4);
    // Black stops the scattered roots, and the four hairs at the style curves remain. The next
    // line switches those off and leaves exactly 300.
    EXPECT_EQ(strandsAfter("p.setPreSimHairsDensityMap(black)").size(), 4u);
    EXPECT_EQ(strandsAfter("p.setPreSimHairsDensityMap(white); p.setPreSimHairsAtStyleCurves(false)").size(), 3u * 100);

    // The map lets half of the 300 through, on the side where z is below 5. The 0.2 on top allows
    // for the soft edge of the image.
    const Strands half = strandsAfter("p.setPreSimHairsDensityMap(leftHalf)");
    EXPECT_NEAR(half.size(), 150, 30);
    for (const Strand& strand : half)
        EXPECT_LT(strand.front().z, 5.2f);
}

TEST_F(TargetSurfacesHair, RenderHairPassesThroughUntilItHasADensityMapOfItsOwn)
{
    growDenseHair();
    const Strands simulated = strands();
    EXPECT_EQ(strandsAfter("preRender.setPreviewRenderHairs(true); p.setAdditionalPreRenderHairsDensity(8)"),
              simulated);
    // The roots lie at y = 0, so halving y is the same as scaling each hair about its root.
    EXPECT_TRUE(keepsPolylines("p.setPreRenderGeneratedHairScale(0.5)"));
    EXPECT_TRUE(areNear(strands(), mapped(simulated, [](const KyVec3& p) { return KyVec3(p.x, p.y / 2, p.z); })));

    run("p.setPreRenderGeneratedHairScale(1); p.setAdditionalPreRenderHairsDensityMap(white)");
    // The render density comes on top of the simulated one. The tolerance of 30 also takes in the
    // four hairs at the style curves.
    EXPECT_NEAR(strands().size(), (2 + 8) * 100, 30);
    // The guides are 5 cm tall, so a scale of 0.4 before the render stage must show up in the
    // render hair as 2 cm.
    EXPECT_TRUE(keepsPolylines("p.setPreSimGeneratedHairScale(0.4)"));
    for (const Strand& strand : strands())
        EXPECT_NEAR(heightOf(strand), 2, 1e-3) << "render hair takes its shape from the hair before it";
}

TEST_F(TargetSurfacesHair, LengthsAreScaledInPlaceButCutByRegenerating)
{
    growDenseHair();
    const Strands plain = strands();
    EXPECT_TRUE(keepsPolylines("p.setPreSimGeneratedHairScale(0.5)"));
    EXPECT_TRUE(areNear(strands(), mapped(plain, [](const KyVec3& p) { return KyVec3(p.x, p.y / 2, p.z); })));

    // Taking 2 cm off 5 leaves 3, which needs four points at 1 cm per segment instead of six. The
    // number of points changes, so the polylines cannot be kept as they are.
    EXPECT_FALSE(keepsPolylines("p.setPreSimGeneratedHairScale(1); p.setPreSimReduceLengthAmount(2)"));
    for (const Strand& strand : strands()) {
        EXPECT_EQ(strand.size(), 4u);
        EXPECT_NEAR(heightOf(strand), 3, 1e-4);
    }
}

TEST_F(TargetSurfacesHair, MapsAndTheirTextureModifiersRestyleRootByRoot)
{
    growDenseHair();
    const Strands plain = strands();
    // Takes the distance by which tips have moved from the plain hair, separately for the two
    // halves of the map. Roots must be exactly where they were. A failed ASSERT_EQ leaves only
    // this lambda, not the test.
    const auto expectTipsMoved = [&](float whereLeft, float whereRight) {
        const Strands hair = strands();
        ASSERT_EQ(hair.size(), plain.size());
        for (std::size_t i = 0; i < hair.size(); ++i) {
            const float z = plain[i].front().z;
            EXPECT_EQ(hair[i].front(), plain[i].front());
            // Roots within 0.2 cm of the middle are passed over, because the map changes from
            // white to black there.
            if (std::abs(z - 5) > 0.2f) {
                EXPECT_NEAR((hair[i].back() - plain[i].back()).length(), z < 5 ? whereLeft : whereRight, 1e-4);
            }
        }
    };

    EXPECT_TRUE(keepsPolylines("p.setPreSimFrizzTipAmount(0.5)"));
    expectTipsMoved(0.5f, 0.5f);
    EXPECT_TRUE(keepsPolylines("p.setPreSimFrizzTipAmountMap(leftHalf)"));
    expectTipsMoved(0.5f, 0);

    auto* modifier = new KyTextureModifier;
    // On the white half the inverted value is 0, so 0 * 0.4 + 0.2 = 0.2 and the tip moves 0.5 *
    // 0.2 = 0.1. On the black half it is 1, so 0.6 gives 0.3.
    modifier->inverted = true;
    modifier->scale = 0.4f;
    modifier->offset = 0.2f;
    object<KyMobrixSettingsProvider>("p")->setPreSimFrizzTipAmountTextureModifer(modifier);
    expectTipsMoved(0.1f, 0.3f);

    EXPECT_EQ(strandsAfter("p.setPreSimFrizzTipAmount(0)"), plain);
    // The black half falls to the minimum scale of 0.2, so a 5 cm hair shrinks to 1 cm and its tip
    // drops by 4. The white half keeps its full length.
    run("p.setPreSimGeneratedHairScaleMap(leftHalf); p.setPreSimMinimumGeneratedHairScale(0.2)");
    expectTipsMoved(0, 4);
}

TEST_F(TargetSurfacesHair, ClumpsNeedAMapAndGatherTheTips)
{
    growDenseHair();
    run("preRender.setPreviewRenderHairs(true)");
    const Strands plain = strands();
    EXPECT_EQ(strandsAfter("p.setPreSimClumping1CurvesDensity(0.1); p.setPreSimClumpiness1(1)"), plain);

    EXPECT_TRUE(keepsPolylines("p.setPreSimClumping1CurvesDensityMap(white)"));
    // A density of 0.1 on 100 square centimetres makes about ten clumps. At full clumpiness the
    // hairs of one clump end in one place.
    EXPECT_NEAR(tipCount(strands()), 0.1 * 100, 2);

    // The hair density shares its image with the clumps, and keeps it when they give it up.
    EXPECT_EQ(strandsAfter("p.setPreSimClumping1CurvesDensityMap(null)"), plain);
    run(R"(p.setPreSimClumping1CurvesDensityMap(leftHalf); p.setPreSimClumping2CurvesDensityMap(leftHalf);
           p.setPreSimClumping2CurvesDensity(0.4); p.setPreSimClumpiness2(1))");
    // The strands are read and dropped, so that the next step is a change to hair already grown
    // with both clump levels.
    strands();
    const Strands fine =
        strandsAfter("p.setPreSimClumping1CurvesDensityMap(null); p.setPreSimClumping2CurvesDensity(0.2)");
    // Only the second level is left: 0.2 * 100 halved by the map is about ten clumps, and the
    // range allows for chance. All of them lie on the white side, so hairs rooted on the other
    // half must reach over as well.
    EXPECT_THAT(tipCount(fine), AllOf(testing::Ge(4u), testing::Le(16u)));
    for (const Strand& strand : fine)
        EXPECT_LT(strand.back().z, 5.2f);
}

TEST_F(TargetSurfacesHair, GroupsGrowFromTheGuidesOfTheirGrowthGroupAfterRootRadiusGroups)
{
    grow({upright(2, 7, 3), upright(7, 2, 6), upright(5, 1, 1)}, {"Hair", "Long", "Tuft"});
    // "Tuft" gets a growth group but keeps its mode, so it grows around its guide as in the root
    // radius tests.
    run(R"(p.setHairGenerationMode(1);
           provider("Long").setHairGenerationMode(1);
           provider("Long").setHairGrowthGroupID(1);
           provider("Tuft").setHairGrowthGroupID(2);)");

    const Strands hair = strands();
    // "Tuft" gives just its guide. Each of the others gives five hairs, at the four corners and at
    // its own guide's root.
    ASSERT_EQ(hair.size(), 1u + 5 + 5);
    for (std::size_t line = 0; line < hair.size(); ++line) {
        // The "Tuft" hair comes first although its group is the last, then five of "Hair" and five
        // of "Long". The heights 3, 6 and 1 are those of the guides, listed by group.
        const int material = line == 0 ? 2 : line <= 5 ? 0 : 1;
        EXPECT_EQ(hairMesh()->getConstPolylineMaterialIndices()[line], material);
        EXPECT_NEAR(heightOf(hair[line]), (std::array{3, 6, 1}[material]), 1e-4);
    }
}

TEST_F(TargetSurfacesHair, AbsurdRequestsAreRefusedBeforeAnythingGrows)
{
    growDenseHair();
    // What comes back are the four guides with two points each. 1e7 * 100 is 1e9, and the logged
    // figure exceeds it by 8, as many as the guides have points.
    EXPECT_THAT(strandsAfter("p.setPreSimHairsDensity(1e7)"), AllOf(SizeIs(4), Each(SizeIs(2))));
    EXPECT_THAT(log(), HasSubstr("cannot generate mesh with: 1000000008 points"));

    // 300,000 hairs of 500 segments.
    run("p.setPreSimHairsDensity(3000); p.setPreSimInterpolationSegmentLength(0.01)");
    // 5 cm in steps of 0.01 cm make 501 points a hair, so 300,000 hairs come to 150,300,000 before
    // those at the style curves. The pattern leaves the last six digits open.
    EXPECT_THAT(strands(), AllOf(SizeIs(4), Each(SizeIs(2))));
    EXPECT_THAT(log(), testing::ContainsRegex("cannot generate mesh with: 150[0-9]{6} points"));

    // The fine segments are accepted when few hairs ask for them, so it is the total that is
    // limited.
    EXPECT_THAT(strandsAfter("p.setPreSimHairsDensity(0)"), AllOf(SizeIs(4), Each(SizeIs(testing::Ge(500u)))));

    // The figure is what was asked for, however far beyond any integer: 1e30 hairs a square centimetre on 100.
    run("p.setPreSimHairsDensity(1e30); p.setPreSimInterpolationSegmentLength(1)");
    EXPECT_THAT(strands(), SizeIs(4));
    // The pattern is tied to the end of the log, so it finds the last message. trimmed() takes off
    // a line break that would otherwise follow it.
    const QRegularExpressionMatch logged =
        QRegularExpression("cannot generate mesh with: (\\d+) points$").match(QString::fromStdString(log()).trimmed());
    ASSERT_TRUE(logged.hasMatch()) << log();
    // The number has 33 digits, so it is read as a double and compared as a ratio to 1e32.
    EXPECT_NEAR(logged.captured(1).toDouble() / 1e32, 1, 1e-6);
}
