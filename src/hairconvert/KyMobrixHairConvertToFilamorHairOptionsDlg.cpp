#include "hairconvert/KyMobrixHairConvertToFilamorHairOptionsDlg.h"

#include "hairconvert/ConversionNames.h"
#include "hairconvert/DialogWidgets.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/ui/KyStyle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace KyMobrixConversion;
using KyConversionDialog::styleMetric;

namespace {

constexpr KyConversionDialog::WidgetNames named{"ConvertMobrixHair"};
/// The style's icon of a material group.
constexpr int groupIcon = 91;

QGridLayout* gridOf(QGroupBox* group, int margin)
{
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(margin);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

KyHairConvertMaterialOption KyHairConvertMaterialOption::fromVariant(const QVariant& value)
{
    return value.canConvert<KyHairConvertMaterialOption>() &&
                   value.userType() == qMetaTypeId<KyHairConvertMaterialOption>()
               ? value.value<KyHairConvertMaterialOption>()
               : KyHairConvertMaterialOption();
}

KyMobrixHairConvertToFilamorHairOptionsDlg::KyMobrixHairConvertToFilamorHairOptionsDlg(QWidget* parent,
                                                                                       const QString& name,
                                                                                       const QStringList& groupNames)
    : KyBasicDialog(parent, name)
{
    qRegisterMetaType<KyHairConvertMaterialOption>("KyHairConvertMaterialOption");
    setWindowTitle(tr("Convert %1 Hair to %2").arg(featureName, filamorHair));
    setSizeGripEnabled(true);
    const int margin = styleMetric(KyStyle::PM_GeneralMargin);
    const int rowHeight = styleMetric(KyStyle::PM_ButtonHeight);
    const QIcon icon = KyStyle::icon(QStyle::StandardPixmap(QStyle::SP_CustomBase + groupIcon));

    auto* nodeGroup = named(new QGroupBox(tr("Node :")), "NodeGBox");
    QGridLayout* grid = gridOf(nodeGroup, margin);
    m_nodeNameEdit = named.lineEdit(tr("Enter a node name..."), "NodeNameLEdit");
    m_nodeLabelEdit = named.lineEdit(tr("Enter a node label..."), "NodeLabelLEdit");
    grid->addWidget(named(new QLabel(tr("Name :")), "NodeNameLbl"), 0, 0);
    grid->addWidget(m_nodeNameEdit, 0, 1);
    grid->addWidget(named(new QLabel(tr("Label :")), "NodeLabelLbl"), 1, 0);
    grid->addWidget(m_nodeLabelEdit, 1, 1);
    addWidget(nodeGroup, 0, {});

    auto* optionsGroup = named(new QGroupBox(tr("Settings :")), "OptionsGBox");
    grid = gridOf(optionsGroup, margin);
    m_copyFromBox = named(new QComboBox, "CopySettingsMaterialsCmbBx");
    m_copyFromBox->setFixedHeight(rowHeight);
    m_copyFromBox->addItem(tr("None"), QVariant::fromValue(KyHairConvertMaterialOption()));
    for (const QString& group : groupNames) {
        m_copyFromBox->addItem(icon, tr("%1: Pre Render").arg(group),
                               QVariant::fromValue(KyHairConvertMaterialOption{group, false}));
        m_copyFromBox->addItem(icon, tr("%1: Pre Sim").arg(group),
                               QVariant::fromValue(KyHairConvertMaterialOption{group, true}));
    }
    m_copyFromBox->setCurrentIndex(m_copyFromBox->count() >= 2 ? 1 : 0);
    m_sourceCurvesBox = named(new QComboBox, "SourceCurvesCmbBx");
    m_sourceCurvesBox->setFixedHeight(rowHeight);
    m_sourceCurvesBox->addItem(tr("Simplified"), true);
    m_sourceCurvesBox->addItem(tr("Originals (At Vertices)"), false);
    m_sourceCurvesBox->setCurrentIndex(0);
    grid->addWidget(named(new QLabel(tr("Copy From :")), "CopySettingsFromLbl"), 0, 0);
    grid->addWidget(m_copyFromBox, 0, 1);
    grid->addWidget(named(new QLabel(tr("Source Curves :")), "SourceCurvesLbl"), 1, 0);
    grid->addWidget(m_sourceCurvesBox, 1, 1);
    addWidget(optionsGroup, 0, {});

    setToFilamorDialogDefaults(*this, kyScene ? kyScene->getPrimarySelection() : nullptr);
    setAcceptButtonEnabled(isValid());
    using Self = KyMobrixHairConvertToFilamorHairOptionsDlg;
    connect(m_nodeNameEdit, &QLineEdit::textChanged, this, &Self::updateAcceptState);
    connect(m_nodeLabelEdit, &QLineEdit::textChanged, this, &Self::updateAcceptState);
}

QString KyMobrixHairConvertToFilamorHairOptionsDlg::getNodeName() const
{
    return m_nodeNameEdit->text().trimmed();
}

QString KyMobrixHairConvertToFilamorHairOptionsDlg::getNodeLabel() const
{
    return m_nodeLabelEdit->text().trimmed();
}

KyHairConvertMaterialOption KyMobrixHairConvertToFilamorHairOptionsDlg::getCopyFromOption() const
{
    return KyHairConvertMaterialOption::fromVariant(m_copyFromBox->currentData(Qt::UserRole));
}

bool KyMobrixHairConvertToFilamorHairOptionsDlg::useSimplifiedCurves() const
{
    return m_sourceCurvesBox->currentData(Qt::UserRole).toBool();
}

bool KyMobrixHairConvertToFilamorHairOptionsDlg::isValid() const
{
    return !getNodeName().isEmpty() && !getNodeLabel().isEmpty();
}

void KyMobrixHairConvertToFilamorHairOptionsDlg::setToFilamorDialogDefaults(
    KyMobrixHairConvertToFilamorHairOptionsDlg& dialog, KyNode* node)
{
    if (!node)
        return;
    QString label = KyScene::stripLabelNumber(node->getLabel());
    if (label.isEmpty())
        label = "Item";
    label.replace(mobrixHair, filamorHair);
    const QString name = node->getName().replace(mobrixHair, filamorHair);
    dialog.m_nodeNameEdit->setText(name);
    dialog.m_nodeLabelEdit->setText(label);
}

void KyMobrixHairConvertToFilamorHairOptionsDlg::updateAcceptState()
{
    setAcceptButtonEnabled(isValid());
}
