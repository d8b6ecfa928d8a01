/*
 * Checks the engine's options page: its list of OpenCL devices, its message when there is none,
 * and its reset of the settings. The device tests set environment variables and run their checks
 * in a child process, whose exit code carries the result back. The reset test works on the
 * engine's settings in the test's own process.
 */
#include "engine/KyMobrixEngine.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/ui/KyOptionsFrame.h"
#include "model/KyMobrixEngineSettings.h"
#include "support/SceneTest.h"

#include <QComboBox>
#include <QLabel>

namespace {

/// Sets an environment variable while it lives.
class ScopedVariable
{
public:
    // The old value is read in the initialiser list, before the body overwrites it. The name is
    // kept as a pointer, so it has to outlive the object, as a literal does.
    ScopedVariable(const char* name, const QByteArray& value) : m_name(name), m_usual(qgetenv(name))
    {
        qputenv(name, value);
    }
    // A null array means that the variable did not exist, so it is removed again and not left
    // behind empty.
    ~ScopedVariable() { m_usual.isNull() ? qunsetenv(m_name) : qputenv(m_name, m_usual); }

private:
    const char* m_name;
    QByteArray m_usual;
};

class OptionsPage : public SceneTest
{
protected:
    /// OpenCL reads its environment once, so checks that need other devices run in a process of their own.
    void inProcessWith(const char* variable, const QByteArray& value, const std::function<void()>& checks) const
    {
        const ScopedVariable devices(variable, value);
        // The child ends without running destructors, so its temporary files go to the test's own
        // folder.
        const ScopedVariable leftovers("TMPDIR", tempPath("").toLocal8Bit());
        // In this style the child starts the test program afresh and reads the environment set
        // above, where a plain fork would keep the OpenCL state already loaded.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A failed check in the child makes HasFailure() true and the exit code 1, which fails the
        // test in the parent.
        EXPECT_EXIT((checks(), std::_Exit(HasFailure())), testing::ExitedWithCode(0), "");
    }

    std::unique_ptr<KyOptionsFrame> openPage() const
    {
        return std::unique_ptr<KyOptionsFrame>(engine->createOptionsFrame());
    }

    KyMobrixEngine* engine = findMobrixEngine();
};

TEST_F(OptionsPage, SwitchesTheDeviceAndFollowsASwitchMadeElsewhere)
{
    inProcessWith("POCL_DEVICES", "pthread basic", [this] {
        ASSERT_GE(engine->getNumOpenCLDevices(), 2);
        // Device 1 is made active before the page opens, so a page that merely showed its first
        // entry would fail.
        engine->setActiveDeviceGuid(engine->getOpenCLDeviceGuid(1));
        const auto page = openPage();
        auto* devices = page->findChild<QComboBox*>("MobrixOptionsFrameDeviceCmb");
        EXPECT_EQ(devices->currentText(), engine->getOpenCLDeviceLabel(1));

        devices->setCurrentIndex(0);
        EXPECT_EQ(engine->getActiveDeviceGuid(), engine->getOpenCLDeviceGuid(0));
        engine->setActiveDeviceGuid(engine->getOpenCLDeviceGuid(1));
        EXPECT_EQ(devices->currentIndex(), 1);

        // No device of the engine has this identifier, so choosing it must bring the list back to
        // the active device 1.
        devices->addItem("Unplugged", "11111111-1111-1111-1111-111111111111");
        devices->setCurrentText("Unplugged");
        EXPECT_EQ(devices->currentIndex(), 1);
    });
}

TEST_F(OptionsPage, SaysSoWhenThereIsNoDevice)
{
    // The loader is pointed at a folder without vendor files and finds no device.
    inProcessWith("OCL_ICD_VENDORS", tempPath("").toLocal8Bit(), [this] {
        const auto page = openPage();
        EXPECT_TRUE(page->findChild<QComboBox*>()->isHidden());
        EXPECT_TRUE(page->findChild<QLabel*>()->text().startsWith("A valid OpenCL 1.2 device could not be found."));
    });
}

TEST_F(OptionsPage, RestoresTheDefaultSettings)
{
    auto* settings = qobject_cast<KyMobrixEngineSettings*>(engine->getPropertyHolder());
    settings->setGravity(0);
    settings->setCollisionMode(KyMobrixEngineSettings::LineFaceCollision);
    settings->setSimulationRange({5, 6});
    // A text is emptied, not set back to its default, also in an element below the settings.
    KyElement below;
    auto* text = new KyStringProperty("Note", false);
    below.addPrivateProperty(text);
    text->setValue("the default");
    // Makes "the default" the property's default, so the empty text expected below differs from
    // both the default and the edited value.
    text->setCurrentAttributesAsDefinition();
    text->setValue("edited");
    below.setElementParent(settings);

    openPage()->restoreDefaults();
    // The element lives on the stack, so it is detached before it goes out of scope and the
    // settings cannot keep a dangling child.
    below.setElementParent(nullptr);
    EXPECT_EQ(settings->getGravity(), 1);
    EXPECT_EQ(settings->getCollisionMode(), KyMobrixEngineSettings::CCDCollisionVertFace);
    EXPECT_EQ(settings->getSimulationRange(), KyInt2(1, 30));
    EXPECT_EQ(text->getValue(), "");
}

} // namespace
