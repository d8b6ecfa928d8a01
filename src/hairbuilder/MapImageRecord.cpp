// The byte record of a map image: version, kind, mesh id, side and the picture in one of its three forms.

#include "hairbuilder/AvailableMemory.h"
#include "hairbuilder/HBMapImage.h"
#include "hairbuilder/RecordIO.h"

using namespace HB;

namespace {

constexpr std::uint32_t currentVersion = 1;

using Store = std::vector<std::uint8_t> HBMapImage::*;

std::uint64_t writeRecord(const HBMapImage& image, RecordWriter writer)
{
    HBMapImage packed(image);
    if (packed.zlibData.empty())
        packed.decodeJpegLs();
    if (!packed.pixels.empty())
        packed.zlibData.clear();
    packed.compressZlib();

    writer.word(currentVersion);
    writer.word(packed.kind);
    writer.text(packed.meshId);
    writer.word(packed.size);
    writer.list(packed.zlibData);
    return writer.size();
}

RecordReader afterVersion(const std::uint8_t* record, const std::uint8_t* end)
{
    RecordReader reader(record, end);
    reader.word();
    return reader;
}

/// Whether the data can be the picture: raw pixels fill it exactly, a stream can expand to it. Empty compressed data
/// stand for an image without a picture, which the parameter set's restore pass fills with zeros; so every side must
/// fit the memory that can still be had, or a short record could ask for gigabytes that are not there.
bool canHold(Store store, const std::vector<std::uint8_t>& data, std::uint32_t side)
{
    if (side != 0 && (pictureBytes(side) == 0 || pictureBytes(side) > availableMemory()))
        return false;
    if (store == &HBMapImage::pixels)
        return data.size() == pictureBytes(side);
    if (data.empty())
        return true;
    return store == &HBMapImage::zlibData ? zlibCanHold(data.size(), side) : jpegLsCanHold(data, side);
}

const std::uint8_t* readRecord(RecordReader reader, Store store, HBMapImage& image)
{
    const std::uint32_t kind = reader.word();
    std::string meshId = reader.text();
    const std::uint32_t side = reader.word();
    std::vector<std::uint8_t> data = reader.list<std::uint8_t>();
    if (!reader.ok() || !canHold(store, data, side))
        return nullptr;

    for (const Store old : {&HBMapImage::pixels, &HBMapImage::zlibData, &HBMapImage::jpegLsData})
        releaseStorage(image.*old);
    image.*store = std::move(data);
    image.kind = kind;
    image.meshId = std::move(meshId);
    image.size = side;
    image.faceMaskDirty = true;
    return reader.position();
}

} // namespace

void HBMapImage::serializedSize(std::uint64_t& total) const
{
    total += writeRecord(*this, RecordWriter());
}

void HBMapImage::write(std::uint8_t* position) const
{
    writeRecord(*this, RecordWriter(position));
}

const std::uint8_t* HBMapImage::read(const std::uint8_t* record, const std::uint8_t* end)
{
    return readRecord(afterVersion(record, end), &HBMapImage::zlibData, *this);
}

const std::uint8_t* HBMapImage::readJpegLs(const std::uint8_t* record, const std::uint8_t* end)
{
    return readRecord(afterVersion(record, end), &HBMapImage::jpegLsData, *this);
}

const std::uint8_t* HBMapImage::readLegacy(const std::uint8_t* record, const std::uint8_t* end)
{
    return readRecord(RecordReader(record, end), &HBMapImage::zlibData, *this);
}

const std::uint8_t* HBMapImage::readLegacyPixels(const std::uint8_t* record, const std::uint8_t* end)
{
    const bool wasCompressed = !zlibData.empty();
    const std::uint8_t* next = readRecord(RecordReader(record, end), &HBMapImage::pixels, *this);
    if (next && wasCompressed)
        compressZlib();
    return next;
}
