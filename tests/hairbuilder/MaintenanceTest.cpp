/*
 * Checks the work around hair generation: splitting triangles into chunks, rebuilding and
 * selecting guides, creating maps, taking growth meshes from a scene node, colouring strands,
 * cutting curves and forming ribbons. The chunk and guide tests start from Sheet, which puts a
 * finer mesh into SquareHair; the others use the plain square or small curve sets filled by hand.
 * Where places, colours or sizes can be predicted, the tests work them out independently and
 * compare. Settings have to be in place before the call that uses them, so the order of statements
 * within a test matters.
 */
#include "BuilderFixture.h"

#include "hairbuilder/HBRandom.h"

#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "support/Meshes.h"

namespace {

/// An irregular sheet of 10 by 10 cells, 20 centimetres across, as one growth mesh with a white density map.
struct Sheet : SquareHair {
    // SquareHair has already set itself up for the square when this body runs. The mesh is
    // therefore exchanged first, and what depends on it is renewed afterwards: the enabled flag,
    // the guides, their rest shape and the maps. The density map comes last, so that it belongs to
    // the new mesh.
    Sheet()
    {
        auto mesh = std::make_shared<HBMesh>();
        convertFacetMesh(Meshes::irregularSheet(10, 10, 20, 20, KyVec3(10, 0, 10)).get(), mesh.get());
        parameters.setMeshes({mesh});
        // A newly set mesh starts disabled.
        parameters.meshEnabled[0] = true;
        parameters.initGuides(parameters.guides);
        builder.rebuildGuideSet();
        parameters.guides.storeRestShape();
        parameters.prepareMaps();
        useBaseDensity();
    }
};

} // namespace

TEST(Chunks, SplitTheAdmittedTrianglesAndPlaceTheSameRoots)
{
    Sheet sheet;
    HBParameters& p = sheet.parameters;
    std::vector<HBChunk> chunks;
    const std::size_t count = p.splitTrianglesIntoChunks("density", 0, chunks, nullptr);
    EXPECT_EQ(count, chunks.size());
    EXPECT_GE(count, 32u);
    EXPECT_LE(count, 63u);
    std::size_t triangles = 0;
    for (const HBChunk& chunk : chunks)
        triangles += chunk.size();
    // The sheet has 100 cells of two triangles. A white map admits them all, so the chunk sizes
    // must add up to 200.
    EXPECT_EQ(triangles, 200u);

    const float density = 5;
    const std::uint64_t whole = p.estimateMapMemory("density", density);
    std::uint64_t summed = 0;
    std::vector<V3f> chunked;
    for (const HBChunk& chunk : chunks) {
        summed += HBParameters::estimateChunkMemory(p.maps["density"][0].get(), *p.meshes[0], chunk, density);
        HBRootSet roots;
        // Every chunk gets the same seed offset and its own fresh root set, as if it were worked
        // on alone.
        HBParameters::distributeTriangleRoots(p.maps["density"][0].get(), *p.meshes[0], chunk, density, HB::seedOffset,
                                              nullptr, false, roots);
        chunked.insert(chunked.end(), roots.positions.begin(), roots.positions.end());
    }
    // Each chunk rounds its own count down.
    EXPECT_LE(summed, whole);
    EXPECT_GT(double(summed), double(whole) * 0.97);
    EXPECT_GT(whole, 0u);
    HBRootSet all;
    p.distributeRoots("density", density, HB::seedOffset, nullptr, false, all);
    ASSERT_EQ(chunked.size(), all.positions.size());
    // Equality includes the order. It holds because a triangle's random numbers are seeded from
    // its own vertices, not from the triangles before it, and because the chunks follow the order
    // of the whole.
    EXPECT_EQ(chunked, all.positions);
    // Density 5 on an area of 400 asks for 2000 roots. Each triangle rounds its own share by a
    // random draw, hence the tolerance.
    EXPECT_NEAR(double(all.count()), density * 400, 60);

    // A black map admits nothing, and a missing map no triangle at all.
    sheet.addMap("density", 0);
    chunks.clear();
    EXPECT_EQ(p.splitTrianglesIntoChunks("density", 0, chunks, nullptr), 0u);
    EXPECT_EQ(p.splitTrianglesIntoChunks("missing", 0, chunks, nullptr), 0u);
    // The sheet has a single mesh, so index 3 lies out of range and yields no chunk.
    EXPECT_EQ(p.splitTrianglesIntoChunks("density", 3, chunks, nullptr), 0u);
}

TEST(Maintenance, RebuiltGuidesStandAlongTheNormals)
{
    Sheet sheet;
    const HBGuideSet& guides = sheet.parameters.guides;
    ASSERT_EQ(guides.guides.strandCount(), 11u * 11) << "one at each vertex of the 10 by 10 cells";
    EXPECT_TRUE(guides.hasStrandPerGuide());
    for (std::size_t guide = 0; guide < 121; ++guide) {
        ASSERT_EQ(guides.guides.vertexCount(guide), 5u);
        const V3f root = guides.guides.vertices[guides.guides.vertexOffsets[guide]];
        // With five vertices per guide, the tip lies 4 after the root, at the end of four
        // segments.
        const V3f tip = guides.guides.vertices[guides.guides.vertexOffsets[guide] + 4];
        EXPECT_NEAR(tip.y - root.y, 4 * sheet.parameters.styleCurveSegmentLength, 1e-5f);
        EXPECT_NEAR(horizontalDistance(tip, root), 0, 1e-5f);
    }
    EXPECT_TRUE(guides.guides.hasColours());
    // The box holds the enabled guides, and none is enabled yet.
    EXPECT_GT(guides.bboxMin.y, guides.bboxMax.y);

    // A painted corner selects the guides of the triangles it admits.
    sheet.addMap("density", 0);
    HBMapImage& map = *sheet.parameters.maps["density"][0];
    // Only the three colour bytes of the first pixel turn white; its alpha stays as it was.
    std::memset(&map.pixels[0], 255, 3);
    // The mask of admitted triangles is derived from the pixels. After a direct write, this flag
    // is what tells the map to work it out again.
    map.faceMaskDirty = true;
    sheet.parameters.selectGuidesByDensityMap();
    const std::size_t enabled = std::count(guides.enabled.begin(), guides.enabled.end(), true);
    // One admitted triangle has three corners, and both triangles of the corner cell together have
    // four.
    EXPECT_GE(enabled, 3u);
    EXPECT_LE(enabled, 4u);
    EXPECT_TRUE(guides.enabled[0]);
    // Four segments per guide, with two indices each.
    EXPECT_EQ(guides.lineIndices.size(), enabled * 8);
}

TEST(Maintenance, FirstMapBecomesTheDensityMap)
{
    SquareHair square;
    std::string key;
    const std::string label = "Thickness";
    // Both arguments are read and written through pointers: the key goes in empty and comes back
    // filled, and the label then leads to it.
    square.builder.updateMaps(&key, &label);
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(square.parameters.mapKeysByLabel.at("Thickness"), key);
    // No density map was chosen before, so the first map created takes that role.
    EXPECT_EQ(square.parameters.hairsDensityMap, key);
    ASSERT_EQ(square.parameters.maps.at(key).size(), 1u);
    const HBMapImage& image = *square.parameters.maps.at(key)[0];
    EXPECT_TRUE(image.hasPixels());
    // A new map starts out black.
    EXPECT_EQ(image.pixels[0], 0);
    EXPECT_FALSE(square.builder.mapsDirty);
}

TEST(Maintenance, NodeGroupsBecomeGrowthMeshes)
{
    KyFacetMeshPtr sheet = Meshes::gridSheet(2, 2, 10, 10);
    std::unique_ptr<KyNode> node(KyFacetShape::createMeshNode("scalp", sheet));
    SquareHair square;
    // Holding on to the old mesh keeps its memory from being reused, so that the comparison of
    // addresses below means something.
    const std::shared_ptr<HBMesh> before = square.parameters.meshes[0];
    square.builder.setMeshesFromNode(node.get());
    ASSERT_EQ(square.parameters.meshes.size(), 1u);
    const HBMesh& mesh = *square.parameters.meshes[0];
    EXPECT_NE(&mesh, before.get());
    EXPECT_EQ(mesh.name, Meshes::defaultMaterial.toStdString());
    // Two by two cells have 3 * 3 = 9 vertices and 4 * 2 = 8 triangles.
    EXPECT_EQ(mesh.vertices.size(), 9u);
    EXPECT_EQ(mesh.triangleCount(), 8u);
    EXPECT_TRUE(square.parameters.texelMaps.empty());
    // Vertices follow the UV indices, which the sheet numbers as its vertices.
    EXPECT_EQ(mesh.sourceVertices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Without a node the list of meshes keeps its size.
    square.builder.setMeshesFromNode(nullptr);
    EXPECT_EQ(square.parameters.meshes.size(), 1u);
}

TEST(Colours, StayFiniteForShortStrandsAndSharpBias)
{
    HBCurveSet curves;
    curves.vertices = {V3f(0), V3f(1), V3f(0, 1, 0), V3f(0, 2, 0)};
    // The first strand is a single vertex, for which a share along the strand, k / (n - 1), would
    // be 0 / 0. The second has three vertices.
    curves.vertexOffsets = {0, 1, 4};
    HBColourVariation variation;
    variation.colourBias = 0;
    // There are no root values and just one tip value for two strands, so the colours must cope
    // with lists shorter than the hair.
    curves.computeColours(V3f(1, 0, 0), {}, V3f(0, 1, 0), {V3f(0, 0, 1)}, variation);
    ASSERT_TRUE(curves.hasColours());
    for (const V3f& colour : curves.colours)
        EXPECT_TRUE(std::isfinite(colour.x) && std::isfinite(colour.y) && std::isfinite(colour.z)) << colour;
    curves.computeSimpleColours(V3f(1, 0, 0), V3f(0, 1, 0));
    for (const V3f& colour : curves.colours)
        EXPECT_TRUE(std::isfinite(colour.x)) << colour;
}

namespace {

/// The colour of a vertex at `t` along its strand, straight from the colour rule: the bias bends t, then root and tip
/// blend and the strand's own shades are added.
V3f ruleColour(const V3f& root, const V3f& tip, float t, float colourBias, float lighten, float darken)
{
    // The bend uses 1 - colourBias. For a bias of 0.8 and t = 0.5 it gives 0.5 / (3 * 0.5 + 1) =
    // 0.2, so the root colour reaches further up. Within 1e-5 of a bias of 1, t becomes 0 and even
    // the tip takes the root colour; 0.5 leaves t as it is.
    if (colourBias != 0.5f)
        t = 1 - colourBias <= 1e-5f ? 0 : t / ((1 / (1 - colourBias) - 2) * (1 - t) + 1);
    return tip * t + root * (1 - t) + V3f(lighten - darken);
}

} // namespace

TEST(Colours, EachStrandIsShadedByItsOwnDrawsAndBlendedByTheBias)
{
    constexpr std::size_t strands = 64;
    constexpr std::uint32_t points = 5;
    HBCurveSet curves;
    for (std::size_t strand = 0; strand < strands; ++strand) {
        for (std::uint32_t k = 0; k < points; ++k)
            curves.vertices.push_back(V3f(float(strand), float(k), 0));
        curves.finishStrand();
    }
    std::vector<V3f> rootValues;
    for (std::size_t strand = 0; strand < strands; ++strand)
        rootValues.push_back(V3f(float(strand) / strands, 0.5f, 1 - float(strand) / strands));
    const V3f tipColour(0.9f, 0.7f, 0.2f);
    HBColourVariation variation;
    variation.rootDarkening = 0.25f;
    variation.lightenBase = 0.2f;
    variation.lightenSpread = 0.5f;
    variation.lightenProbability = 0.3f;
    variation.darkenBase = 0.1f;
    variation.darkenSpread = 0.3f;
    variation.darkenProbability = 0.4f;

    // The last two values both fall under the cut-off in ruleColour, as 1 - 0.999995 is about
    // 5e-6.
    for (const float bias : {0.1f, 0.5f, 0.8f, 1.0f, 0.999995f}) {
        SCOPED_TRACE(testing::Message() << "colour bias " << bias);
        variation.colourBias = bias;
        curves.computeColours(V3f(1, 0, 0), rootValues, tipColour, {}, variation);
        ASSERT_TRUE(curves.hasColours());
        // The draws of every strand, in strand order, from the one generator the colours seed.
        HBRandom random(HB::seedOffset);
        int lightened = 0;
        int darkened = 0;
        for (std::size_t strand = 0; strand < strands; ++strand) {
            float lighten = 0;
            // The amount is drawn only when the first draw passes, so a strand uses two to four
            // numbers. An extra or missing draw would shift the shades of the strands after it.
            if (random.nextf() < variation.lightenProbability) {
                // The base counts twice: 0.7 times the draw plus 0.2 gives 0.2 up to 0.9.
                // Darkening, built alike, runs from 0.1 up to 0.5.
                lighten = (variation.lightenBase + variation.lightenSpread) * random.nextf() + variation.lightenBase;
                ++lightened;
            }
            float darken = 0;
            if (random.nextf() < variation.darkenProbability) {
                darken = (variation.darkenBase + variation.darkenSpread) * random.nextf() + variation.darkenBase;
                ++darkened;
            }
            // Darkening scales the root colour alone, here to three quarters; the tip colour goes
            // in unchanged.
            const V3f root = rootValues[strand] * (1 - variation.rootDarkening);
            for (std::uint32_t k = 0; k < points; ++k) {
                const V3f expected = ruleColour(root, tipColour, float(k) / (points - 1), bias, lighten, darken);
                const V3f& colour = curves.colours[strand * points + k];
                EXPECT_TRUE(colour.equalWithAbsError(expected, 1e-5f))
                    << colour << " instead of " << expected << " at strand " << strand << ", vertex " << k;
            }
        }
        // Each kind of strand occurs: lightened, darkened and plain.
        EXPECT_GT(lightened, 0);
        EXPECT_GT(darkened, 0);
        // A strand that is both lightened and darkened counts twice, so a sum below 64 proves that
        // at least one is plain.
        EXPECT_LT(lightened + darkened, int(strands));
    }
}

TEST(Colours, RootColoursComeFromTheMapUnderEachRoot)
{
    SquareHair square;
    square.useBaseDensity();
    HBMapImage& map = square.addMap("root colour", 0);
    for (std::uint32_t y = 0; y < map.size; ++y) {
        for (std::uint32_t x = 0; x < map.size; ++x) {
            std::uint8_t* pixel = &map.pixels[4 * (std::size_t(y) * map.size + x)];
            // Red and green change with every texel and wrap after 255, so a root that reads a
            // neighbouring texel gets a clearly different colour.
            pixel[0] = std::uint8_t(x);
            pixel[1] = std::uint8_t(y);
            pixel[2] = std::uint8_t(x / 4);
        }
    }
    square.parameters.rootColourMap = "root colour";
    // Without random shades and with a straight blend, root and tip show exactly the colours they
    // were given.
    square.parameters.lightenProbability = 0;
    square.parameters.darkenProbability = 0;
    square.parameters.colourBias = 0.5f;
    square.builder.noColours = false;
    square.builder.simpleColours = false;
    square.build();
    const HBCurveSet& hair = square.hair();
    ASSERT_EQ(hair.strandCount(), square.roots().count());
    ASSERT_GT(hair.strandCount(), 0u);
    ASSERT_TRUE(hair.hasColours());
    const float side = float(map.size);
    for (std::size_t strand = 0; strand < hair.strandCount(); ++strand) {
        // The nearest texel: the UV times the side, truncated.
        const V2f& uv = square.roots().uvs[strand];
        const auto x = std::uint32_t(side * uv.x);
        const auto y = std::uint32_t(side * uv.y);
        // The remainders repeat the wrap into a byte made when the map was filled.
        const V3f texel = V3f(float(x % 256), float(y % 256), float((x / 4) % 256)) / 255;
        const V3f& root = hair.colours[hair.vertexOffsets[strand]];
        // A strand ends just before the offset at which the next one starts.
        const V3f& tip = hair.colours[hair.vertexOffsets[strand + 1] - 1];
        EXPECT_TRUE(root.equalWithAbsError(texel * (1 - square.parameters.rootDarkening), 1e-6f))
            << root << " at UV " << uv;
        EXPECT_TRUE(tip.equalWithAbsError(square.parameters.tipColour, 1e-6f)) << tip;
    }
}

TEST(Cuts, FinishedCurvesLoseTheirEnds)
{
    SquareHair square;
    square.useBaseDensity();
    square.build();
    // Set only after the build, so the hair is first grown at its full length of 4. Cutting 1.5
    // off leaves 2.5.
    square.parameters.reduceLengthAmount = 1.5f;
    HBCurveSetList output(1);
    bool replaced = false;
    // Given an output list, the cut hair goes there and replaced is set; the source keeps its five
    // vertices, as checked below.
    square.builder.cutCurves(nullptr, 0, square.curves, &output, &replaced);
    EXPECT_TRUE(replaced);
    ASSERT_TRUE(output[0]);
    ASSERT_EQ(output[0]->strandCount(), 200u);
    // The stored lengths are computed on request, so they are renewed before they are read.
    output[0]->updateLengths();
    for (std::size_t strand = 0; strand < 200; ++strand)
        EXPECT_NEAR(output[0]->strandLengths[strand], 2.5f, 1e-4f);
    EXPECT_EQ(square.hair().vertexCount(0), 5u);

    // Without an output list the curves are cut in place, and nothing is reported as replaced.
    square.builder.cutCurves(nullptr, 0, square.curves, nullptr, &replaced);
    EXPECT_FALSE(replaced);
    square.curves[0]->updateLengths();
    EXPECT_NEAR(square.hair().strandLengths[7], 2.5f, 1e-4f);
}

TEST(CurveMesh, RibbonsFollowTheirSourceAndEmptyWithIt)
{
    HBCurveSet curves;
    // Strand 0 has segments of length 1 and 2; the two points of strand 1 coincide.
    curves.vertices = {V3f(0), V3f(0, 1, 0), V3f(0, 3, 0), V3f(1, 0, 0), V3f(1, 0, 0)};
    curves.vertexOffsets = {0, 3, 5};
    curves.updateLengths();
    HBCurveMesh mesh;
    mesh.setSource(&curves);
    // Five curve vertices on two sides make 10, and three segments with two triangles each need 18
    // indices. The estimate is available before the build and must match its sizes.
    EXPECT_EQ(mesh.estimateMemory(), 2 * 5 * sizeof(HBCurveMeshVertex) + 6 * 3 * sizeof(std::uint32_t));
    mesh.build();
    ASSERT_EQ(mesh.vertices.size(), 10u);
    EXPECT_EQ(mesh.indices.size(), 18u);
    // Both sides of a ribbon lie on the strand; t is the share of the length up to the vertex's next one.
    EXPECT_EQ(mesh.vertices[1].position, mesh.vertices[6].position);
    EXPECT_FLOAT_EQ(mesh.vertices[1].textureCoordinate.y, 1);
    // Vertex 0 already counts the segment after it, 1 of 3, so vertex 1 reaches 3 of 3. All five
    // vertices of one side come before those of the other, which makes 1 and 6 a pair.
    EXPECT_FLOAT_EQ(mesh.vertices[0].textureCoordinate.y, 1 / 3.0f);
    EXPECT_EQ(mesh.vertices[6].textureCoordinate.x, 1);
    // The collapsed strand has no length, and a plain colour.
    EXPECT_EQ(mesh.vertices[3].textureCoordinate.y, 0);
    EXPECT_EQ(mesh.vertices[3].colour, V3f(0.5f));

    const HBCurveSet empty;
    // Changing the source does not touch the finished ribbons; the build that follows has to empty
    // them.
    mesh.setSource(&empty);
    mesh.build();
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
}
