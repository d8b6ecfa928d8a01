#pragma once

#include "kycore/io/KyAssetExtraObjectIO.h"

/// Brings a follow modifier back from a scene file. It has no members of its own: the host saves the properties, and
/// the first evaluation binds the hair again.
class KyExtraMobrixHairFollowModifierIO : public KyExtraModifierIO
{
    Q_OBJECT

public:
    KyError writeDefinition(QObject* element, IKyJsonIO* io) const override;
    KyError writeInstance(QObject* element, IKyJsonIO* io) const override;
    KyAssetJsonObject* createReader(KyAssetJsonItem* parent) override;
    KyError applyRead(QObject* element) override;
    KyModifier* createInstance(const QString& name, KyObject* object) override;
};
