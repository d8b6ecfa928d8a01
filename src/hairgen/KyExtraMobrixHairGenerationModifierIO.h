#pragma once

#include "kycore/io/KyAssetExtraObjectIO.h"

/// Saves which of the two generators a KyMobrixHairGenerationModifier is. The hair is generated again after loading.
class KyExtraMobrixHairGenerationModifierIO : public KyExtraModifierIO
{
    Q_OBJECT

public:
    KyError writeDefinition(QObject* element, IKyJsonIO* io) const override;
    KyError writeInstance(QObject* element, IKyJsonIO* io) const override;
    KyAssetJsonObject* createReader(KyAssetJsonItem* parent) override;
    KyError applyRead(QObject* element) override;
    KyModifier* createInstance(const QString& name, KyObject* object) override;

private:
    bool m_generatesForRender = false;
};
