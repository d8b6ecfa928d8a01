#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class IKyJsonIO;
class KyAssetFile;
class KyAssetJsonObject;
class KyWeightMap;

/// The weights of a map as a file gives them, [vertex, weight] in file order; a later one for a vertex wins.
using KyWeightPairs = std::vector<std::pair<int, std::uint16_t>>;

/// The form of a weight map in scene files: {"count": n, "values": [[index, weight], ...]}, with the weights in
/// 0..65535 and the zeros left out.
class KyAssetOutFile
{
public:
    /// Writes the map as a member of the open object; nothing for null.
    static void writeWeightMapByName(const QString& name, const KyWeightMap* map, IKyJsonIO* io);

    /// A reader that fills `map`, which keeps its size. A vertex outside it, a weight outside 0..65535, a pair that is
    /// not two numbers and a "count" that is not that of the pairs fail the file, with the place of the fault.
    static KyAssetJsonObject* createWeightMapReader(KyWeightMap* map, KyAssetFile& file);
    /// The same for a map of `count` weights that is not made yet: it keeps only what the file holds, so that the
    /// count can be checked before a map of that size is allocated.
    static KyAssetJsonObject* createWeightPairsReader(KyWeightPairs& pairs, int count, KyAssetFile& file);
    /// Sets the pairs in a map, which must be as large as the count they were read for.
    static void applyWeightPairs(const KyWeightPairs& pairs, KyWeightMap& map);
};
