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

/// Truncates toward zero.
std::optional<int> toInt(double value)
{
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return int(value);
    return std::nullopt;
}

/// Null when there is no room for it.
KyWeightMapPtr allocateWeightMap(int count)
{
    try {
        return count <= mostWeights ? new KyWeightMap(count) : nullptr;
    } catch (const std::bad_alloc&) {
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
    return shape && shape->getFacetMesh() ? shape->getFacetMesh()->getNumVertices() : 0;
}

struct FrameInProgress {
    std::optional<KyTime> time;
    QVector<KyVec3> offsets;
    bool isFinite = true;
};

/// One [x, y, z]. Further numbers are ignored, and fewer give no offset.
class KyAssetMobrixSimulationDataValuesArrayTriplet : public KyAssetJsonArray
{
public:
    KyAssetMobrixSimulationDataValuesArrayTriplet(KyAssetFile& file, FrameInProgress& frame)
        : KyAssetJsonArray(file), m_frame(frame)
    {}

    using KyAssetJsonArray::addItem;
    bool addItem(double value) override
    {
        if (m_count == 3)
            return false;
        m_offset[m_count] = float(value);
        if (++m_count == 3) {
            m_frame.isFinite &= m_offset.isFinite();
            m_frame.offsets.append(m_offset);
        }
        return true;
    }

private:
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

private:
    FrameInProgress& m_frame;
};

/// One frame, which joins the others at its closing bracket.
class KyAssetMobrixSimulationDataArrayObject : public KyAssetJsonObject
{
public:
    KyAssetMobrixSimulationDataArrayObject(KyAssetFile& file, QVector<KyMobrixSimulationFrame>& frames)
        : KyAssetJsonObject(file), m_frames(frames)
    {}

    ~KyAssetMobrixSimulationDataArrayObject() override
    {
        const int size = m_frame.offsets.size();
        const bool fits = m_frames.isEmpty() ? size > 0 : size == m_frames.constFirst().offsets.size();
        if (getFile().hasFailed() || !fits || !m_frame.time || !m_frame.isFinite)
            return;
        m_frame.offsets.squeeze();
        m_frames.append({*m_frame.time, std::move(m_frame.offsets)});
    }

    using KyAssetJsonObject::addMember;
    bool addMember(const QString& name, double value) override
    {
        if (name == ModifierFileKey::frameTime)
            m_frame.time = toInt(std::round(value * KY_TICKS_PER_SECOND));
        else if (name == ModifierFileKey::frameCount)
            m_countHint = toInt(value).value_or(0);
        else
            return false;
        return true;
    }

    KyAssetJsonArray* startMemberArray(const QString& name) override
    {
        if (name != ModifierFileKey::frameValues)
            return nullptr;
        m_frame.offsets.reserve(std::clamp(m_countHint, 0, mostReservedOffsets));
        return new KyAssetMobrixSimulationDataValuesArray(getFile(), m_frame);
    }

private:
    QVector<KyMobrixSimulationFrame>& m_frames;
    FrameInProgress m_frame;
    int m_countHint = 0;
};

class KyAssetMobrixSimulationDataArray : public KyAssetJsonArray
{
public:
    KyAssetMobrixSimulationDataArray(KyAssetFile& file, QVector<KyMobrixSimulationFrame>& frames)
        : KyAssetJsonArray(file), m_frames(frames)
    {}

    KyAssetJsonObject* startObject() override
    {
        return new KyAssetMobrixSimulationDataArrayObject(getFile(), m_frames);
    }

private:
    QVector<KyMobrixSimulationFrame>& m_frames;
};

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
    m_record.vertexCount = toInt(value).value_or(m_record.vertexCount);
    return true;
}

KyAssetJsonObject* KyAssetMobrixModifier::startMemberObject(const QString& name)
{
    const ModifierWeightsInfo* info = findWeightsByKey(name);
    if (!info || m_record.vertexCount <= 0)
        return nullptr;
    if (m_record.vertexCount > mostWeights) {
        getFile().fail(
            QString("there is no room for \"%1\" with %2 weights").arg(name, QString::number(m_record.vertexCount)));
        return nullptr;
    }
    std::optional<KyWeightPairs>& pairs = m_record.weights[size_t(info->which)];
    pairs.emplace();
    return KyAssetOutFile::createWeightPairsReader(*pairs, m_record.vertexCount, getFile());
}

KyAssetJsonArray* KyAssetMobrixModifier::startMemberArray(const QString& name)
{
    return name == ModifierFileKey::frames ? new KyAssetMobrixSimulationDataArray(getFile(), m_record.frames) : nullptr;
}

std::array<KyWeightMapPtr, modifierWeightsTable.size()> makeReadWeightMaps(const ModifierReadRecord& record,
                                                                           const KyModifier& modifier)
{
    std::array<KyWeightMapPtr, modifierWeightsTable.size()> maps;
    const bool anyMap = std::any_of(record.weights.begin(), record.weights.end(),
                                    [](const std::optional<KyWeightPairs>& pairs) { return pairs.has_value(); });
    if (!anyMap)
        return maps;

    const int meshVertices = objectVertexCount(modifier);
    const bool framesFit = !record.frames.isEmpty() && record.frames.constFirst().offsets.size() == record.vertexCount;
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
            return {};
        }
        KyAssetOutFile::applyWeightPairs(*record.weights[which], *maps[which]);
    }
    return maps;
}
