#include "kycore/io/KyAssetOutFile.h"

#include "kycore/io/IKyJsonIO.h"
#include "kycore/io/KyAssetJsonItem.h"
#include "kycore/scene/KyWeightMap.h"

#include <algorithm>
#include <cmath>

namespace {

/// Reads one [index, weight].
class WeightReader : public KyAssetJsonArray
{
public:
    WeightReader(KyAssetFile& file, KyWeightMap& map) : KyAssetJsonArray(file), m_map(map) {}

    bool addItem(double value) override
    {
        const qint64 position = m_itemCount++;
        if (position == 0)
            m_index = value;
        else if (position == 1 && m_index >= 0 && m_index < m_map.getNumWeights())
            m_map.getWeights()[int(m_index)] =
                std::uint16_t(std::lround(std::clamp<double>(value, 0, KyWeightMap::fullWeight)));
        return position <= 1;
    }

private:
    KyWeightMap& m_map;
    qint64 m_itemCount = 0;
    double m_index = -1;
};

class WeightListReader : public KyAssetJsonArray
{
public:
    WeightListReader(KyAssetFile& file, KyWeightMap& map) : KyAssetJsonArray(file), m_map(map) {}

    KyAssetJsonArray* startArray() override { return new WeightReader(getFile(), m_map); }

private:
    KyWeightMap& m_map;
};

/// Holds no reference, so that it cannot be the one to delete a map that its caller has not yet taken one on.
class WeightMapReader : public KyAssetJsonObject
{
public:
    WeightMapReader(KyAssetFile& file, KyWeightMap* map) : KyAssetJsonObject(file), m_map(map) {}

    KyAssetJsonArray* startMemberArray(const QString& name) override
    {
        return m_map && name == "values" ? new WeightListReader(getFile(), *m_map) : nullptr;
    }

private:
    KyWeightMap* m_map;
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
    return new WeightMapReader(file, map);
}
