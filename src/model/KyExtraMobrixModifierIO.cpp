/*
 * Saves a modifier's count, maps and frames through the JSON writer, and puts what was read back
 * into a modifier. Saving goes straight from the element to the writer. Loading takes two steps:
 * the reader made by createReader fills m_read, and applyRead later hands that record to the
 * element, so it has to come after the reading.
 */
#include "model/KyExtraMobrixModifierIO.h"

#include "common/Log.h"
#include "kycore/io/KyAssetOutFile.h"
#include "kycore/scene/KyObject.h"
#include "model/KyMobrixModifier.h"
#include "model/ModifierInstance.h"

#include <algorithm>

namespace {

// The writing calls are not checked one by one; the writer's own error state is asked once, after
// the last of them.
KyError resultOf(const IKyJsonIO& io)
{
    return io.hasError() ? KY_OPERATION_FAILED_ERROR : KY_NO_ERROR;
}

void logLeftOut(const KyMobrixModifier& modifier, const QString& what, const QString& reason)
{
    KY_LOG(QString("Not saving %1 of modifier \"%2\": %3.").arg(what, modifier.getName(), reason));
}

// JSON has no number for infinity or NaN, so a single such coordinate rules out the whole frame.
bool isFinite(const KyMobrixSimulationFrame& frame)
{
    return std::all_of(frame.offsets.begin(), frame.offsets.end(), [](const KyVec3& v) { return v.isFinite(); });
}

void writeFrame(const KyMobrixSimulationFrame& frame, IKyJsonIO& io)
{
    io.startObject(true);
    // Ticks become seconds here: a frame at half of KY_TICKS_PER_SECOND is written as 0.5.
    io.addMember(ModifierFileKey::frameTime, double(frame.time) * (1.0 / KY_TICKS_PER_SECOND));
    io.addMember(ModifierFileKey::frameCount, frame.offsets.size());
    io.startMemberArray(ModifierFileKey::frameValues, false);
    for (const KyVec3& offset : frame.offsets) {
        io.startArray(false);
        io.addItem(offset.x);
        io.addItem(offset.y);
        io.addItem(offset.z);
        io.finishArray();
    }
    io.finishArray();
    io.finishObject();
}

} // namespace

KyError KyExtraMobrixModifierIO::writeDefinition(QObject* element, IKyJsonIO* io) const
{
    const auto* modifier = qobject_cast<KyMobrixModifier*>(element);
    if (!modifier)
        return KY_ILLEGAL_ARGUMENT_ERROR;

    // The count goes first, because the reader refuses a map that comes before it.
    const int vertexCount = modifier->getTargetVertexCount();
    io->addMember(ModifierFileKey::vertexCount, vertexCount);
    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        const KyWeightMap* map = modifier->getWeights(info.which);
        if (!map)
            continue;
        // A map of 3 weights for 2 vertices is logged and skipped, while the other maps are still
        // written.
        if (map->getNumWeights() == vertexCount)
            KyAssetOutFile::writeWeightMapByName(info.fileKey, map, io);
        else
            logLeftOut(*modifier, info.displayName,
                       QString("it has %1 weights for %2 vertices")
                           .arg(QString::number(map->getNumWeights()), QString::number(vertexCount)));
    }
    return resultOf(*io);
}

KyError KyExtraMobrixModifierIO::writeInstance(QObject* element, IKyJsonIO* io) const
{
    const auto* modifier = qobject_cast<KyMobrixModifier*>(element);
    if (!modifier)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    // Without frames the block gets no members at all, not even the vertex count.
    if (modifier->getSimulationFrames().isEmpty())
        return resultOf(*io);

    // Taken from the same getter as in writeDefinition, since the reader fails a file whose two
    // counts differ.
    io->addMember(ModifierFileKey::vertexCount, modifier->getTargetVertexCount());
    io->startMemberArray(ModifierFileKey::frames, true);
    for (const KyMobrixSimulationFrame& frame : modifier->getSimulationFrames()) {
        if (isFinite(frame))
            writeFrame(frame, *io);
        else
            logLeftOut(*modifier, QString("the frame at %1 ticks").arg(frame.time), "an offset is not finite");
    }
    io->finishArray();
    return resultOf(*io);
}

KyAssetJsonObject* KyExtraMobrixModifierIO::createReader(KyAssetJsonItem* parent)
{
    // The reader refers to m_read and does not copy it, so this object must outlive the reader.
    return new KyAssetMobrixModifier(parent->getFile(), m_read);
}

KyError KyExtraMobrixModifierIO::applyRead(QObject* element)
{
    auto* modifier = qobject_cast<KyMobrixModifier*>(element);
    if (!modifier)
        return KY_ILLEGAL_ARGUMENT_ERROR;

    // The record starts at -1, which stands for no count read; the modifier then keeps its own.
    if (m_read.vertexCount >= 0)
        modifier->setTargetVertexCount(m_read.vertexCount);
    const auto maps = makeReadWeightMaps(m_read, *modifier);
    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        // A null entry leaves the modifier's present map alone instead of clearing it.
        if (const KyWeightMapPtr& map = maps[size_t(info.which)])
            modifier->setWeights(info.which, map);
    }
    modifier->setSimulationData(FrameCache(m_read.frames));
    return KY_NO_ERROR;
}

KyModifier* KyExtraMobrixModifierIO::createInstance(const QString& name, KyObject* object)
{
    return addReadModifier(std::make_unique<KyMobrixModifier>(), name, object);
}
