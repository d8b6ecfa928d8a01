// Skinning files, read for a sound asset of three strands.

#include "FuzzInput.h"
#include "hairsim/HairAssetFiles.h"
#include "hairsim/KyHairStrandAsset.h"
#include "support/HairFiles.h"

#include <QBuffer>

#include <cstring>

namespace {

using namespace KyMobrixSimulation;

/// Knows "hip" and "head".
class Mapper : public KyHairBoneMapper
{
public:
    // Gives 0 for "hip", 1 for "head" and -1 for any other name, so an input can reach both the
    // known and the unknown case.
    std::int32_t boneIndexForName(const char* boneName) override
    {
        return std::strcmp(boneName, "hip") == 0 ? 0 : std::strcmp(boneName, "head") == 0 ? 1 : -1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Loaded once, on the first input. A failure here is a fault of the target and not of the
    // input, so it ends the process instead of letting the skinning reader run on an asset that
    // did not load.
    static KyHairStrandAsset asset = [] {
        QByteArray file = HairFiles::hairFile(3);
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
