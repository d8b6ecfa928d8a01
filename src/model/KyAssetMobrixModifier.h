#pragma once

#include "kycore/io/KyAssetJsonItem.h"
#include "kycore/io/KyAssetOutFile.h"
#include "kycore/scene/KyWeightMap.h"
#include "model/FrameCache.h"
#include "model/ModifierWeights.h"

#include <optional>

/// The members of a simulation modifier in scene files, besides those of its weight maps.
namespace ModifierFileKey {
inline constexpr char vertexCount[] = "vertex_count";
inline constexpr char frames[] = "simulation_data";
inline constexpr char frameTime[] = "time";
inline constexpr char frameCount[] = "count";
inline constexpr char frameValues[] = "values";
} // namespace ModifierFileKey

class KyModifier;

/// What a scene file says about one modifier. The weight maps are kept as the file gives them until their size is
/// known to fit the modifier's object, since a mere count would otherwise allocate them.
struct ModifierReadRecord {
    int vertexCount = -1;
    bool hasVertexCount = false;
    std::array<std::optional<KyWeightPairs>, modifierWeightsTable.size()> weights;
    QVector<KyMobrixSimulationFrame> frames; ///< In file order, all as large as the first.
};

/// The maps that the record holds, of its vertex count; all null when that count does not fit the modifier's object,
/// which is logged. It fits when it is no more than the object's mesh has vertices, when the frames read hold that
/// many offsets each, or when it is no more than a few million, since a simulated mesh may have more vertices than the
/// object's own, as generated hair does.
std::array<KyWeightMapPtr, modifierWeightsTable.size()> makeReadWeightMaps(const ModifierReadRecord& record,
                                                                           const KyModifier& modifier);

/// Reads either block of a modifier. The file is not trusted, and what does not fit fails it, with the place: a count
/// that is no whole number up to 67,108,864 or differs between the blocks, a map given before the count that sizes it
/// or twice, and a frame without a time, of no offsets, of another size than the count or the first frame, or with an
/// offset that is not three numbers that fit a float.
class KyAssetMobrixModifier : public KyAssetJsonObject
{
public:
    KyAssetMobrixModifier(KyAssetFile& file, ModifierReadRecord& record);

    using KyAssetJsonObject::addMember;
    bool addMember(const QString& name, double value) override;
    KyAssetJsonObject* startMemberObject(const QString& name) override;
    KyAssetJsonArray* startMemberArray(const QString& name) override;
    QString expectedMember(const QString& name) const override;

private:
    ModifierReadRecord& m_record;
};
