/*
 * Reads a simulation modifier's block of an asset file into a ModifierReadRecord and later turns
 * the weights read into maps. Nested readers follow the JSON: the modifier opens the frame array,
 * that opens a frame object, and that an array of triplets. Triplets and frames are checked and
 * stored in their destructors, when their closing bracket has been reached. The vertex count must
 * come before weight maps and frames, because both are checked against it. A bad value is reported
 * through refuse(), and makeReadWeightMaps() runs on the finished record.
 */
#include "model/KyAssetMobrixModifier.h"

#include "common/Log.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/io/KyAssetOutFile.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

/// A frame's "count" is only a hint, so it reserves no more than this.
constexpr int mostReservedOffsets = 1 << 20;

/// A few bytes of a file can ask for a map of any size. The system would grant the memory and end the process when it
/// is touched, so sizes far beyond any mesh are refused beforehand.
constexpr int mostWeights = 1 << 26;

/// A simulated mesh may have more vertices than its object's own (generated hair, modifiers before the simulation), so
/// a count that neither the mesh nor the frames bear is still taken up to this: nine maps of it take 151 MB, less than
/// any mesh of that many vertices.
constexpr int mostWeightsBeyondTheMesh = 1 << 22;

// Infinity equals its own truncation and passes, so callers test the range as well.
bool isWhole(double value)
{
    return value == std::trunc(value);
}

QString number(double value)
{
    return KyAssetFile::numberText(value);
}

/// Null when there is no room for it.
KyWeightMapPtr allocateWeightMap(int count)
{
    try {
        // A count above the limit gives null without trying to allocate.
        return count <= mostWeights ? new KyWeightMap(count) : nullptr;
    } catch (const std::bad_alloc&) {
        // Turns the failed allocation into a null result, which makeReadWeightMaps() reports in
        // the log.
        return nullptr;
    }
}

/// -1 for a modifier that is on no object, so that there is nothing to check its count against.
int objectVertexCount(const KyModifier& modifier)
{
    const auto* object = qobject_cast<const KyObject*>(modifier.getElementParent());
    if (!object)
        return -1;
    const auto* shape = qobject_cast<const KyFacetShape*>(object->getCurrentShape());
    // An object without a facet mesh gives 0, unlike the -1 above, so a count is still checked
    // against it.
    return shape && shape->getFacetMesh() ? shape->getFacetMesh()->getNumVertices() : 0;
}

// What has been read of a frame so far. The optionals tell a member that was not given from one
// that is zero.
struct FrameInProgress {
    std::optional<KyTime> time;
    std::optional<int> count;
    QVector<KyVec3> offsets;
};

/// One [x, y, z], each of which fits a float.
class KyAssetMobrixSimulationDataValuesArrayTriplet : public KyAssetJsonArray
{
public:
    KyAssetMobrixSimulationDataValuesArrayTriplet(KyAssetFile& file, FrameInProgress& frame)
        : KyAssetJsonArray(file), m_frame(frame)
    {}
    ~KyAssetMobrixSimulationDataValuesArrayTriplet() override
    {
        // Runs at the closing bracket, when the number of items is final. After an earlier failure
        // a short triplet is dropped without a second message.
        if (m_count == 3)
            m_frame.offsets.append(m_offset);
        else if (!getFile().hasFailed())
            getFile().refuse(QString("holds %1 numbers, but should be an offset [x, y, z]").arg(m_count));
    }

    using KyAssetJsonArray::addItem;
    bool addItem(double value) override
    {
        // Numbers past the third are counted but not stored, so [1, 2, 3, 4] ends with a count of
        // 4 and is refused in the destructor.
        if (m_count < 3)
            m_offset[m_count] = float(value);
        // Tested after the conversion: 1e39 is finite as a double but becomes infinite as a float.
        if (m_count < 3 && !std::isfinite(m_offset[m_count]))
            getFile().refuse(QString("is %1, beyond the range of single precision").arg(number(value)));
        ++m_count;
        return true;
    }
    QString expectedItem() const override { return "a number"; }

private:
    // Belongs to the frame object, which must outlive the arrays nested in it.
    FrameInProgress& m_frame;
    KyVec3 m_offset;
    int m_count = 0;
};

class KyAssetMobrixSimulationDataValuesArray : public KyAssetJsonArray
{
public:
    KyAssetMobrixSimulationDataValuesArray(KyAssetFile& file, FrameInProgress& frame)
        : KyAssetJsonArray(file), m_frame(frame)
    {}

    KyAssetJsonArray* startArray() override
    {
        return new KyAssetMobrixSimulationDataValuesArrayTriplet(getFile(), m_frame);
    }
    QString expectedItem() const override { return "an offset [x, y, z]"; }

private:
    FrameInProgress& m_frame;
};

/// One frame, which joins the others at its closing bracket. All of them hold as many offsets as the first, and as
/// the modifier's "vertex_count" when the file gives that first.
class KyAssetMobrixSimulationDataArrayObject : public KyAssetJsonObject
{
public:
    KyAssetMobrixSimulationDataArrayObject(KyAssetFile& file, ModifierReadRecord& record)
        : KyAssetJsonObject(file), m_record(record)
    {}

    ~KyAssetMobrixSimulationDataArrayObject() override
    {
        KyAssetFile& file = getFile();
        // A frame cut short by an error elsewhere is incomplete, so it is neither checked nor
        // stored.
        if (file.hasFailed())
            return;
        // The offsets actually read decide the size. It is compared with the frame's own count if
        // given, then the first frame, then the modifier's vertex count; with a count of 5 and 4
        // offsets the first of these refuses. An empty frame is refused even when its count is 0.
        const int size = m_frame.offsets.size();
        QVector<KyMobrixSimulationFrame>& frames = m_record.frames;
        if (!m_frame.time)
            file.refuse(QString("has no \"%1\"").arg(ModifierFileKey::frameTime));
        else if (size == 0)
            file.refuse("holds no offsets");
        else if (m_frame.count && *m_frame.count != size)
            file.refuse(QString("holds %1 offsets, but its \"%2\" is %3")
                            .arg(QString::number(size), ModifierFileKey::frameCount, QString::number(*m_frame.count)));
        else if (!frames.isEmpty() && size != frames.constFirst().offsets.size())
            file.refuse(QString("holds %1 offsets, but the first frame %2")
                            .arg(QString::number(size), QString::number(frames.constFirst().offsets.size())));
        else if (!m_record.hasVertexCount)
            file.refuse(QString("comes before \"%1\"").arg(ModifierFileKey::vertexCount));
        else if (size != m_record.vertexCount)
            file.refuse(
                QString("holds %1 offsets, but the \"%2\" is %3")
                    .arg(QString::number(size), ModifierFileKey::vertexCount, QString::number(m_record.vertexCount)));
        // Any refusal above marks the file as failed, so getting past this line means that the
        // time is set and the size fits.
        if (file.hasFailed())
            return;
        // Gives back what was reserved beyond the real size, since the count that sized the
        // reserve may have been too large.
        m_frame.offsets.squeeze();
        // Frames are kept in file order; nothing here sorts them or looks for equal times.
        frames.append({*m_frame.time, std::move(m_frame.offsets)});
    }

    using KyAssetJsonObject::addMember;
    bool addMember(const QString& name, double value) override
    {
        constexpr double latest = std::numeric_limits<KyTime>::max(), earliest = std::numeric_limits<KyTime>::min();
        if (name == ModifierFileKey::frameTime) {
            // Seconds become the nearest whole tick. The range is tested on the double, before the
            // cast, because casting a value that KyTime cannot hold is undefined; NaN fails both
            // comparisons and is refused too.
            const double ticks = std::round(value * KY_TICKS_PER_SECOND);
            if (ticks >= earliest && ticks <= latest)
                m_frame.time = KyTime(ticks);
            else
                getFile().refuse(QString("is %1, but should be a time in seconds from %2 to %3")
                                     .arg(number(value), number(earliest / KY_TICKS_PER_SECOND),
                                          number(latest / KY_TICKS_PER_SECOND)));
        } else if (name == ModifierFileKey::frameCount) {
            if (value >= 0 && value <= mostWeights && isWhole(value))
                m_frame.count = int(value);
            else
                getFile().refuse(QString("is %1, but should be a whole number from 0 to %2")
                                     .arg(number(value), QString::number(mostWeights)));
        } else {
            // Reports a number under a name that this object does not know.
            return false;
        }
        return true;
    }

    KyAssetJsonArray* startMemberArray(const QString& name) override
    {
        if (name != ModifierFileKey::frameValues)
            return nullptr;
        // The hint helps if "count" comes before "values"; otherwise nothing is reserved. A count
        // of 5000000 reserves 1048576, and the array grows from there as triplets arrive.
        m_frame.offsets.reserve(std::min(m_frame.count.value_or(0), mostReservedOffsets));
        return new KyAssetMobrixSimulationDataValuesArray(getFile(), m_frame);
    }

    QString expectedMember(const QString& name) const override
    {
        if (name == ModifierFileKey::frameTime)
            return "a time in seconds";
        if (name == ModifierFileKey::frameCount)
            return "a whole number";
        // An empty string marks a name that is not a member of a frame.
        return name == ModifierFileKey::frameValues ? "an array of offsets [x, y, z]" : QString();
    }

private:
    ModifierReadRecord& m_record;
    FrameInProgress m_frame;
};

class KyAssetMobrixSimulationDataArray : public KyAssetJsonArray
{
public:
    KyAssetMobrixSimulationDataArray(KyAssetFile& file, ModifierReadRecord& record)
        : KyAssetJsonArray(file), m_record(record)
    {}

    KyAssetJsonObject* startObject() override
    {
        return new KyAssetMobrixSimulationDataArrayObject(getFile(), m_record);
    }
    QString expectedItem() const override { return "a frame {time, count, values}"; }

private:
    ModifierReadRecord& m_record;
};

// Finds a map's table entry by its current or its former key. Both lead to the same entry, so a
// map given under both names is caught as a repeat in startMemberObject().
const ModifierWeightsInfo* findWeightsByKey(const QString& key)
{
    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        if (key == info.fileKey || (info.formerFileKey && key == info.formerFileKey))
            return &info;
    }
    return nullptr;
}

} // namespace

KyAssetMobrixModifier::KyAssetMobrixModifier(KyAssetFile& file, ModifierReadRecord& record)
    : KyAssetJsonObject(file), m_record(record)
{}

bool KyAssetMobrixModifier::addMember(const QString& name, double value)
{
    if (name != ModifierFileKey::vertexCount)
        return false;
    // The definition and the instance each give it, and must agree. A modifier that has not met its mesh yet writes -1.
    if (!(value >= -1 && value <= mostWeights && isWhole(value))) {
        // Written as a negated range test so that NaN, which fails each comparison, lands here as
        // well.
        getFile().refuse(
            QString("is %1, but should be a whole number from 0 to %2, or -1 for a count that is not known yet")
                .arg(number(value), QString::number(mostWeights)));
    } else if (m_record.hasVertexCount && value != m_record.vertexCount) {
        getFile().refuse(QString("is %1, but the modifier's other block gives %2")
                             .arg(number(value), QString::number(m_record.vertexCount)));
    } else {
        m_record.vertexCount = int(value);
        // Set for -1 too: the flag says that a count was given, not that it is known.
        m_record.hasVertexCount = true;
    }
    // The name was recognised, so the result is true even when the value was refused.
    return true;
}

KyAssetJsonObject* KyAssetMobrixModifier::startMemberObject(const QString& name)
{
    const ModifierWeightsInfo* info = findWeightsByKey(name);
    if (!info)
        return nullptr;
    // The count sizes the map, so a map that comes before it, or after a count of -1, cannot be
    // read. The two cases get different messages.
    if (!m_record.hasVertexCount || m_record.vertexCount < 0) {
        getFile().refuse(m_record.hasVertexCount
                             ? QString("is given, but the \"%1\" is -1").arg(ModifierFileKey::vertexCount)
                             : QString("comes before \"%1\", which sizes it").arg(ModifierFileKey::vertexCount));
        return nullptr;
    }
    std::optional<KyWeightPairs>& pairs = m_record.weights[size_t(info->which)];
    // Tested by presence and not by content, so a second map is refused even if the first one held
    // no pairs.
    if (pairs) {
        getFile().refuse("is the same map as an earlier member");
        return nullptr;
    }
    // Marks the map as given before any of its pairs are read.
    pairs.emplace();
    return KyAssetOutFile::createWeightPairsReader(*pairs, m_record.vertexCount, getFile());
}

KyAssetJsonArray* KyAssetMobrixModifier::startMemberArray(const QString& name)
{
    // The vertex count is not asked for here; each frame checks at its end that it was given.
    return name == ModifierFileKey::frames ? new KyAssetMobrixSimulationDataArray(getFile(), m_record) : nullptr;
}

QString KyAssetMobrixModifier::expectedMember(const QString& name) const
{
    if (name == ModifierFileKey::vertexCount)
        return QString("a whole number from -1 to %1").arg(mostWeights);
    if (name == ModifierFileKey::frames)
        return "an array of frames";
    // Accepts former keys as well, so the answer matches what startMemberObject() takes.
    return findWeightsByKey(name) ? "a weight map {count, values}" : QString();
}

std::array<KyWeightMapPtr, modifierWeightsTable.size()> makeReadWeightMaps(const ModifierReadRecord& record,
                                                                           const KyModifier& modifier)
{
    // Entries stay null for maps that the file did not give.
    std::array<KyWeightMapPtr, modifierWeightsTable.size()> maps;
    // Returns early for a record without maps. One whose count is missing or -1 ends here, as
    // startMemberObject() refuses maps for it, so the count is not negative from here on.
    const bool anyMap = std::any_of(record.weights.begin(), record.weights.end(),
                                    [](const std::optional<KyWeightPairs>& pairs) { return pairs.has_value(); });
    if (!anyMap)
        return maps;

    const int meshVertices = objectVertexCount(modifier);
    // Looking at the first frame is enough, since the reader refuses frames of differing size.
    const bool framesFit = !record.frames.isEmpty() && record.frames.constFirst().offsets.size() == record.vertexCount;
    // With a mesh of 8 vertices and no frames, a count of 4000000 is still taken, but 5000000
    // exceeds 4194304 and the maps are left out. Frames of that size vouch for the count, and a
    // modifier on no object, with -1 here, skips the test.
    if (meshVertices >= 0 && record.vertexCount > meshVertices && !framesFit &&
        record.vertexCount > mostWeightsBeyondTheMesh) {
        KY_LOG(QString("The weight maps of modifier \"%1\" are left out: they are of %2 vertices, but the mesh has %3.")
                   .arg(modifier.getName(), QString::number(record.vertexCount), QString::number(meshVertices)));
        return maps;
    }
    for (std::size_t which = 0; which < maps.size(); ++which) {
        if (!record.weights[which])
            continue;
        maps[which] = allocateWeightMap(record.vertexCount);
        if (!maps[which]) {
            KY_LOG(QString("There is no room for the weight maps of modifier \"%1\" with %2 vertices.")
                       .arg(modifier.getName(), QString::number(record.vertexCount)));
            // Returns no maps at all rather than a part of them; those already made are released
            // with the local array.
            return {};
        }
        // The record keeps the pairs as read, and they reach a full-sized map just here.
        KyAssetOutFile::applyWeightPairs(*record.weights[which], *maps[which]);
    }
    return maps;
}
