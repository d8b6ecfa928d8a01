// The byte record of a map image: version, kind, mesh id, side and the picture in one of its three forms.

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

const std::uint8_t* readRecord(RecordReader reader, Store store, HBMapImage& image)
{
    const std::uint32_t kind = reader.word();
    std::string meshId = reader.text();
    const std::uint32_t side = reader.word();
    std::vector<std::uint8_t> data = reader.list<std::uint8_t>();
    const bool tooLarge = side != 0 && pictureBytes(side) == 0;
    if (!reader.ok() || tooLarge || (store == &HBMapImage::pixels && data.size() != pictureBytes(side)))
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
