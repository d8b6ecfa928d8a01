/*
 * Exercises the two option dialogs of the hair conversion without running a conversion. A test
 * selects a scene node, builds a dialog, types into child widgets found by object name, and reads
 * the outcome from the dialog's getters and its accept button. Defaults come from the selected
 * node, its asset path and the current author, so these must be set before the dialog is built.
 * Author and mapped directories belong to the application and outlive a dialog, which is why the
 * fixture resets them.
 */
#include "hairconvert/KyMobrixHairConvertFromFilamorHairOptionsDlg.h"
#include "hairconvert/KyMobrixHairConvertToFilamorHairOptionsDlg.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyContentMgr.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/ui/KyComboEdit.h"
#include "support/ScriptTest.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace {

class OptionsDialog : public ScriptTest
{
protected:
    // The dialogs are passed no node, so the primary selection is what ties them to this one. The
    // scene receives the node and the fixture does not delete it.
    OptionsDialog()
    {
        node = new KyNode;
        node->setName("Filamor Hair_1");
        node->setLabel("Filamor Hair 2");
        kyScene->addNode(node);
        kyScene->setPrimarySelection(node);
    }
    ~OptionsDialog() override
    {
        kyApp->getContentMgr()->clearMappedDirectories(KyContentMgr::NativeDirectories);
        kyApp->setCurrentAuthor({});
    }

    template <class Widget>
    static Widget* child(QWidget& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A combo box separator counts as an item with empty text. Writing it as "-" lets the expected
    // lists show where one group of entries ends.
    static QStringList entries(const QComboBox* box)
    {
        QStringList texts;
        for (int index = 0; index < box->count(); ++index)
            texts += box->itemText(index).isEmpty() ? "-" : box->itemText(index);
        return texts;
    }
    /// Shows the dialog offscreen and writes its picture.
    void picture(QWidget& dialog, const QString& name)
    {
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(tempPath(name)));
        // The test is true for an unset variable as well as an empty one, so the second copy is
        // written only on request. Saving creates no folder, so the named one must exist.
        if (!qEnvironmentVariableIsEmpty("KY_DIALOG_PICTURES"))
            dialog.grab().save(QDir(qEnvironmentVariable("KY_DIALOG_PICTURES")).filePath(name));
        dialog.hide();
    }

    KyNode* node = nullptr;
};

using FromDialog = KyMobrixHairConvertFromFilamorHairOptionsDlg;
using ToDialog = KyMobrixHairConvertToFilamorHairOptionsDlg;

TEST_F(OptionsDialog, FromFilamorFillsItselfFromTheNodeAndItsFile)
{
    // With no mapped directory there is no path to split: the vendor falls back to the author, the
    // product to "Product" and the item to the new label. The label loses its number ("Filamor
    // Hair 2" gives "Mobrix Hair"), while the name keeps "_1".
    kyApp->setCurrentAuthor("Ann");
    {
        FromDialog dialog(nullptr, "MobrixConvertFilamorHairOptionsDlg");
        EXPECT_EQ(dialog.windowTitle(), "Convert Filamor Hair to Mobrix Hair");
        EXPECT_EQ(dialog.getNodeName(), "Mobrix Hair_1");
        EXPECT_EQ(dialog.getNodeLabel(), "Mobrix Hair");
        EXPECT_EQ(dialog.getVendorName(), "Ann");
        EXPECT_EQ(dialog.getProductName(), "Product");
        EXPECT_EQ(dialog.getItemName(), "Mobrix Hair");
        EXPECT_EQ(dialog.getGenerationPhase(), 1);
        EXPECT_FALSE(dialog.isAcceptButtonEnabled());
    }

    // Below the mapped directory the first folder is the vendor, the last one the item, and
    // whatever lies between is the product. "V/I" leaves nothing for the product, so all three
    // fields fall back together and one message is logged.
    const std::tuple<const char*, const char*, const char*, const char*, bool> paths[] = {
        {"/data/V/P/I/file.kyf", "V", "P", "I", false},
        {"/data/V/P1/P2/I/hair.kyf", "V", "P1/P2", "I", false},
        {"/data/V/I/file.kyf", "Ann", "Product", "Mobrix Hair", true},
    };
    kyApp->getContentMgr()->addMappedDirectory(KyContentMgr::NativeDirectories, "/data");
    for (const auto& [path, vendor, product, item, malformed] : paths) {
        node->setAssetUri(KyUri(path));
        // The log grows through the test, so the count before the dialog is subtracted to leave
        // only its own messages.
        const int logged = QString::fromStdString(log()).count("URI path malformed");
        FromDialog dialog(nullptr, "MobrixConvertFilamorHairOptionsDlg");
        EXPECT_EQ(dialog.getMappedDirectory(), "/data");
        EXPECT_EQ(dialog.getVendorName(), vendor) << path;
        EXPECT_EQ(dialog.getProductName(), product) << path;
        EXPECT_EQ(dialog.getItemName(), item) << path;
        EXPECT_EQ(QString::fromStdString(log()).count("URI path malformed") - logged, malformed ? 1 : 0) << path;
    }
}

TEST_F(OptionsDialog, FromFilamorOffersFoldersAndAcceptsOnlyWhatStaysBelowTheTextures)
{
    kyApp->setCurrentAuthor("Ann");
    QDir(tempPath("")).mkpath("Runtime/Textures/zed/Long");
    QDir(tempPath("")).mkpath("Runtime/Textures/Ann");
    QDir(tempPath("")).mkpath("Runtime/Textures/Bob");
    kyApp->getContentMgr()->addMappedDirectory(KyContentMgr::NativeDirectories, tempPath(""));
    FromDialog dialog(nullptr, "MobrixConvertFilamorHairOptionsDlg");
    auto* mapped = child<KyComboEdit>(dialog, "ConvertFilamorHairMappedDirectoryCEdit");
    auto* vendor = child<KyComboEdit>(dialog, "ConvertFilamorHairVendorNameCmbEdit");
    auto* product = child<KyComboEdit>(dialog, "ConvertFilamorHairProductNameCmbEdit");
    auto* id = child<QLineEdit>(dialog, "ConvertFilamorHairImageMenuIdLEdit");
    mapped->setText(QDir::cleanPath(tempPath("")));
    vendor->setText("Typed");
    // The added slash changes the text but still names the same folder. The vendor list is then
    // expected to hold the current text, the author and the remaining folders, with Ann listed
    // once although she is both author and folder.
    mapped->setText(mapped->getText() + "/");
    EXPECT_EQ(entries(vendor), (QStringList{"Typed", "-", "Ann", "-", "Bob", "zed"}));
    vendor->setText("zed");
    EXPECT_EQ(entries(product), (QStringList{"Product", "-", "Long"}));
    EXPECT_EQ(vendor->getText(), "zed");

    // The id is the one field still empty; filling it alone turns the button on. The getter
    // returns it without the square brackets.
    EXPECT_FALSE(dialog.isAcceptButtonEnabled());
    id->setText("[My]ID");
    EXPECT_TRUE(dialog.isAcceptButtonEnabled());
    EXPECT_EQ(dialog.getImageMenuId(), "MyID");
    picture(dialog, "from-filamor.png");

    // Scene text can hold "..": it may not lead the files out of the texture folder.
    product->setText("P/../../..");
    // From the vendor folder zed the path enters P, then climbs to zed, to Textures and to
    // Runtime, so it ends outside the texture folder. A nested product such as "P1/P2" stays below
    // it and is accepted.
    EXPECT_FALSE(dialog.isAcceptButtonEnabled());
    product->setText("P1/P2");
    EXPECT_TRUE(dialog.isAcceptButtonEnabled());

    vendor->setText("My Shop");
    product->setText("Long Hair");
    child<KyComboEdit>(dialog, "ConvertFilamorHairItemNameCmbEdit")->setText("Style A");
    // The id takes the initials of each field's words and joins vendor, product and item with
    // hyphens.
    QMetaObject::invokeMethod(&dialog, "updateImageMenuID");
    EXPECT_EQ(id->text(), "MS-LH-SA");

    QString text = "a[b]/c\x01";
    KyImageFileNameValidator().fixup(text);
    EXPECT_EQ(text, "ab_c_");
}

TEST_F(OptionsDialog, ToFilamorOffersEachGroupsTwoSetsAndNeedsANameAndALabel)
{
    node->setName("Mobrix Hair_1");
    node->setLabel("Mobrix Hair 3");
    {
        ToDialog dialog(nullptr, "MobrixConvertFilamorHairOptionsDlg", {});
        EXPECT_EQ(entries(child<QComboBox>(dialog, "ConvertMobrixHairCopySettingsMaterialsCmbBx")),
                  QStringList{"None"});
        EXPECT_TRUE(dialog.getCopyFromOption().groupName.isEmpty());
    }
    ToDialog dialog(nullptr, "MobrixConvertFilamorHairOptionsDlg", {"Hair", "Brows"});
    EXPECT_EQ(dialog.windowTitle(), "Convert Mobrix Hair to Filamor Hair");
    auto* copyFrom = child<QComboBox>(dialog, "ConvertMobrixHairCopySettingsMaterialsCmbBx");
    EXPECT_EQ(entries(copyFrom),
              (QStringList{"None", "Hair: Pre Render", "Hair: Pre Sim", "Brows: Pre Render", "Brows: Pre Sim"}));
    EXPECT_EQ(dialog.getCopyFromOption().groupName, "Hair");
    EXPECT_FALSE(dialog.getCopyFromOption().isPreSim);
    // Entry 0 is "None" and each group adds two, so the second group sits at 3 and 4, with Pre Sim
    // last. Without a choice, entry 1 is current whenever there are groups.
    copyFrom->setCurrentIndex(4);
    EXPECT_EQ(dialog.getCopyFromOption().groupName, "Brows");
    EXPECT_TRUE(dialog.getCopyFromOption().isPreSim);
    EXPECT_TRUE(dialog.useSimplifiedCurves());
    EXPECT_EQ(dialog.getNodeName(), "Filamor Hair_1");
    EXPECT_EQ(dialog.getNodeLabel(), "Filamor Hair");
    EXPECT_TRUE(dialog.isAcceptButtonEnabled());
    picture(dialog, "to-filamor.png");

    child<QLineEdit>(dialog, "ConvertMobrixHairNodeLabelLEdit")->setText("   ");
    EXPECT_FALSE(dialog.isAcceptButtonEnabled());
    // A variant that holds something other than an option gives an empty group name, the same
    // result as "None".
    EXPECT_EQ(KyHairConvertMaterialOption::fromVariant(QVariant(3)).groupName, QString());
}

} // namespace
