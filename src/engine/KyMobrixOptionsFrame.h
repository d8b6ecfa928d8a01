#pragma once

#include "kycore/base/KyGuid.h"
#include "kycore/ui/KyOptionsFrame.h"

class KyMobrixEngine;
class QComboBox;

/// The engine's page in the application's options, where the user picks the OpenCL device.
/// A choice acts at once, so there is nothing to apply or to take back.
class KyMobrixOptionsFrame : public KyOptionsFrame
{
    Q_OBJECT

public:
    /// The engine must outlive the page.
    explicit KyMobrixOptionsFrame(KyMobrixEngine* engine);

    void applyChanges() override {}
    void resetOptions() override {}
    /// Resets the engine's settings, but not its device.
    void restoreDefaults() override;

private slots:
    void handleDeviceCmbCurrentIndexChanged();
    void handleActiveDeviceGuidChanged(const KyGuid& oldGuid, const KyGuid& newGuid);

private:
    void selectDevice(const KyGuid& guid);

    KyMobrixEngine* m_engine;
    QComboBox* m_devices;
};
