/*
 * Checks how roots are scattered over a mesh by density, area and image brightness, and the random
 * number generator included with it. The fixture holds one 100 square centimetre sheet and a
 * sampler set to it, so expected counts are density times 100 times the mean brightness. prepare()
 * comes before rootCount() and is called again after each change of image or names, while
 * generateRoots() is also used without it.
 */
#include "hairgen/KySurfaceHairSampler.h"

#include "hairgen/Pcg32.h"
#include "hairgen/SurfacePoints.h"
#include "kycore/base/KyThreading.h"
#include "support/Meshes.h"

#include <gtest/gtest.h>
#include <QImage>

#include <algorithm>

namespace {

QImage plainImage(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/// A sheet 10 cm square around the origin.
class SurfaceSampler : public testing::Test
{
protected:
    SurfaceSampler() { sampler.setMesh(mesh); }

    std::vector<KyVec2> rootUVs(float density)
    {
        // The arguments 7 and 3 are the same in each call, so two calls at one density can be
        // compared root by root.
        std::vector<KyTriBaryPnt> roots;
        EXPECT_EQ(sampler.generateRoots(density, 7, 3, roots), KY_NO_ERROR);
        std::vector<KyVec2> uvs;
        for (const KyTriBaryPnt& root : roots)
            uvs.push_back(hairgen::uvAt(*mesh, root));
        return uvs;
    }

    KyFacetMeshPtr mesh = Meshes::irregularSheet(12, 12, 10, 10);
    KySurfaceHairSampler sampler;
};

} // namespace

TEST(Pcg32, GivesThePublishedSequenceAndJumpsAhead)
{
    Pcg32 stepped(42, 54);
    for (const std::uint32_t expected : {0xA15C02B7u, 0x7B47F409u, 0xBA1D3330u})
        EXPECT_EQ(stepped.next(), expected);

    // The copy is taken after three numbers, so both generators go on from the same state. One
    // jump must equal 1234 single steps.
    Pcg32 jumped = stepped;
    jumped.advance(1234);
    for (int i = 0; i < 1234; ++i)
        stepped.next();
    EXPECT_EQ(jumped.next(), stepped.next());
}

TEST_F(SurfaceSampler, RootCountIsDensityTimesAreaTimesBrightness)
{
    // The image sizes differ on purpose: only the mean brightness may count, not the number of
    // pixels. An empty image means full density.
    const std::pair<QImage, int> cases[] = {{QImage(), 200},
                                            {plainImage(1, qRgb(255, 255, 255)), 200},
                                            {plainImage(1024, qRgb(255, 255, 255)), 200},
                                            {plainImage(37, qRgb(153, 0, 0)), 40}}; // (153 + 0 + 0) / 765 of 200
    for (const auto& [image, expected] : cases) {
        sampler.setDensityImage(image);
        ASSERT_EQ(sampler.prepare(), KY_NO_ERROR);
        EXPECT_EQ(sampler.rootCount(2), expected) << image.width();
    }
    // The last image is still set, so this asks for 1e-5 * 100 * 0.2 = 0.0002 roots, which must
    // come out as none.
    EXPECT_EQ(sampler.rootCount(1e-5f), 0);
}

TEST_F(SurfaceSampler, RootsFollowTheImageWithinTrianglesOnAnyNumberOfThreads)
{
    // White at the top left, a fifth as bright at the top right, black elsewhere.
    QImage image = plainImage(5, qRgb(0, 0, 0));
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(4, 0, qRgb(51, 51, 51));
    sampler.setDensityImage(image);

    const std::vector<KyVec2> uvs = rootUVs(1000);
    // Of 25 pixels the bright ones add up to 1.2, so 1000 * 100 * 1.2 / 25 = 4800 roots. The white
    // pixel takes 4000 of them and the dimmer one 800.
    ASSERT_EQ(uvs.size(), 4800u);
    const auto countWithin = [&](float left, float right) {
        return std::count_if(uvs.begin(), uvs.end(),
                             [&](const KyVec2& uv) { return uv.y > 0.7999f && uv.x > left && uv.x < right; });
    };
    EXPECT_NEAR(countWithin(-1, 0.2001f), 4000, 100);
    // Half of the white pixel's width must hold half its roots. This fails if roots spread evenly
    // over whole triangles instead of following the image inside them.
    EXPECT_NEAR(countWithin(-1, 0.1f), 2000, 120);
    // The two bright pixels together account for every root, so none fell on black. The limits are
    // widened by 0.0001 for rounding.
    EXPECT_EQ(countWithin(-1, 0.2001f) + countWithin(0.7999f, 2), 4800);

    // The switch lies outside the fixture and has to be turned back on at the end. EXPECT_EQ,
    // unlike ASSERT_EQ, carries on to that line after a failure.
    kySetMultiThreadingEnabled(false);
    EXPECT_EQ(rootUVs(1000), uvs);
    kySetMultiThreadingEnabled(true);
}

TEST_F(SurfaceSampler, ReportsWhatItCannotSample)
{
    std::vector<KyTriBaryPnt> roots;
    // 1e8 on 100 square centimetres would be 1e10 roots, more than a 32-bit count holds.
    for (const float density : {1e8f, INFINITY, NAN})
        EXPECT_EQ(sampler.generateRoots(density, 0, 0, roots), KY_OPERATION_FAILED_ERROR);

    // The vertex changes after setMesh(), so prepare() has to look at the mesh as it is now. One
    // bad vertex is no error.
    mesh->editVertices()[0].x = NAN;
    ASSERT_EQ(sampler.prepare(), KY_NO_ERROR);
    EXPECT_NEAR(sampler.rootCount(1), 99.5, 1) << "only the triangles at that vertex are lost";

    sampler.setDensityImage(plainImage(4, qRgb(0, 0, 0)));
    EXPECT_EQ(sampler.prepare(), KY_OPERATION_FAILED_ERROR);
    // The black image is removed first, so that the next error can only come from the names. One
    // known name in the list is enough.
    sampler.setDensityImage({});
    sampler.setSurfaceNames({"Missing"}, nullptr, nullptr);
    EXPECT_EQ(sampler.prepare(), KY_ILLEGAL_ARGUMENT_ERROR);
    sampler.setSurfaceNames({"Missing", Meshes::defaultMaterial}, nullptr, nullptr);
    EXPECT_EQ(sampler.prepare(), KY_NO_ERROR);

    // The sampler must notice that the mesh is gone, so it may not keep the mesh alive by itself.
    mesh.reset();
    EXPECT_EQ(sampler.generateRoots(1, 0, 0, roots), KY_ILLEGAL_ARGUMENT_ERROR);
}
