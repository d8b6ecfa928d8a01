// Skinning files, read for a sound asset of three strands.

#include "FuzzInput.h"
#include "hairsim/HairAssetFiles.h"
#include "hairsim/KyHairStrandAsset.h"

#include <QBuffer>

#include <cstring>

namespace {

using namespace KyMobrixSimulation;

template <class... Values>
QByteArray bytesOf(Values... values)
{
    QByteArray bytes;
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
    return bytes;
}

/// Strands of four points along Y, one centimetre apart along X.
QByteArray hairFile(int strands)
{
    QByteArray file = bytesOf(4.0f, strands, 4, 160 + strands * 8, 160).leftJustified(160, '\0');
    for (int s = 0; s < strands; ++s)
        file += bytesOf(float(s), 0.5f);
    for (int s = 0; s < strands; ++s)
        for (int k = 0; k < 4; ++k)
            file += bytesOf(float(s), float(k), 0.0f, k < 2 ? 0.0f : 1.0f);
    return file;
}

/// Knows "hip" and "head".
class Mapper : public KyHairBoneMapper
{
public:
    std::int32_t boneIndexForName(const char* boneName) override
    {
        return std::strcmp(boneName, "hip") == 0 ? 0 : std::strcmp(boneName, "head") == 0 ? 1 : -1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static KyHairStrandAsset asset = [] {
        QByteArray file = hairFile(3);
        QBuffer stream(&file);
        stream.open(QIODevice::ReadOnly);
        KyHairStrandAsset loaded;
        if (loadStrandAssetFromStream(stream, loaded) != KY_NO_ERROR)
            qFatal("the asset of the skinning fuzz target does not load");
        return loaded;
    }();

    QByteArray bytes = Fuzz::bytesOf(data, size);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    Mapper mapper;
    loadSkinningFile(asset, mapper, stream);
    return 0;
}
