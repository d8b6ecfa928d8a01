/*
 * Writes a weight map as JSON and reads it back through three nested readers: one for the map's
 * object, one for the list and one for each pair. The outermost reader owns the sink and the pair
 * count; the inner ones hold references to them, which works because the parser deletes a nested
 * reader before its parent. A checked pair goes to the sink at once, while checks that need the
 * whole container wait for a destructor. A failed reading can therefore leave the map or the list
 * partly filled.
 */
#include "kycore/io/KyAssetOutFile.h"

#include "kycore/io/IKyJsonIO.h"
#include "kycore/io/KyAssetJsonItem.h"
#include "kycore/scene/KyWeightMap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

/// Where the weights of a map go: straight into the map, or into a list of pairs.
using WeightSink = std::function<void(int index, std::uint16_t weight)>;

bool isWhole(double value)
{
    return value == std::trunc(value);
}

/// Reads one [index, weight]: a vertex below `count` and a weight from 0 to 65535, which is rounded.
class WeightReader : public KyAssetJsonArray
{
public:
    WeightReader(KyAssetFile& file, int count, const WeightSink& sink)
        : KyAssetJsonArray(file), m_count(count), m_sink(sink)
    {}
    // The length is known only at the closing bracket: [5] and [5, 10, 1] are both refused here,
    // though the second has already passed its weight on. After an earlier failure the pair may be
    // short just because the reading stopped.
    ~WeightReader() override
    {
        if (m_itemCount != 2 && !getFile().hasFailed())
            getFile().refuse(QString("holds %1 numbers, but should be a pair [vertex, weight]").arg(m_itemCount));
    }

    using KyAssetJsonArray::addItem;
    // A weight is checked before it is rounded, so 12.5 is stored as 13 while 65535.2 is refused.
    bool addItem(double value) override
    {
        const int position = m_itemCount++;
        // The range is tested on the double, since casting one too large for an int is undefined.
        // With a count of 8, 7 passes, but 8 and 2.5 are refused.
        if (position == 0 && !(value >= 0 && value < m_count && isWhole(value)))
            getFile().refuse(QString("is %1, but should be a vertex from 0 to %2")
                                 .arg(KyAssetFile::numberText(value), QString::number(m_count - 1)));
        else if (position == 0)
            m_index = int(value);
        else if (position == 1 && !(value >= 0 && value <= KyWeightMap::fullWeight))
            getFile().refuse(QString("is %1, but should be a weight from 0 to %2")
                                 .arg(KyAssetFile::numberText(value), QString::number(KyWeightMap::fullWeight)));
        else if (position == 1)
            m_sink(m_index, std::uint16_t(std::lround(value)));
        return true;
    }
    QString expectedItem() const override { return "a number"; }

private:
    int m_count;
    const WeightSink& m_sink;
    int m_itemCount = 0;
    int m_index = 0;
};

class WeightListReader : public KyAssetJsonArray
{
public:
    WeightListReader(KyAssetFile& file, int count, const WeightSink& sink, int& pairCount)
        : KyAssetJsonArray(file), m_count(count), m_sink(sink), m_pairCount(pairCount)
    {}

    KyAssetJsonArray* startArray() override
    {
        // Counts pairs, not vertices: [[3, 10], [3, 20]] adds two.
        ++m_pairCount;
        return new WeightReader(getFile(), m_count, m_sink);
    }
    QString expectedItem() const override { return "a pair [vertex, weight]"; }

private:
    int m_count;
    const WeightSink& m_sink;
    int& m_pairCount;
};

/// Holds no reference to a map, so that it cannot be the one to delete a map that its caller has not yet taken one on.
/// The "count", when given, is that of the pairs.
class WeightMapReader : public KyAssetJsonObject
{
public:
    WeightMapReader(KyAssetFile& file, int count, WeightSink sink)
        : KyAssetJsonObject(file), m_count(count), m_sink(std::move(sink))
    {}
    // Compares at the end because "count" may stand before or after "values".
    ~WeightMapReader() override
    {
        if (m_givenCount && *m_givenCount != m_pairCount && !getFile().hasFailed())
            getFile().refuse(QString("holds %1 pairs, but its \"count\" is %2")
                                 .arg(QString::number(m_pairCount), QString::number(*m_givenCount)));
    }

    using KyAssetJsonObject::addMember;
    bool addMember(const QString& name, double value) override
    {
        if (name != "count")
            return false;
        if (!(value >= 0 && value <= m_count && isWhole(value)))
            getFile().refuse(QString("is %1, but should be a whole number from 0 to the map's %2 weights")
                                 .arg(KyAssetFile::numberText(value), QString::number(m_count)));
        else
            m_givenCount = int(value);
        return true;
    }

    KyAssetJsonArray* startMemberArray(const QString& name) override
    {
        if (name != "values")
            return nullptr;
        return new WeightListReader(getFile(), m_count, m_sink, m_pairCount);
    }

    QString expectedMember(const QString& name) const override
    {
        if (name == "count")
            return "a whole number";
        return name == "values" ? "an array of pairs [vertex, weight]" : QString();
    }

private:
    int m_count;
    WeightSink m_sink;
    std::optional<int> m_givenCount;
    int m_pairCount = 0;
};

} // namespace

void KyAssetOutFile::writeWeightMapByName(const QString& name, const KyWeightMap* map, IKyJsonIO* io)
{
    // A null map leaves no member, while one without weights is written with a count of 0 and an
    // empty array.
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
    // With a count of 0 any vertex is refused, which stops the parser before a weight can reach
    // the empty sink.
    if (!map)
        return new WeightMapReader(file, 0, {});
    // The map must outlive the reader. Vertices that the file does not name keep the weights they
    // had.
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
    // Only the upper bound is tested, as the reader lets no negative index into the list.
    for (const auto& [index, weight] : pairs)
        if (index < map.getNumWeights())
            weights[index] = weight;
}
