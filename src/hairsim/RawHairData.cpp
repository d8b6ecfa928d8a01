// The hair manager's operations on raw hair data.

#include "hairsim/HairAssetHandles.h"
#include "hairsim/HairLog.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "kycore/properties/KySimpleElementData.h"
#include "kycore/scene/KyShape.h"

namespace KyMobrixSimulation {
namespace {

constexpr int mostRawPoints = 128;

// Precedes the floats in the hex text as 8 bytes, or 16 digits, in the machine's own byte order.
struct RawHeader {
    std::int32_t valueCount;
    std::int32_t stride;
};

// A power of two shares no bit with its predecessor: 16 & 15 is 0, while 12 & 11 is 8. The lower
// bound is needed because 0 and 1 would pass that test too.
bool isRawPointCount(int count)
{
    return count >= 2 && count <= mostRawPoints && (count & (count - 1)) == 0;
}

} // namespace

// Eight values make 8 + 32 = 40 bytes, or 80 digits. A count of zero or less leaves only the
// header, which `rawHairAssetFromHex` rejects.
QString rawHairDataToHex(int valueCount, const float* values, int stride)
{
    const RawHeader header{valueCount, stride};
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    if (valueCount > 0)
        bytes.append(reinterpret_cast<const char*>(values), valueCount * int(sizeof(float)));
    return QString::fromLatin1(bytes.toHex());
}

KyDynamicsHairAssetData KyDynamicsStrandMgr::buildRawHairAsset(int valueCount, const float* values, int stride)
{
    if (stride < 3 || valueCount % stride != 0) {
        KY_HAIR_LOG("Stride does not match values given");
        return {};
    }
    // 32 values at stride 4 give 8 points. Zero or negative counts can pass the remainder test,
    // but fail the next one.
    const int points = valueCount / stride;
    if (!isRawPointCount(points)) {
        KY_HAIR_LOG("Number of items must be power of two");
        return {};
    }

    KyDynamicsHairAssetData handle;
    KyHairStrandAsset& asset = *handle.asset();
    if (!values || !allocateGuideStrands(asset, 1, points))
        return {};
    // At stride 3 there is no fourth value, so every point is pinned. Values beyond the fourth in
    // a stride are skipped.
    for (int i = 0; i < points; ++i, values += stride)
        asset.positions[i] = {values[0], values[1], values[2], stride >= 4 ? values[3] : StrandVertex::pinned};
    asset.realStrandCount = 1;
    asset.realVertexCount = points;
    return completeHairAsset(asset) == KY_NO_ERROR ? handle : KyDynamicsHairAssetData();
}

KyDynamicsHairAssetData KyDynamicsStrandMgr::rawHairAssetFromHex(const QString& text)
{
    // The decoder skips what is no digit, which would shift every value after it.
    const QByteArray digits = text.toLatin1().simplified().replace(' ', "");
    const QByteArray bytes = QByteArray::fromHex(digits);
    RawHeader header{};
    // Two digits must give one byte. A skipped character or an odd digit count breaks this: 17
    // digits decode to 9 bytes, and 18 is not 17.
    if (digits.size() != 2 * bytes.size() || std::size_t(bytes.size()) < sizeof(header))
        return {};
    std::memcpy(&header, bytes.constData(), sizeof(header));
    // Dividing the space left avoids overflow from a huge count. With 40 bytes, at most (40 - 8) /
    // 4 = 8 values are accepted; surplus bytes are ignored.
    if (header.valueCount < 1 || std::size_t(header.valueCount) > (bytes.size() - sizeof(header)) / sizeof(float))
        return {};

    std::vector<float> values(header.valueCount);
    std::memcpy(values.data(), bytes.constData() + sizeof(header), values.size() * sizeof(float));
    return buildRawHairAsset(header.valueCount, values.data(), header.stride);
}

KyDynamicsStrandMgr::ShapePtr KyDynamicsStrandMgr::createShapeFromRawHairData(int valueCount, const float* values,
                                                                              int stride)
{
    KyDynamicsHairAssetData asset = buildRawHairAsset(valueCount, values, stride);
    if (!asset.hasPositions())
        return nullptr;
    ShapePtr shape;
    if (createHairMeshShape(shape, asset) != KY_NO_ERROR) {
        KY_HAIR_LOG("Error creating shape from asset.");
        return nullptr;
    }

    auto* source = new KySimpleElementData("hair_source", true);
    // Keeps the input with the shape in the form that `rawHairAssetFromHex` reads. `values` still
    // points at the first value, as the builder advanced only its own copy.
    source->getSettings()->setStringValue("raw_data", rawHairDataToHex(valueCount, values, stride));
    shape->addDataItem(source);
    return shape;
}

} // namespace KyMobrixSimulation
