#pragma once

#include "kycore/io/KyAssetExtraObjectIO.h"

/// Scene-file IO of a node whose whole state is in its properties, which the host saves.
class KyMobrixPlainNodeIO : public KyExtraNodeIO
{
    Q_OBJECT

public:
    KyError writeDefinition(QObject*, IKyJsonIO*) const override { return KY_NO_ERROR; }
    KyError writeInstance(QObject*, IKyJsonIO*) const override { return KY_NO_ERROR; }
    KyAssetJsonObject* createReader(KyAssetJsonItem*) override { return nullptr; }
    KyError applyRead(QObject*) override { return KY_NO_ERROR; }
};

class KyMobrixWindNodeIO : public KyMobrixPlainNodeIO
{
    Q_OBJECT

public:
    Q_INVOKABLE KyMobrixWindNodeIO() = default;

    KyNode* createInstance() override;
};

/// The maps themselves are saved with the modifier.
class KyExtraMobrixModifierWeightNodeIO : public KyMobrixPlainNodeIO
{
    Q_OBJECT

public:
    Q_INVOKABLE KyExtraMobrixModifierWeightNodeIO() = default;

    KyNode* createInstance() override;
};
