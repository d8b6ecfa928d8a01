#include "BuilderFixture.h"

#include "hairbuilder/HBTexelMap.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace {

/// Smooth with some noise, as a painted map is.
std::unique_ptr<HBMapImage> makePaintedImage(std::uint32_t side)
{
    auto image = std::make_unique<HBMapImage>(side);
    std::mt19937 random(5);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            std::uint8_t* pixel = &image->pixels[4 * (std::size_t(y) * side + x)];
            pixel[0] = std::uint8_t(x * 255 / side);
            pixel[1] = std::uint8_t(y * 255 / side);
            pixel[2] = std::uint8_t(random() % 7);
        }
    }
    return image;
}

std::vector<std::uint8_t> imageRecord(const HBMapImage& image)
{
    std::uint64_t size = 0;
    image.serializedSize(size);
    std::vector<std::uint8_t> record(size);
    image.write(record.data());
    return record;
}

/// A mesh of one triangle with the given corners in texels of a map of the builder's size.
HBMesh texelTriangle(V2f a, V2f b, V2f c)
{
    HBMesh mesh;
    for (const V2f& texel : {a, b, c})
        mesh.vertices.push_back({V3f(texel.x, 0, texel.y), V3f(0, 1, 0), texel / float(HB::mapSize)});
    mesh.cornerVertices = {0, 1, 2};
    mesh.faceSizes = {3};
    mesh.sourceVertices = {0, 1, 2};
    mesh.finalize();
    return mesh;
}

/// Side of the small maps that the sampling tests read.
constexpr std::uint32_t sampledSide = 16;

/// Red, green and blue that differ from every neighbour, by uneven steps, so that each weight of a filter shows.
V3f texelBytes(std::uint32_t x, std::uint32_t y)
{
    return V3f(float((37 * x + 11 * y * y) % 256), float((5 * x * x + 3 * y) % 256), float((x * y + 91) % 256));
}

std::unique_ptr<HBMapImage> makeSampledImage()
{
    auto image = std::make_unique<HBMapImage>(sampledSide);
    for (std::uint32_t y = 0; y < sampledSide; ++y) {
        for (std::uint32_t x = 0; x < sampledSide; ++x) {
            const V3f bytes = texelBytes(x, y);
            std::uint8_t* pixel = &image->pixels[4 * (std::size_t(y) * sampledSide + x)];
            pixel[0] = std::uint8_t(bytes.x);
            pixel[1] = std::uint8_t(bytes.y);
            pixel[2] = std::uint8_t(bytes.z);
        }
    }
    return image;
}

/// That many roots, all on mesh 0. The samplers read nothing of a root set but its mesh indices.
HBRootSet rootsOnFirstMesh(std::size_t count)
{
    HBRootSet roots;
    roots.meshIndices.assign(count, 0);
    return roots;
}

} // namespace

TEST(MapImage, ZlibAndJpegLsKeepEveryByte)
{
    const auto original = makePaintedImage(256);
    HBMapImage image(*original);
    image.compressZlib();
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_FALSE(image.hasPixels());
    ASSERT_FALSE(image.zlibData.empty());
    EXPECT_LT(image.zlibData.size(), original->pixels.size());
    image.decompressZlib();
    EXPECT_EQ(image.pixels, original->pixels);
    EXPECT_TRUE(image.zlibData.empty());

    image.encodeJpegLs();
    ASSERT_FALSE(image.jpegLsData.empty());
    EXPECT_TRUE(image.pixels.empty());
    // A copy keeps the coded picture.
    HBMapImage copy(image);
    EXPECT_EQ(copy.jpegLsData, image.jpegLsData);
    image.decodeJpegLs();
    EXPECT_EQ(image.pixels, original->pixels);
    copy.decodeJpegLs();
    EXPECT_EQ(copy.pixels, original->pixels);
}

TEST(MapImage, DamagedOrForeignStoresAreLeftAsTheyWere)
{
    HBMapImage image(*makePaintedImage(64));
    image.compressZlib();
    const std::vector<std::uint8_t> stream = image.zlibData;
    image.zlibData.resize(stream.size() / 2);
    const std::vector<std::uint8_t> cut = image.zlibData;
    image.decompressZlib();
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.zlibData, cut);

    // A JPEG-LS picture of another size is not this image's.
    HBMapImage small(*makePaintedImage(32));
    small.encodeJpegLs();
    HBMapImage other(64);
    other.pixels.clear();
    other.jpegLsData = small.jpegLsData;
    other.decodeJpegLs();
    EXPECT_TRUE(other.pixels.empty());
    EXPECT_EQ(other.jpegLsData, small.jpegLsData);
    other.jpegLsData.assign(100, 0x55);
    other.decodeJpegLs();
    EXPECT_TRUE(other.pixels.empty());
}

TEST(MapImageRecord, EachStoreRoundTripsAndReadersEmptyTheOthers)
{
    const auto original = makePaintedImage(128);
    original->meshId = "{mesh}";
    original->kind = HBMapImage::ColourMap;
    for (const char* form : {"pixels", "zlib", "jpeg-ls"}) {
        SCOPED_TRACE(form);
        HBMapImage image(*original);
        if (std::string(form) == "zlib")
            image.compressZlib();
        if (std::string(form) == "jpeg-ls")
            image.encodeJpegLs();
        const HBMapImage before(image);
        const std::vector<std::uint8_t> record = imageRecord(image);
        EXPECT_EQ(image.pixels, before.pixels);
        EXPECT_EQ(image.zlibData, before.zlibData);
        EXPECT_EQ(image.jpegLsData, before.jpegLsData);

        HBMapImage read(8);
        read.jpegLsData = {1, 2, 3};
        ASSERT_EQ(read.read(record.data(), record.data() + record.size()), record.data() + record.size());
        EXPECT_TRUE(read.pixels.empty());
        EXPECT_TRUE(read.jpegLsData.empty());
        EXPECT_EQ(read.size, 128u);
        EXPECT_EQ(read.kind, HBMapImage::ColourMap);
        EXPECT_EQ(read.meshId, "{mesh}");
        read.decompressZlib();
        EXPECT_EQ(read.pixels, original->pixels);
    }

    const std::vector<std::uint8_t> record = imageRecord(*original);
    const HBMapImage untouched(*makeGreyImage(9, 16));
    for (std::size_t cut = 0; cut < record.size(); cut += 7) {
        HBMapImage image(untouched);
        ASSERT_EQ(image.read(record.data(), record.data() + cut), nullptr);
        ASSERT_EQ(image.pixels, untouched.pixels);
        ASSERT_EQ(image.size, 16u);
    }
}

TEST(MapImageRecord, RawPixelsMustFillThePicture)
{
    // Kind, mesh id, side and the raw pixels, without a version.
    const auto legacyRecord = [](std::uint32_t side, std::uint32_t byteCount) {
        std::vector<std::uint8_t> record(4 + 4 + 1 + 4 + 4 + byteCount, 0x80);
        const std::uint32_t words[] = {HBMapImage::ValueMap, 1};
        std::memcpy(&record[0], words, 8);
        record[8] = 0;
        std::memcpy(&record[9], &side, 4);
        std::memcpy(&record[13], &byteCount, 4);
        return record;
    };
    HBMapImage image(*makeGreyImage(3, 4));
    image.compressZlib();
    const std::vector<std::uint8_t> good = legacyRecord(4, 64);
    ASSERT_NE(image.readLegacyPixels(good.data(), good.data() + good.size()), nullptr);
    // It was held compressed, so it is again.
    EXPECT_TRUE(image.pixels.empty());
    image.decompressZlib();
    EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(64, 0x80));

    for (const auto& bad : {legacyRecord(4, 60), legacyRecord(4, 68), legacyRecord(0x40000000, 0)}) {
        HBMapImage kept(*makeGreyImage(3, 4));
        EXPECT_EQ(kept.readLegacyPixels(bad.data(), bad.data() + bad.size()), nullptr);
        EXPECT_EQ(kept.pixels, makeGreyImage(3, 4)->pixels);
    }
}

namespace {

/// A versioned record of a value map of the given side, its mesh id empty, around the data as they are.
std::vector<std::uint8_t> streamRecord(std::uint32_t side, const std::vector<std::uint8_t>& data)
{
    const std::uint32_t head[] = {1, HBMapImage::ValueMap, 1};
    const std::uint32_t tail[] = {side, std::uint32_t(data.size())};
    std::vector<std::uint8_t> record(sizeof head + 1 + sizeof tail);
    std::memcpy(&record[0], head, sizeof head);
    std::memcpy(&record[sizeof head + 1], tail, sizeof tail);
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

/// The stream with the width and height of its frame header replaced.
std::vector<std::uint8_t> withFrameSide(std::vector<std::uint8_t> stream, std::uint16_t side)
{
    // The JPEG-LS frame marker, then a 16-bit length and the sample precision before height and width.
    const std::uint8_t marker[] = {0xFF, 0xF7};
    const auto frame = std::search(stream.begin(), stream.end(), std::begin(marker), std::end(marker));
    EXPECT_NE(frame, stream.end());
    for (const std::ptrdiff_t at : {5, 7}) {
        frame[at] = std::uint8_t(side >> 8);
        frame[at + 1] = std::uint8_t(side);
    }
    return stream;
}

} // namespace

TEST(MapImageRecord, StreamsMustBeAbleToHoldTheirSide)
{
    using Reader = const std::uint8_t* (HBMapImage::*)(const std::uint8_t*, const std::uint8_t*);
    HBMapImage painted(*makePaintedImage(64));
    painted.encodeJpegLs();
    const std::vector<std::uint8_t> jpegLs = painted.jpegLsData;
    HBMapImage deflated(*makePaintedImage(64));
    deflated.compressZlib();
    HBMapImage grey(*makeGreyImage(3, 16));
    grey.encodeJpegLs();

    // A true stream, and one without a picture, as a cleared image writes it.
    HBMapImage image;
    std::vector<std::uint8_t> record = streamRecord(64, jpegLs);
    ASSERT_EQ(image.readJpegLs(record.data(), record.data() + record.size()), record.data() + record.size());
    image.decodeJpegLs();
    EXPECT_EQ(image.pixels, makePaintedImage(64)->pixels);
    record = streamRecord(HB::mapSize, {});
    for (const Reader reader : {&HBMapImage::read, &HBMapImage::readJpegLs}) {
        ASSERT_NE((image.*reader)(record.data(), record.data() + record.size()), nullptr);
        EXPECT_EQ(image.size, HB::mapSize);
    }

    // A few dozen bytes can code neither the largest side nor one the stream does not state.
    const struct {
        const char* name;
        Reader reader;
        std::vector<std::uint8_t> record;
    } bad[] = {
        {"JPEG-LS header says the largest side", &HBMapImage::readJpegLs,
         streamRecord(32767, withFrameSide(grey.jpegLsData, 32767))},
        {"JPEG-LS header says another side", &HBMapImage::readJpegLs, streamRecord(128, jpegLs)},
        {"JPEG-LS header cut off", &HBMapImage::readJpegLs, streamRecord(64, {jpegLs.begin(), jpegLs.begin() + 10})},
        {"not JPEG-LS", &HBMapImage::readJpegLs, streamRecord(64, deflated.zlibData)},
        {"zlib stream too short", &HBMapImage::read, streamRecord(32767, deflated.zlibData)},
    };
    for (const auto& [name, reader, record] : bad) {
        SCOPED_TRACE(name);
        HBMapImage kept(*makeGreyImage(3, 16));
        EXPECT_EQ((kept.*reader)(record.data(), record.data() + record.size()), nullptr);
        EXPECT_EQ(kept.size, 16u);
        EXPECT_EQ(kept.pixels, makeGreyImage(3, 16)->pixels);
        EXPECT_TRUE(kept.jpegLsData.empty() && kept.zlibData.empty());
    }
}

TEST(TexelMap, SmallTriangleOwnsItsTexels)
{
    const HBMesh mesh = texelTriangle(V2f(0, 0), V2f(4, 0), V2f(0, 4));
    HBTexelMap map(HB::mapSize);
    map.build(mesh);
    // The 15 texels with x + y <= 4, but for (4, 0) and (0, 4), which lie outside the half-open box.
    ASSERT_EQ(map.texels.size(), 1u);
    EXPECT_EQ(map.texels[0].size(), 15u - 2);
    EXPECT_EQ(map.positions[0].size(), 15u - 2);
    for (const HBTexel& texel : map.texels[0]) {
        EXPECT_LE(texel.x + texel.y, 4u);
        EXPECT_LE(std::max(texel.x, texel.y), 3u);
    }
}

TEST(FaceMask, AdmitsPaintedTrianglesAndWaitsForWhatItLacks)
{
    SquareHair square;
    HBMapImage& image = square.addMap("density", 0);
    // Paint the lower left corner, which only the first triangle (0, 1, 2) covers.
    for (std::uint32_t y = 200; y < 260; ++y)
        std::memset(&image.pixels[4 * (std::size_t(y) * image.size + 130)], 255, 3);
    image.faceMaskDirty = true;
    image.updateFaceMask(square.parameters.findTexelMap(0), *square.parameters.meshes[0]);
    EXPECT_FALSE(image.faceMaskDirty);
    EXPECT_TRUE(image.admits(0));
    EXPECT_FALSE(image.admits(1));
    EXPECT_FALSE(image.admits(2));

    // Without texel maps, or without pixels, the mask keeps one clear bit a triangle and waits.
    image.faceMaskDirty = true;
    image.updateFaceMask(nullptr, *square.parameters.meshes[0]);
    EXPECT_EQ(image.faceMask.size(), 2u);
    EXPECT_FALSE(image.admits(0));
    EXPECT_TRUE(image.faceMaskDirty);
    const HBTexelMap empty(HB::mapSize);
    image.updateFaceMask(&empty, *square.parameters.meshes[0]);
    EXPECT_TRUE(image.faceMaskDirty);
    image.compressZlib();
    image.updateFaceMask(square.parameters.findTexelMap(0), *square.parameters.meshes[0]);
    EXPECT_TRUE(image.faceMaskDirty);
    image.decompressZlib();
    image.updateFaceMask(square.parameters.findTexelMap(0), *square.parameters.meshes[0]);
    EXPECT_TRUE(image.admits(0));
}

TEST(MapSampling, ImagesThatCannotBeReadCountAsAbsent)
{
    SquareHair square;
    square.useBaseDensity();
    square.distribute();
    ASSERT_EQ(square.roots().count(), 200u);
    std::vector<float> values;
    HBParameters::sampleMapValues(square.parameters.findMap("density"), square.roots(), square.roots().uvs, values);
    ASSERT_EQ(values.size(), 200u);
    for (const float value : values)
        EXPECT_FLOAT_EQ(value, 1);

    // A stored map has no pixels to read, nor has one of the wrong size; the roots must not read past them.
    for (const char* state : {"compressed", "short", "no texel maps"}) {
        SCOPED_TRACE(state);
        SquareHair broken;
        broken.useBaseDensity();
        HBMapImage& image = *broken.parameters.maps["density"][0];
        if (std::string(state) == "compressed")
            image.compressZlib();
        else if (std::string(state) == "short")
            image.pixels.resize(image.pixels.size() / 2);
        else
            broken.parameters.releaseTexelMaps();
        HBParameters::sampleMapValues(broken.parameters.findMap("density"), square.roots(), square.roots().uvs, values);
        broken.distribute();
        if (std::string(state) == "no texel maps") {
            // Sampling reads pixels only: the texel maps play no part.
            EXPECT_EQ(values, std::vector<float>(200, 1.0f));
            EXPECT_EQ(broken.roots().count(), 200u);
        } else {
            EXPECT_TRUE(values.empty());
            EXPECT_EQ(broken.roots().count(), 0u);
        }
    }
    std::vector<float> scratch;
    EXPECT_EQ(square.builder.rootMapValues("unknown", nullptr, square.roots(), scratch), nullptr);
    const float* sampled = square.builder.rootMapValues("density", nullptr, square.roots(), scratch);
    ASSERT_NE(sampled, nullptr);
    EXPECT_FLOAT_EQ(sampled[199], 1);
}

TEST(MapSampling, ValuesAreBilinearBetweenTexelCentres)
{
    HBMapImageList images;
    images.push_back(makeSampledImage());
    const float side = float(sampledSide);
    const auto red = [](std::uint32_t x, std::uint32_t y) { return double(texelBytes(x, y).x); };
    const std::uint32_t last = sampledSide - 1;
    struct Case {
        const char* where;
        V2f texel; ///< The UV times the side.
        double bytes;
    };
    const Case cases[] = {
        {"on a texel centre", {10.5f, 3.5f}, red(10, 3)},
        {"a quarter along the row", {10.75f, 3.5f}, 0.75 * red(10, 3) + 0.25 * red(11, 3)},
        {"a quarter down the column", {10.5f, 3.75f}, 0.75 * red(10, 3) + 0.25 * red(10, 4)},
        {"between four centres",
         {6.875f, 12.125f},
         (0.625 * red(6, 11) + 0.375 * red(7, 11)) * 0.375 + (0.625 * red(6, 12) + 0.375 * red(7, 12)) * 0.625},
        // Within half a texel of the low edge the weight of the lower column turns negative.
        {"near the low edge", {0.25f, 5.5f}, 1.25 * red(0, 5) - 0.25 * red(1, 5)},
        {"at the high corner", {side, side}, red(last, last)},
        {"past the high edge of a row", {side - 0.25f, 2.5f}, red(last, 2)},
    };
    HBRootSet roots = rootsOnFirstMesh(std::size(cases));
    std::vector<V2f> uvs;
    for (const Case& sample : cases)
        uvs.push_back(sample.texel / side);
    std::vector<float> values;
    HBParameters::sampleMapValues(&images, roots, uvs, values);
    ASSERT_EQ(values.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(values[i], cases[i].bytes / 255, 1e-6) << cases[i].where;

    // A root on a mesh without an image reads 0; the first root decides whether the map exists at all.
    images.emplace_back();
    roots.meshIndices = {0, 1};
    uvs = {V2f(10.5f, 3.5f) / side, V2f(10.5f, 3.5f) / side};
    HBParameters::sampleMapValues(&images, roots, uvs, values);
    EXPECT_THAT(values, testing::ElementsAre(testing::FloatNear(float(red(10, 3) / 255), 1e-6f), 0.0f));
    roots.meshIndices = {1, 0};
    HBParameters::sampleMapValues(&images, roots, uvs, values);
    EXPECT_TRUE(values.empty());
    HBParameters::sampleMapValues(&images, HBRootSet(), {}, values);
    EXPECT_TRUE(values.empty());
}

TEST(MapSampling, ColoursAreThoseOfTheTexelUnderTheRoot)
{
    HBMapImageList images;
    images.push_back(makeSampledImage());
    images.emplace_back();
    const float side = float(sampledSide);
    const std::uint32_t last = sampledSide - 1;
    // No half-texel offset and no filter: anywhere inside a texel reads that texel.
    const std::pair<V2f, V3f> cases[] = {
        {{10.75f, 3.2f}, texelBytes(10, 3)},        {{10.0f, 3.99f}, texelBytes(10, 3)},
        {{0.0f, 0.0f}, texelBytes(0, 0)},           {{side, side}, texelBytes(last, last)},
        {{side - 0.5f, 0.5f}, texelBytes(last, 0)},
    };
    HBRootSet roots = rootsOnFirstMesh(std::size(cases) + 1);
    roots.meshIndices.back() = 1;
    std::vector<V2f> uvs;
    for (const auto& [texel, bytes] : cases)
        uvs.push_back(texel / side);
    uvs.push_back(V2f(0.5f));
    std::vector<V3f> colours;
    HBParameters::sampleMapColours(&images, roots, uvs, colours);
    ASSERT_EQ(colours.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const V3f expected = cases[i].second / 255.0f;
        EXPECT_TRUE(colours[i].equalWithAbsError(expected, 1e-6f)) << colours[i] << " at " << cases[i].first;
    }
    EXPECT_EQ(colours.back(), V3f(0)) << "a root on a mesh without an image is black";
}
