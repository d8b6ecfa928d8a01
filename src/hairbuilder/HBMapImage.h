#pragma once

#include "hairbuilder/HBTypes.h"

#include <memory>
#include <string>

class HBMesh;
struct HBTexelMap;

/// One parameter's map on one growth mesh: a square RGBA image whose row 0 lies at v = 0.
///
/// The picture is held in one of three stores. A conversion does nothing unless its source is filled and its target
/// empty; it empties the source when it succeeds and changes nothing when it fails.
class HBMapImage
{
public:
    enum Kind : std::uint32_t { ValueMap = 0, ColourMap = 1 };
    static constexpr int bytesPerPixel = 4;
    static constexpr float unitPerByte = 1.0f / 255;

    /// Opaque black.
    explicit HBMapImage(std::uint32_t side = 0);
    /// The copy has no texture, and its face mask is clear and dirty.
    HBMapImage(const HBMapImage& other);
    HBMapImage& operator=(const HBMapImage&) = delete;
    ~HBMapImage();

    /// Drops the picture, the texture, the mask and the binding; keeps the kind and the size.
    void clear();

    /// Whether `pixels` holds the whole picture. Without it, the image counts as absent wherever maps are read.
    bool hasPixels() const;
    // These need the pixels. A coordinate outside the image, on either side, reads the last column or row.
    float texelRed(std::int64_t x, std::int64_t y) const { return *pixelAt(x, y); }
    const std::uint8_t* nearestPixel(const V2f& uv) const;
    /// Bilinear, from 0 to 1. Within half a texel of the low edges it extrapolates.
    float filteredRed(const V2f& uv) const;

    /// Gives the mask one clear bit a triangle and marks it dirty.
    void bindMesh(const HBMesh& mesh);
    /// When the mask is dirty, admits each triangle that has some red in a texel it owns or, owning none, under a
    /// corner. Without pixels or a texel map of the whole mesh, the mask stays clear and dirty.
    void updateFaceMask(const HBTexelMap* texelMap, const HBMesh& mesh);
    bool admits(std::size_t triangle) const { return HB::isSet(faceMask, triangle); }

    void compressZlib();
    void decompressZlib();
    /// Lossless.
    void encodeJpegLs();
    void decodeJpegLs();

    // The texture lives in the current OpenGL context. Without one, deleting makes no OpenGL call.
    void createTexture();
    void deleteTexture();

    // Records. Writing leaves the image in the form it had. A reader returns the position after the record, or null
    // for a cut-off or corrupt one or one whose picture would not fit in the memory left, and then changes nothing.

    /// Adds the size of the record to `total`.
    void serializedSize(std::uint64_t& total) const;
    void write(std::uint8_t* position) const;
    const std::uint8_t* read(const std::uint8_t* record, const std::uint8_t* end);
    const std::uint8_t* readJpegLs(const std::uint8_t* record, const std::uint8_t* end);
    /// The older record, without a version.
    const std::uint8_t* readLegacy(const std::uint8_t* record, const std::uint8_t* end);
    /// The older record with raw pixels. An image that was held zlib-compressed is so again afterwards.
    const std::uint8_t* readLegacyPixels(const std::uint8_t* record, const std::uint8_t* end);

    std::uint32_t kind = ValueMap;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> zlibData;
    std::vector<std::uint8_t> jpegLsData;
    bool textureCreated = false;
    std::uint32_t textureName = 0;
    std::string meshId;
    bool faceMaskDirty = true;
    HBBitList faceMask; ///< One bit for each triangle of the bound mesh.

private:
    const std::uint8_t* pixelAt(std::int64_t x, std::int64_t y) const;
    bool hasRedAtPixel(std::uint64_t pixel) const;
    bool hasRedUnderCorner(const HBMesh& mesh, std::size_t triangle) const;
};

/// A parameter's map: one image for each growth mesh, null where the mesh has none.
using HBMapImageList = std::vector<std::unique_ptr<HBMapImage>>;

namespace HB {

/// The bytes of a raw picture; 0 when they would not fit 32 bits.
std::size_t pictureBytes(std::uint32_t side);

// Whether a stored picture could be one of `side` pixels a side. A stream that could not is corrupt, and is refused
// before the picture's memory is asked for.
bool zlibCanHold(std::size_t streamBytes, std::uint32_t side);
/// Also false when the stream is no 8-bit RGBA picture with its components interleaved.
bool jpegLsCanHold(const std::vector<std::uint8_t>& stream, std::uint32_t side);

/// The image of a mesh if it can be read, else null. The list may be null or too short.
inline const HBMapImage* readableImage(const HBMapImageList* images, std::size_t mesh)
{
    const HBMapImage* image = images && mesh < images->size() ? (*images)[mesh].get() : nullptr;
    return image && image->hasPixels() ? image : nullptr;
}

} // namespace HB
