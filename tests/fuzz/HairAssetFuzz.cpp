// Hair asset files, read and then processed as a simulation would use them.

#include "FuzzInput.h"
#include "hairsim/HairAssetFiles.h"
#include "hairsim/KyHairStrandAsset.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = Fuzz::bytesOf(data, size);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    KyMobrixSimulation::KyHairStrandAsset asset;
    KyMobrixSimulation::loadStrandAssetFromStream(stream, asset);
    return 0;
}
