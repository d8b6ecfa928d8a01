#include "kycore/io/KyAssetOutFile.h"

#include "kycore/io/IKyJsonIO.h"
#include "kycore/io/KyAssetJsonItem.h"
#include "kycore/scene/KyWeightMap.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

/// Where the weights of a map go: straight into the map, or into a list of pairs.
using WeightSink = std::function<void(int index, std::uint16_t weight)>;

/// Reads one [index, weight], and keeps it when the index lies below `count`.
class WeightReader : public KyAssetJsonArray
{
public:
    WeightReader(KyAssetFile& file, int count, const WeightSink& sink)
        : KyAssetJsonArray(file), m_count(count), m_sink(sink)
    {}

    bool addItem(double value) override
    {
        const qint64 position = m_itemCount++;
        if (position == 0)
            m_index = value;
        else if (position == 1 && m_index >= 0 && m_index < m_count)
            m_sink(int(m_index), std::uint16_t(std::lround(std::clamp<double>(value, 0, KyWeightMap::fullWeight))));
        return position <= 1;
    }

private:
    int m_count;
    const WeightSink& m_sink;
    qint64 m_itemCount = 0;
    double m_index = -1;
};

class WeightListReader : public KyAssetJsonArray
{
public:
    WeightListReader(KyAssetFile& file, int count, const WeightSink& sink)
        : KyAssetJsonArray(file), m_count(count), m_sink(sink)
    {}

    KyAssetJsonArray* startArray() override { return new WeightReader(getFile(), m_count, m_sink); }

private:
    int m_count;
    const WeightSink& m_sink;
};

/// Holds no reference to a map, so that it cannot be the one to delete a map that its caller has not yet taken one on.
class WeightMapReader : public KyAssetJsonObject
{
public:
    WeightMapReader(KyAssetFile& file, int count, WeightSink sink)
        : KyAssetJsonObject(file), m_count(count), m_sink(std::move(sink))
    {}

    KyAssetJsonArray* startMemberArray(const QString& name) override
    {
        return m_count > 0 && name == "values" ? new WeightListReader(getFile(), m_count, m_sink) : nullptr;
    }

private:
    int m_count;
    WeightSink m_sink;
};

} // namespace

void KyAssetOutFile::writeWeightMapByName(const QString& name, const KyWeightMap* map, IKyJsonIO* io)
{
    if (!map)
        return;
    const int count = map->getNumAffected();
    const int* indices = map->getAffectedIndices();
    const std::uint16_t* weights = map->getAffectedWeights();

    io->startMemberObject(name);
    io->addMember("count", count);
    io->startMemberArray("values");
    for (int i = 0; i < count; ++i) {
        io->startArray();
        io->addItem(indices[i]);
        io->addItem(int(weights[i]));
        io->finishArray();
    }
    io->finishArray();
    io->finishObject();
}

KyAssetJsonObject* KyAssetOutFile::createWeightMapReader(KyWeightMap* map, KyAssetFile& file)
{
    if (!map)
        return new WeightMapReader(file, 0, {});
    return new WeightMapReader(file, map->getNumWeights(),
                               [map](int index, std::uint16_t weight) { map->getWeights()[index] = weight; });
}

KyAssetJsonObject* KyAssetOutFile::createWeightPairsReader(KyWeightPairs& pairs, int count, KyAssetFile& file)
{
    pairs.clear();
    return new WeightMapReader(file, count,
                               [&pairs](int index, std::uint16_t weight) { pairs.emplace_back(index, weight); });
}

void KyAssetOutFile::applyWeightPairs(const KyWeightPairs& pairs, KyWeightMap& map)
{
    std::uint16_t* weights = map.getWeights();
    for (const auto& [index, weight] : pairs)
        if (index < map.getNumWeights())
            weights[index] = weight;
}
