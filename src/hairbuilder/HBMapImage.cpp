/*
 * Holds a square picture as raw pixels, a zlib stream or a JPEG-LS stream, and marks the triangles
 * of a mesh that have red under them. `convertStore` carries out the conversions and gives up the
 * old form only once the new one exists. Sampling reads the raw pixels, so a packed picture has to
 * be unpacked first. `bindMesh` sizes the face mask and marks it dirty, and `updateFaceMask` then
 * fills it through the texel map.
 */
#include "hairbuilder/HBMapImage.h"

#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBMesh.h"
#include "hairbuilder/HBTexelMap.h"

#include <charls/charls.h>
#include <zlib.h>

using namespace HB;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int bitsPerSample = 8;
constexpr int alphaChannel = 3;
constexpr std::uint8_t opaque = 255;

// Each codec returns nothing when it fails.

Bytes deflated(const Bytes& pixels, std::uint32_t /*side*/)
{
    // `compressBound` is the worst case; `compress` replaces it with the length really used, to
    // which the stream is then cut.
    uLongf length = compressBound(pixels.size());
    Bytes stream(length);
    const bool done = compress(stream.data(), &length, pixels.data(), pixels.size()) == Z_OK;
    stream.resize(done ? length : 0);
    return stream;
}

Bytes inflated(const Bytes& stream, std::uint32_t side)
{
    // Tested before the pixels are allocated, so a short stream with a huge side costs no memory.
    if (!zlibCanHold(stream.size(), side))
        return {};
    Bytes pixels(pictureBytes(side));
    uLongf length = pixels.size();
    // A stream that unpacks to fewer bytes than the picture needs is refused as well.
    if (uncompress(pixels.data(), &length, stream.data(), stream.size()) != Z_OK || length != pixels.size())
        return {};
    return pixels;
}

Bytes encodedJpegLs(const Bytes& pixels, std::uint32_t side)
try {
    // Noise grows under this coding, by more than the library's own estimate allows for.
    constexpr std::size_t headerRoom = 1024;
    Bytes stream(2 * pixels.size() + headerRoom);
    charls::jpegls_encoder encoder;
    encoder.frame_info({side, side, bitsPerSample, HBMapImage::bytesPerPixel})
        .interleave_mode(charls::interleave_mode::line)
        .destination(stream);
    stream.resize(encoder.encode(pixels));
    return stream;
} catch (const charls::jpegls_error&) {
    return {};
}

Bytes decodedJpegLs(const Bytes& stream, std::uint32_t side)
try {
    if (!jpegLsCanHold(stream, side))
        return {};
    // The second argument has the header read at once, which must happen before decoding.
    const charls::jpegls_decoder decoder(stream, true);
    Bytes pixels(pictureBytes(side));
    decoder.decode(pixels);
    return pixels;
} catch (const charls::jpegls_error&) {
    return {};
}

void convertStore(Bytes& source, Bytes& target, std::uint32_t side, Bytes (*codec)(const Bytes&, std::uint32_t))
{
    // A filled target is taken as it is, and the source then stays too.
    if (source.empty() || !target.empty())
        return;
    target = codec(source, side);
    // A codec may return a vector with far more capacity than content, as the JPEG-LS encoder
    // starts from twice the pixels.
    target.shrink_to_fit();
    // After a failed conversion the source is the only copy of the picture, so it is kept.
    if (!target.empty())
        releaseStorage(source);
}

} // namespace

std::size_t HB::pictureBytes(std::uint32_t side)
{
    // In 32 bits a side of 65536 would give a product of 0. The limit is divided below, not the
    // count multiplied, and a side that is too large yields 0 bytes.
    const std::uint64_t pixelCount = std::uint64_t(side) * side;
    return pixelCount <= countLimit / HBMapImage::bytesPerPixel ? pixelCount * HBMapImage::bytesPerPixel : 0;
}

bool HB::zlibCanHold(std::size_t streamBytes, std::uint32_t side)
{
    // Deflate packs at most 1032 bytes into one.
    constexpr std::uint64_t largestRatio = 1032;
    // A stream of 100 bytes can unpack to at most 103200.
    return pictureBytes(side) <= largestRatio * streamBytes;
}

bool HB::jpegLsCanHold(const std::vector<std::uint8_t>& stream, std::uint32_t side)
try {
    charls::jpegls_decoder decoder;
    decoder.source(stream).read_header();
    const charls::frame_info& frame = decoder.frame_info();
    const charls::interleave_mode interleave = decoder.interleave_mode();
    // Without interleaving the components would come as separate planes, while the pixels here
    // keep the channels of a pixel together.
    if (frame.width != side || frame.height != side || frame.bits_per_sample != bitsPerSample ||
        frame.component_count != HBMapImage::bytesPerPixel || interleave == charls::interleave_mode::none)
        return false;
    // Each line costs at least one bit, even a single run across it; interleaved by line, each component codes
    // its own. That catches a stream cut short or a header put on a short stream, not a large picture: a uniform
    // one of the largest side takes a few kilobytes.
    const std::uint64_t codedLines =
        std::uint64_t(side) * (interleave == charls::interleave_mode::line ? HBMapImage::bytesPerPixel : 1);
    constexpr std::uint64_t bitsPerByte = 8;
    // At side 1024 with one run a line, the stream needs at least 1024 bits, or 128 bytes.
    return codedLines <= bitsPerByte * stream.size();
} catch (const charls::jpegls_error&) {
    return false;
}

HBMapImage::HBMapImage(std::uint32_t side) : size(side), pixels(pictureBytes(side))
{
    // The vector starts with zeros, so a new picture is opaque black.
    for (std::size_t alpha = alphaChannel; alpha < pixels.size(); alpha += bytesPerPixel)
        pixels[alpha] = opaque;
}

// The mask keeps its size but starts all false. The texture is not shared, since each image
// deletes its own.
HBMapImage::HBMapImage(const HBMapImage& other)
    : kind(other.kind), size(other.size), pixels(other.pixels), zlibData(other.zlibData), jpegLsData(other.jpegLsData),
      meshId(other.meshId), faceMask(other.faceMask.size(), false)
{}

HBMapImage::~HBMapImage()
{
    deleteTexture();
}

void HBMapImage::clear()
{
    deleteTexture();
    meshId.clear();
    releaseStorage(faceMask);
    releaseStorage(pixels);
    releaseStorage(zlibData);
    releaseStorage(jpegLsData);
}

bool HBMapImage::hasPixels() const
{
    // The test for emptiness matters for a side that is too large, where `pictureBytes` is 0 and
    // equals the size of an empty list.
    return !pixels.empty() && pixels.size() == pictureBytes(size);
}

const std::uint8_t* HBMapImage::pixelAt(std::int64_t x, std::int64_t y) const
{
    // With size 256, a coordinate of 300 reads pixel 255. A negative one becomes huge as an
    // unsigned number and reads 255 too. The pixels must be present, as nothing here checks for
    // them.
    const auto inside = [this](std::int64_t coordinate) { return std::min<std::uint64_t>(coordinate, size - 1); };
    return &pixels[(inside(y) * size + inside(x)) * bytesPerPixel];
}

const std::uint8_t* HBMapImage::nearestPixel(const V2f& uv) const
{
    return pixelAt(HB::truncate(float(size) * uv.x), HB::truncate(float(size) * uv.y));
}

float HBMapImage::filteredRed(const V2f& uv) const
{
    // Pixel centres lie at halves, hence the shift. With size 4, u = 0.5 gives 1.5, midway between
    // the centres of pixels 1 and 2.
    const V2f place = uv * float(size) - V2f(0.5f);
    const std::int64_t x = HB::truncate(place.x);
    const std::int64_t y = HB::truncate(place.y);
    const auto alongRow = [&](std::int64_t row) {
        return mix(texelRed(x, row), texelRed(x + 1, row), place.x - float(x));
    };
    return mix(alongRow(y), alongRow(y + 1), place.y - float(y)) * unitPerByte;
}

void HBMapImage::bindMesh(const HBMesh& mesh)
{
    meshId = mesh.id;
    faceMask.assign(mesh.triangleCount(), false);
    faceMaskDirty = true;
}

bool HBMapImage::hasRedAtPixel(std::uint64_t pixel) const
{
    // The bound also makes this false when there are no raw pixels.
    return pixel < pixels.size() / bytesPerPixel && pixels[pixel * bytesPerPixel] != 0;
}

bool HBMapImage::hasRedUnderCorner(const HBMesh& mesh, std::size_t triangle) const
{
    const float side = float(size);
    for (int corner = 0; corner < 3; ++corner) {
        // Only the pixel's number is bounded, not its column: u = 1 reads the start of the next row.
        const V2f& uv = mesh.vertices[mesh.triangleVertex(triangle, corner)].uv;
        // With side 256, the corner (0.5, 0.25) is pixel 64 * 256 + 128 = 16512.
        if (hasRedAtPixel(HB::truncate(std::floor(side * uv.y) * side + std::floor(side * uv.x))))
            return true;
    }
    return false;
}

void HBMapImage::updateFaceMask(const HBTexelMap* texelMap, const HBMesh& mesh)
{
    if (!faceMaskDirty)
        return;
    const std::size_t count = faceMask.size();
    // Cleared before the inputs are checked. If one is lacking, the mask stays false and dirty,
    // and a later call tries again.
    faceMask.assign(count, false);
    if (!hasPixels() || !texelMap || texelMap->texels.empty() || texelMap->texels.size() < count ||
        mesh.triangleCount() < count)
        return;

    // Widened before multiplying, so that the pixel number cannot wrap in 32 bits.
    const auto isRed = [this](const HBTexel& texel) { return hasRedAtPixel(std::uint64_t(texel.y) * size + texel.x); };
    for (std::size_t triangle = 0; triangle < count; ++triangle) {
        const std::vector<HBTexel>& texels = texelMap->texels[triangle];
        faceMask[triangle] =
            texels.empty() ? hasRedUnderCorner(mesh, triangle) : std::any_of(texels.begin(), texels.end(), isRed);
    }
    faceMaskDirty = false;
}

void HBMapImage::compressZlib()
{
    // On success the raw pixels are gone, and `hasPixels` is false until they are unpacked again.
    convertStore(pixels, zlibData, size, deflated);
}

void HBMapImage::decompressZlib()
{
    convertStore(zlibData, pixels, size, inflated);
}

void HBMapImage::encodeJpegLs()
{
    convertStore(pixels, jpegLsData, size, encodedJpegLs);
}

void HBMapImage::decodeJpegLs()
{
    // If decoding fails, the stream is kept and `pixels` stays empty, so `hasPixels` tells whether
    // it worked.
    convertStore(jpegLsData, pixels, size, decodedJpegLs);
}
