#pragma once

#include <QString>

class IKyJsonIO;
class KyAssetFile;
class KyAssetJsonObject;
class KyWeightMap;

/// The form of a weight map in scene files: {"count": n, "values": [[index, weight], ...]}, with the weights in
/// 0..65535 and the zeros left out.
class KyAssetOutFile
{
public:
    /// Writes the map as a member of the open object; nothing for null.
    static void writeWeightMapByName(const QString& name, const KyWeightMap* map, IKyJsonIO* io);

    /// A reader that fills `map`, which keeps its size: indices outside it are dropped, and weights are bounded.
    static KyAssetJsonObject* createWeightMapReader(KyWeightMap* map, KyAssetFile& file);
};
