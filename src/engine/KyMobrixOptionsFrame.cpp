/*
 * Builds the options page for the OpenCL device and keeps its list in step with the engine. Each
 * row carries a device's id as text, which is how rows and devices are matched in both directions.
 * A pick by the user goes to the engine, and a change in the engine comes back through its signal
 * and selects the row. The two handlers do not chase each other, because a row that already shows
 * the active device is ignored.
 */
#include "engine/KyMobrixOptionsFrame.h"

#include "engine/KyMobrixEngine.h"
#include "kycore/properties/KyNumericProperty.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/scene/KyApp.h"
#include "kycore/ui/KyStyle.h"
#include "model/KyMobrixEngineSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Walks the element and all its descendants. A number loses its keys and its map, and a text
// becomes empty.
void resetProperties(const KyElement& element)
{
    // The host has numeric and text properties only; any other kind is left as it is.
    for (KyProperty* property : element.getPropertyList()) {
        if (auto* number = qobject_cast<KyNumericProperty*>(property)) {
            number->deleteAllKeys();
            number->setMap(nullptr);
        } else if (auto* text = qobject_cast<KyStringProperty*>(property)) {
            text->setValue({});
        }
    }
    for (const KyElement* child : element.getElementChildren())
        resetProperties(*child);
}

void showAsParagraph(QLabel& label, const QString& text)
{
    label.setText(text);
    label.setWordWrap(true);
    // sizePolicy() returns a copy, so the change takes effect only once it is set back on the
    // label.
    QSizePolicy policy = label.sizePolicy();
    policy.setHeightForWidth(true);
    label.setSizePolicy(policy);
}

} // namespace

KyMobrixOptionsFrame::KyMobrixOptionsFrame(KyMobrixEngine* engine)
    : KyOptionsFrame(tr("Mobrix Simulation Engine Options")), m_engine(engine), m_devices(new QComboBox(this))
{
    setObjectName("MobrixOptionsFrame");
    auto* label = new QLabel(tr("OpenCL Device :"), this);
    label->setObjectName("MobrixOptionsFrameDeviceLbl");
    m_devices->setObjectName("MobrixOptionsFrameDeviceCmb");
    m_devices->setFixedHeight(style()->pixelMetric(KyStyle::PM_ButtonHeight));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(style()->pixelMetric(KyStyle::PM_GeneralMargin));
    column->addWidget(label);
    column->addWidget(m_devices);
    column->addStretch(1);

    // The count refreshes the engine's list, so it comes before the labels and ids are read.
    const int deviceCount = engine->getNumOpenCLDevices();
    for (int device = 0; device < deviceCount; ++device)
        m_devices->addItem(engine->getOpenCLDeviceLabel(device), engine->getOpenCLDeviceGuid(device).toString());
    if (deviceCount > 0) {
        // Selects the active device's row before the signals are connected, so the handler does
        // not run for it.
        selectDevice(engine->getActiveDeviceGuid());
    } else {
        m_devices->hide();
        showAsParagraph(*label, tr("A valid OpenCL 1.2 device could not be found. "
                                   "Simulation using the Mobrix engine is not available."));
    }

    // Only now, so that opening the page changes nothing.
    connect(m_devices, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KyMobrixOptionsFrame::handleDeviceCmbCurrentIndexChanged);
    connect(engine, &KyMobrixEngine::activeDeviceGuidChanged, this,
            &KyMobrixOptionsFrame::handleActiveDeviceGuidChanged);
}

void KyMobrixOptionsFrame::restoreDefaults()
{
    // The holder is dereferenced without a check, so the engine must have its settings element for
    // as long as the page is open.
    resetProperties(*m_engine->getPropertyHolder());
}

void KyMobrixOptionsFrame::handleDeviceCmbCurrentIndexChanged()
{
    const KyGuid chosen = KyGuid::fromString(m_devices->currentData().toString());
    // This also ends the round trip: when the engine reports a new device, selecting its row calls
    // this slot again, and the ids are then equal. A row without a readable id is ignored too.
    if (!chosen.isValid() || chosen == m_engine->getActiveDeviceGuid())
        return;
    const KyBusyCursorGuard busy;
    // When the engine refuses the choice, the list goes back to the device that is still active.
    if (!m_engine->setActiveDeviceGuid(chosen))
        selectDevice(m_engine->getActiveDeviceGuid());
}

void KyMobrixOptionsFrame::handleActiveDeviceGuidChanged(const KyGuid&, const KyGuid& newGuid)
{
    selectDevice(newGuid);
}

void KyMobrixOptionsFrame::selectDevice(const KyGuid& guid)
{
    // findData() gives -1 for an id that is not in the list, which would clear the selection;
    // max(-1, 0) selects the first row instead, while a match in row 2 stays 2.
    m_devices->setCurrentIndex(std::max(m_devices->findData(guid.toString()), 0));
}
