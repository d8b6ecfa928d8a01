#pragma once

// Readers of the two binary, little-endian hair files. Both need a stream that can seek, and trust nothing in it.

#include "kycore/base/KyTypes.h"

#include <cstdint>

class QIODevice;

namespace KyMobrixSimulation {

struct KyHairStrandAsset;

/// Tells a skinning file's reader the caller's index of each bone.
class KyHairBoneMapper
{
public:
    virtual ~KyHairBoneMapper() = default;
    /// -1 for an unknown bone, which is then read as bone 0.
    virtual std::int32_t boneIndexForName(const char* boneName) = 0;
};

/// Replaces the asset's strands by those of a hair asset file of version 4 or later, followed by copies of the last
/// one up to the next multiple of 128 above their count. The asset is left unprocessed, or empty on failure.
bool loadHairAssetFile(KyHairStrandAsset& asset, QIODevice& stream);

/// Loads a hair asset file, processes it and binds it to bone 0.
KyError loadStrandAssetFromStream(QIODevice& stream, KyHairStrandAsset& asset);

/// Reads four bone influences for each guide strand. On failure the asset has no skinning data.
bool loadSkinningFile(KyHairStrandAsset& asset, KyHairBoneMapper& mapper, QIODevice& stream);

} // namespace KyMobrixSimulation
