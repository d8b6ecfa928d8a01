/*
 * Reads binary strand files and their skinning files into a KyHairStrandAsset. Sizes and offsets
 * from a strand file are checked against the stream, a memory budget and the memory left before
 * anything is allocated. The strands are then read, padded with copies and, through
 * loadStrandAssetFromStream(), processed and given their bond data. Skinning is loaded separately
 * into an asset that already has its strands, since its strand counts decide how many records are
 * read and where they go.
 */
#include "hairsim/HairAssetFiles.h"

#include "common/Log.h"
#include "hairsim/KyHairStrandAsset.h"
#include "kycore/base/KyMemory.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace KyMobrixSimulation {
namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the records below are read as they lie in the files");

constexpr float oldestVersion = 4.0f;

/// A file is filled up with copies of its last strand to a multiple of 128, and then processed, so a small file can
/// ask for far more memory than it holds. The reader allocates at most this many times the file's size, or, for a
/// smaller file, the allowance below.
constexpr std::int64_t mostBytesPerFileByte = 16;
// This is 64 MB. A file of 1 MB may thus ask for 64 MB, and one of 10 MB for 160 MB.
constexpr std::int64_t smallFileAllowance = std::int64_t(64) << 20;

// The start of a strand file, byte for byte. The two offsets count from the start of the stream,
// and the unread bytes keep the record at its full size.
struct AssetFileHeader {
    float version;
    std::uint32_t strandCount;
    std::uint32_t verticesPerStrand;
    std::uint32_t positionsOffset;
    std::uint32_t texCoordsOffset;
    std::uint8_t unread[140];
};
static_assert(sizeof(AssetFileHeader) == 160);

// Stands before each bone name, whose nameLength bytes follow directly.
struct BoneEntryHeader {
    std::int32_t unread;
    std::int32_t nameLength;
};

// One guide's record in a skinning file: up to four bones, as indices into the file's own list of
// names, with their weights.
struct GuideInfluences {
    std::int32_t unread;
    struct {
        std::int32_t bone;
        float weight;
    } influences[4];
};

/// Names the file when the stream is one.
void logRefusal(const QIODevice& stream, const QString& cause)
{
    const auto* file = qobject_cast<const QFile*>(&stream);
    const QString name = file ? QString(" \"%1\"").arg(file->fileName()) : QString();
    KY_LOG(QString("Cannot read the hair asset file%1: %2.").arg(name, cause));
}

bool readBytes(QIODevice& stream, void* target, std::uint64_t byteCount)
{
    // The size is checked before it is narrowed to 32 bits, which would otherwise turn a large
    // request into a small one that seems to succeed. A short read counts as a failure.
    return byteCount <= std::numeric_limits<std::uint32_t>::max() &&
           strandEngine().readStream(target, std::uint32_t(byteCount), stream) == std::int64_t(byteCount);
}

// The bytes go straight into the record, so it must be a plain struct laid out exactly as in the
// file.
template <class Record>
bool readRecord(QIODevice& stream, Record& record)
{
    return readBytes(stream, &record, sizeof(record));
}

bool readBlock(QIODevice& stream, std::uint32_t offset, void* target, std::uint64_t byteCount)
{
    return strandEngine().seekStream(stream, offset) && readBytes(stream, target, byteCount);
}

bool streamHolds(const QIODevice& stream, std::int64_t offset, std::int64_t byteCount)
{
    // A length taken from a file can be negative, which the sum alone would let pass.
    return byteCount >= 0 && offset + byteCount <= stream.size();
}

// Repeats the last strand that came from the file, points and texture coordinate, up to
// numTotalStrands. The caller must have set sourceStrandCount.
void fillWithLastStrand(KyHairStrandAsset& asset)
{
    const int last = asset.sourceStrandCount - 1;
    for (int filler = last + 1; filler < asset.numTotalStrands; ++filler) {
        std::copy_n(asset.strand(last), asset.numVerticesPerStrand, asset.strand(filler));
        asset.strandUV[filler] = asset.strandUV[last];
    }
}

bool readStrands(KyHairStrandAsset& asset, QIODevice& stream)
{
    AssetFileHeader header;
    // Written as a negated comparison so that a version that is not a number is refused too.
    if (!readBlock(stream, 0, &header, sizeof(header)) || !(header.version >= oldestVersion))
        return false;

    // Taken into 64 bits so that the products below are not computed in the header's 32 bits.
    const std::int64_t strands = header.strandCount;
    const std::int64_t points = header.verticesPerStrand;
    if (points < 2 || !strandCountsFit(strands, points))
        return false;
    const std::int64_t positionBytes = strands * points * std::int64_t(sizeof(float4));
    const std::int64_t texCoordBytes = strands * std::int64_t(sizeof(float2));
    if (!streamHolds(stream, header.positionsOffset, positionBytes) ||
        !streamHolds(stream, header.texCoordsOffset, texCoordBytes))
        return false;

    // With groups of 128, 100 strands become 128, and 128 become 256, because an exact multiple
    // also gains a group.
    const std::int64_t guideStrands = (strands / hairThreadGroupSize + 1) * hairThreadGroupSize;
    const std::int64_t bytes = hairAssetBytes(guideStrands, points);
    if (bytes > std::max(mostBytesPerFileByte * std::int64_t(stream.size()), smallFileAllowance)) {
        logRefusal(stream, QString("its %1 strands of %2 vertices would take %3 MB, more than %4 times the file's size")
                               .arg(strands)
                               .arg(points)
                               .arg(bytes >> 20)
                               .arg(mostBytesPerFileByte));
        return false;
    }
    // A large file can stay within its budget and still need more than the machine has free.
    if (bytes > kyAvailableMemoryBytes()) {
        logRefusal(stream, QString("its %1 strands of %2 vertices would take %3 MB, more than the memory left")
                               .arg(strands)
                               .arg(points)
                               .arg(bytes >> 20));
        return false;
    }
    // The file's data fills only the front of both arrays; the strands behind it are written by
    // fillWithLastStrand().
    if (!allocateGuideStrands(asset, guideStrands, points) ||
        !readBlock(stream, header.positionsOffset, asset.positions.data(), positionBytes) ||
        !readBlock(stream, header.texCoordsOffset, asset.strandUV.data(), texCoordBytes))
        return false;
    asset.sourceStrandCount = int(strands);
    fillWithLastStrand(asset);
    return true;
}

// Reads the count and the names from the start of the stream and leaves the position right behind
// the last name, where loadSkinningFile() goes on reading. Gives nothing for a negative count or a
// name that does not fit into the stream.
std::optional<std::vector<std::string>> readBoneNames(QIODevice& stream)
{
    std::int32_t count = 0;
    if (!readBlock(stream, 0, &count, sizeof(count)) || count < 0)
        return std::nullopt;

    // The list grows only as names arrive, so a false count runs into the end of the stream.
    std::vector<std::string> names;
    for (int bone = 0; bone < count; ++bone) {
        BoneEntryHeader entry;
        // Checking the length first keeps the string below from being allocated larger than the
        // rest of the stream.
        if (!readRecord(stream, entry) || !streamHolds(stream, stream.pos(), entry.nameLength))
            return std::nullopt;
        std::string& name = names.emplace_back(entry.nameLength, '\0');
        if (!readBytes(stream, name.data(), name.size()))
            return std::nullopt;
    }
    return names;
}

// Translates one guide's influences from the file's bone numbers to those of the mapper. All four
// entries must name a bone of the list, even one with zero weight.
bool readGuideSkinning(QIODevice& stream, const std::vector<std::string>& boneNames, KyHairBoneMapper& mapper,
                       BoneSkinningData& skinning)
{
    GuideInfluences record;
    if (!readRecord(stream, record))
        return false;

    const auto& influences = record.influences;
    float indices[4];
    for (int i = 0; i < 4; ++i) {
        if (influences[i].bone < 0 || std::size_t(influences[i].bone) >= boneNames.size())
            return false;
        const std::int32_t index = mapper.boneIndexForName(boneNames[influences[i].bone].c_str());
        // A bone that the mapper reports as -1 is replaced by bone 0, and its weight stays as it
        // is. Indices are stored as floats because they share a float4.
        indices[i] = index == -1 ? 0.0f : float(index);
    }
    skinning = {float4{indices[0], indices[1], indices[2], indices[3]},
                float4{influences[0].weight, influences[1].weight, influences[2].weight, influences[3].weight}};
    return true;
}

} // namespace

// Whatever the asset held before is dropped first, and after a failure its arrays are released, so
// no half-read strands remain.
bool loadHairAssetFile(KyHairStrandAsset& asset, QIODevice& stream)
{
    asset = {};
    if (readStrands(asset, stream))
        return true;
    releaseHairAssetArrays(asset);
    return false;
}

KyError loadStrandAssetFromStream(QIODevice& stream, KyHairStrandAsset& asset)
{
    // The bond data is built only from an asset that has been read and processed, and its own
    // error is passed on unchanged.
    if (!loadHairAssetFile(asset, stream) || !processHairAsset(asset))
        return KY_OPERATION_FAILED_ERROR;
    return buildFaceBondData(asset);
}

bool loadSkinningFile(KyHairStrandAsset& asset, KyHairBoneMapper& mapper, QIODevice& stream)
{
    // The old skinning goes first, so after a failure the asset has none instead of one that
    // belongs to another file.
    asset.skinningData.release();
    const auto boneNames = readBoneNames(stream);
    // One number lies between the names and the guide records. It has to be read to reach them,
    // though its value is not used.
    std::int32_t unread = 0;
    StrandArray<BoneSkinningData> skinning;
    if (!boneNames || !readRecord(stream, unread) || !skinning.allocate(asset.numTotalStrands))
        return false;

    // The file has records for guides only, each stored in the first slot of its guide's block:
    // with 4 followers per guide, guide 2 goes to slot 10.
    for (int guide = 0; guide < asset.numGuideStrands; ++guide)
        if (!readGuideSkinning(stream, *boneNames, mapper, skinning[guide * (asset.numFollowStrandsPerGuide + 1)]))
            return false;
    // Handed over only once every record has been read, so a stream that ends early leaves no
    // partial skinning.
    asset.skinningData = std::move(skinning);
    return true;
}

} // namespace KyMobrixSimulation
