#pragma once

#include "kycore/io/KyAssetExtraObjectIO.h"

/// Brings settings providers back from scene files. All that a provider holds is in its properties, which the host
/// saves, so nothing is written here, and the member "is_hair" that a file may have is ignored like any other.
class KyExtraMobrixSettingsProviderIO : public KyExtraSimulationSettingsProviderIO
{
    Q_OBJECT

public:
    Q_INVOKABLE KyExtraMobrixSettingsProviderIO() = default;

    KyError writeDefinition(QObject* element, IKyJsonIO* io) const override;
    KyError writeInstance(QObject* element, IKyJsonIO* io) const override;
    KyAssetJsonObject* createReader(KyAssetJsonItem* parent) override;
    KyError applyRead(QObject* element) override;
    bool isForeignElement(QObject* element) const override;
    KyTSharedPointer<KySimulationSettingsProvider> createProvider(const QString& name) override;
};
