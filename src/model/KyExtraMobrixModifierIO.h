#pragma once

#include "kycore/io/KyAssetExtraObjectIO.h"
#include "model/KyAssetMobrixModifier.h"

/// Saves and loads a simulation modifier's vertex count and weight maps (the definition) and its frames (the instance):
///
///     "vertex_count": 2, "influence_weights": {...}, ...
///     "vertex_count": 2, "simulation_data": [{"time": 0.5, "count": 2, "values": [[0, 1, 0], [0, 2, 0]]}, ...]
///
/// Times are in seconds. What the format cannot hold is left out and logged: a map of another size, a frame with an
/// offset that is not finite.
class KyExtraMobrixModifierIO : public KyExtraModifierIO
{
    Q_OBJECT

public:
    Q_INVOKABLE KyExtraMobrixModifierIO() = default;

    KyError writeDefinition(QObject* element, IKyJsonIO* io) const override;
    KyError writeInstance(QObject* element, IKyJsonIO* io) const override;
    KyAssetJsonObject* createReader(KyAssetJsonItem* parent) override;
    KyError applyRead(QObject* element) override;
    KyModifier* createInstance(const QString& name, KyObject* object) override;

private:
    ModifierReadRecord m_read;
};
