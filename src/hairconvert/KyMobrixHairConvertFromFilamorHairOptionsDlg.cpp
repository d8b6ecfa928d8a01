#include "hairconvert/KyMobrixHairConvertFromFilamorHairOptionsDlg.h"

#include "hairconvert/ConversionNames.h"
#include "hairconvert/DialogWidgets.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyContentMgr.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/ui/KyComboEdit.h"
#include "kycore/ui/KyMappedDirectoryComboEdit.h"
#include "kycore/ui/KyStyle.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using namespace KyMobrixConversion;
using KyConversionDialog::styleMetric;

namespace {

constexpr KyConversionDialog::WidgetNames widgetName{"ConvertFilamorHair"};

QGroupBox* makeGroup(const QString& title, const char* role, QGridLayout*& grid, int margin)
{
    auto* group = new QGroupBox(title);
    group->setObjectName(widgetName(role));
    grid = new QGridLayout(group);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(margin);
    return group;
}

QLabel* makeLabel(const QString& text, const char* role)
{
    auto* label = new QLabel(text);
    label->setObjectName(widgetName(role));
    return label;
}

KyComboEdit* makeComboEdit(const QString& placeholder, const char* role, const QValidator* validator)
{
    auto* edit = new KyComboEdit(nullptr, true, QString());
    edit->setObjectName(widgetName(role));
    edit->setPlaceholderText(placeholder);
    edit->setValidator(validator);
    return edit;
}

void appendChoice(const QString& name, QStringList& choices)
{
    if (name.isEmpty() || choices.contains(name))
        return;
    if (!choices.isEmpty())
        choices.append("-");
    choices.append(name);
}

QString textOf(const KyComboEdit* edit)
{
    return edit ? edit->getText() : QString();
}

bool climbsOut(const QString& path)
{
    return path.split('/').contains("..");
}

} // namespace

void KyImageFileNameValidator::fixup(QString& text) const
{
    KyFileNameValidator::fixup(text);
    text.remove(QRegularExpression("(\\[|\\])"));
}

KyMobrixHairConvertFromFilamorHairOptionsDlg::KyMobrixHairConvertFromFilamorHairOptionsDlg(QWidget* parent,
                                                                                           const QString& name)
    : KyBasicDialog(parent, name)
{
    setWindowTitle(tr("Convert %1 to %2 Hair").arg(filamorHair, featureName));
    setSizeGripEnabled(true);
    const int margin = styleMetric(KyStyle::PM_GeneralMargin);
    const int rowHeight = styleMetric(KyStyle::PM_ButtonHeight);

    QGridLayout* grid = nullptr;
    QGroupBox* nodeGroup = makeGroup(tr("Node :"), "NodeGBox", grid, margin);
    grid->setColumnMinimumWidth(0, 20);
    m_nodeNameEdit = widgetName.lineEdit(tr("Enter a node name..."), "NodeNameLEdit");
    m_nodeLabelEdit = widgetName.lineEdit(tr("Enter a node label..."), "NodeLabelLEdit");
    grid->addWidget(makeLabel(tr("Name :"), "NodeNameLbl"), 0, 1);
    grid->addWidget(m_nodeNameEdit, 0, 2);
    grid->addWidget(makeLabel(tr("Label :"), "NodeLabelLbl"), 1, 1);
    grid->addWidget(m_nodeLabelEdit, 1, 2);
    addWidget(nodeGroup, 0, {});

    QGroupBox* exportGroup = makeGroup(tr("Texture Control Map Export :"), "TextureControlMapExportGBox", grid, margin);
    grid->setColumnMinimumWidth(0, 20);
    m_mappedDirectoryEdit = new KyMappedDirectoryComboEdit(nullptr, KyContentMgr::NativeDirectories);
    m_mappedDirectoryEdit->setObjectName(widgetName("MappedDirectoryCEdit"));
    m_mappedDirectoryEdit->setPlaceholderText(tr("Choose a directory..."));
    auto* folderValidator = new KySubPathValidator(this);
    m_vendorNameEdit = makeComboEdit(tr("Enter a Vendor Name..."), "VendorNameCmbEdit", folderValidator);
    m_productNameEdit = makeComboEdit(tr("Enter a Product Name..."), "ProductNameCmbEdit", folderValidator);
    m_itemNameEdit = makeComboEdit(tr("Enter an Item Name..."), "ItemNameCmbEdit", folderValidator);
    m_imageMenuIdEdit = widgetName.lineEdit(tr("Enter an Image Menu ID..."), "ImageMenuIdLEdit");
    m_imageMenuIdEdit->setValidator(new KyImageFileNameValidator(this));
    const std::pair<QString, const char*> labels[] = {{tr("Mapped Directory :"), "MappedDirectoryLbl"},
                                                      {tr("Vendor Name :"), "VendorNameLbl"},
                                                      {tr("Product Name :"), "ProductNameLbl"},
                                                      {tr("Item Name :"), "ItemNameLbl"},
                                                      {tr("Image Menu ID :"), "ImageMenuIdLbl"}};
    QWidget* const fields[] = {m_mappedDirectoryEdit, m_vendorNameEdit, m_productNameEdit, m_itemNameEdit,
                               m_imageMenuIdEdit};
    for (int row = 0; row < 5; ++row) {
        grid->addWidget(makeLabel(labels[row].first, labels[row].second), row, 1);
        grid->addWidget(fields[row], row, 2);
    }
    addWidget(exportGroup, 0, {});

    QGroupBox* valueGroup = makeGroup(tr("Value Conversion :"), "ValueConversionGBox", grid, margin);
    grid->setColumnStretch(2, 1);
    m_generationPhaseBox = new QComboBox;
    m_generationPhaseBox->setObjectName(widgetName("GenerationPhaseCmb"));
    m_generationPhaseBox->addItem(tr("Pre Sim (PS)"), 0);
    m_generationPhaseBox->addItem(tr("Pre Render (PR)"), 1);
    m_generationPhaseBox->setFixedHeight(rowHeight);
    grid->addWidget(makeLabel(tr("Generation Phase :"), "GenerationPhaseLbl"), 0, 1);
    grid->addWidget(m_generationPhaseBox, 0, 2);
    addWidget(valueGroup, 0, {});

    setFromFilamorDialogDefaults(*this, kyScene ? kyScene->getPrimarySelection() : nullptr);

    using Self = KyMobrixHairConvertFromFilamorHairOptionsDlg;
    connect(m_nodeNameEdit, &QLineEdit::textChanged, this, &Self::updateAcceptState);
    connect(m_nodeLabelEdit, &QLineEdit::textChanged, this, &Self::updateAcceptState);
    connect(m_mappedDirectoryEdit, &KyComboEdit::textChanged, this, &Self::updateVendorNameList);
    connect(m_vendorNameEdit, &KyComboEdit::textChanged, this, &Self::updateProductNameList);
    connect(m_productNameEdit, &KyComboEdit::textChanged, this, &Self::updateItemNameList);
    connect(m_itemNameEdit, &KyComboEdit::textChanged, this, &Self::texturePathChanged);
    connect(m_imageMenuIdEdit, &QLineEdit::textChanged, this, &Self::texturePathChanged);
    connect(this, &Self::texturePathChanged, this, &Self::updateAcceptState);
    updateVendorNameList(getMappedDirectory());
}

QString KyMobrixHairConvertFromFilamorHairOptionsDlg::getNodeName() const
{
    return m_nodeNameEdit ? m_nodeNameEdit->text().trimmed() : QString();
}

QString KyMobrixHairConvertFromFilamorHairOptionsDlg::getNodeLabel() const
{
    return m_nodeLabelEdit ? m_nodeLabelEdit->text().trimmed() : QString();
}

QString KyMobrixHairConvertFromFilamorHairOptionsDlg::getMappedDirectory() const
{
    return textOf(m_mappedDirectoryEdit);
}

QString KyMobrixHairConvertFromFilamorHairOptionsDlg::getVendorName() const
{
    return textOf(m_vendorNameEdit);
}

QString KyMobrixHairConvertFromFilamorHairOptionsDlg::getProductName() const
{
    return textOf(m_productNameEdit);
}

QString KyMobrixHairConvertFromFilamorHairOptionsDlg::getItemName() const
{
    return textOf(m_itemNameEdit);
}

QString KyMobrixHairConvertFromFilamorHairOptionsDlg::getImageMenuId() const
{
    if (!m_imageMenuIdEdit)
        return {};
    // Qt calls fixup only for text that does not validate, and typed brackets do.
    QString id = m_imageMenuIdEdit->text();
    KyImageFileNameValidator().fixup(id);
    return id;
}

int KyMobrixHairConvertFromFilamorHairOptionsDlg::getGenerationPhase() const
{
    return m_generationPhaseBox ? m_generationPhaseBox->currentData().toInt() : 0;
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::setGenerationPhase(int phase)
{
    if (!m_generationPhaseBox)
        return;
    if (const int index = m_generationPhaseBox->findData(phase); index >= 0)
        m_generationPhaseBox->setCurrentIndex(index);
}

bool KyMobrixHairConvertFromFilamorHairOptionsDlg::isValid() const
{
    for (const QString& text : {getNodeName(), getNodeLabel(), getMappedDirectory(), getVendorName(), getProductName(),
                                getItemName(), getImageMenuId()}) {
        if (text.isEmpty())
            return false;
    }
    // Prefilled and typed folder names alike must stay below the texture folder.
    return !climbsOut(getVendorName()) && !climbsOut(getProductName()) && !climbsOut(getItemName());
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::setFromFilamorDialogDefaults(
    KyMobrixHairConvertFromFilamorHairOptionsDlg& dialog, KyNode* node)
{
    if (!node)
        return;
    const QString filePath = node->getAssetUri().getFilePath();
    const QString mapped = kyApp->getContentMgr()->getMappedPath(KyContentMgr::NativeDirectories, filePath, false);
    if (!mapped.isEmpty())
        dialog.m_mappedDirectoryEdit->setText(mapped);

    QString vendor = kyApp->getCurrentAuthor();
    QString product = "Product";
    QString item = KyScene::stripLabelNumber(node->getLabel());
    if (vendor.isEmpty())
        vendor = "Author";
    if (item.isEmpty())
        item = "Item";

    if (!mapped.isEmpty() && !filePath.isEmpty() && !node->isFromCloudEncryptedFile()) {
        QStringList parts = filePath.split('/', Qt::SkipEmptyParts);
        if (parts.size() < 5) {
            kyApp->log("URI path malformed for auto population of dialog fields during convert from filamor hair.");
        } else {
            parts.removeFirst();
            parts.removeLast();
            vendor = parts.takeFirst();
            item = parts.takeLast();
            product = parts.join('/');
        }
    }

    item.replace(filamorHair, mobrixHair);
    const QString name = node->getName().replace(filamorHair, mobrixHair);
    dialog.m_nodeNameEdit->setText(name);
    dialog.m_nodeLabelEdit->setText(item);
    dialog.m_defaultVendor = vendor;
    dialog.m_vendorNameEdit->setText(vendor);
    dialog.m_defaultProduct = product;
    dialog.m_productNameEdit->setText(product);
    dialog.m_defaultItem = item;
    dialog.m_itemNameEdit->setText(item);
    dialog.setGenerationPhase(1);
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::appendSubdirectoryNames(const QString& folder, QStringList& names)
{
    const QDir directory(folder);
    if (!directory.exists())
        return;
    const QStringList entries =
        directory.entryList(QDir::Dirs | QDir::Writable | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    if (!entries.isEmpty() && !names.isEmpty())
        names.append("-");
    for (const QString& entry : entries) {
        if (!names.contains(entry))
            names.append(entry);
    }
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::updateVendorNameList(const QString& mappedPath)
{
    const QString vendor = getVendorName();
    QStringList choices;
    appendChoice(vendor, choices);
    appendChoice(m_defaultVendor, choices);
    appendChoice(kyApp->getCurrentAuthor(), choices);
    appendSubdirectoryNames(QString("%1/%2").arg(mappedPath, texturesFolder), choices);
    m_vendorNameEdit->clear();
    m_vendorNameEdit->addItems(choices, false);
    updateProductNameList(vendor);
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::updateProductNameList(const QString& vendorName)
{
    const QString product = getProductName();
    QStringList choices;
    appendChoice(product, choices);
    appendChoice(m_defaultProduct, choices);
    appendSubdirectoryNames(QString("%1/%2/%3").arg(getMappedDirectory(), texturesFolder, vendorName), choices);
    m_productNameEdit->clear();
    m_productNameEdit->addItems(choices, false);
    updateItemNameList(product);
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::updateItemNameList(const QString& productName)
{
    const QString item = getItemName();
    QStringList choices;
    appendChoice(item, choices);
    appendChoice(m_defaultItem, choices);
    appendSubdirectoryNames(
        QString("%1/%2/%3/%4").arg(getMappedDirectory(), texturesFolder, getVendorName(), productName), choices);
    m_itemNameEdit->clear();
    m_itemNameEdit->addItems(choices, false);
    emit texturePathChanged();
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::updateImageMenuID()
{
    const QString text = QString("%1-%2-%3").arg(getVendorName(), getProductName(), getItemName());
    static const QRegularExpression kept("([A-Z0-9\\-])");
    QString id;
    for (auto match = kept.globalMatch(text); match.hasNext();)
        id += match.next().captured(1);
    if (m_imageMenuIdEdit)
        m_imageMenuIdEdit->setText(id);
    updateAcceptState();
}

void KyMobrixHairConvertFromFilamorHairOptionsDlg::updateAcceptState()
{
    setAcceptButtonEnabled(isValid());
}
