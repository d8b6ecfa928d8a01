#pragma once

#include "kycore/ui/KyBasicDialog.h"

#include <QMetaType>

class KyNode;
class QComboBox;
class QLineEdit;

/// Where the settings of a new Filamor node come from: a hair material group's Pre Sim or Pre Render settings, or,
/// with an empty group name, nowhere.
struct KyHairConvertMaterialOption {
    QString groupName;
    bool isPreSim = false;

    /// The default option when the variant holds another type.
    static KyHairConvertMaterialOption fromVariant(const QVariant& value);
};

Q_DECLARE_METATYPE(KyHairConvertMaterialOption)

/// Asks how Mobrix hair becomes a Filamor hair node: the new node's name and label, the material group and phase to
/// copy settings from, and whether it gets simplified guides or the guides at their vertices. Its widgets are named
/// "ConvertMobrixHair" and their role. It fills name and label from the selected node.
class KyMobrixHairConvertToFilamorHairOptionsDlg : public KyBasicDialog
{
    Q_OBJECT

public:
    KyMobrixHairConvertToFilamorHairOptionsDlg(QWidget* parent, const QString& name, const QStringList& groupNames);

    QString getNodeName() const;
    QString getNodeLabel() const;
    KyHairConvertMaterialOption getCopyFromOption() const;
    bool useSimplifiedCurves() const;
    bool isValid() const;

    static void setToFilamorDialogDefaults(KyMobrixHairConvertToFilamorHairOptionsDlg& dialog, KyNode* node);

private slots:
    void updateAcceptState();

private:
    QLineEdit* m_nodeNameEdit = nullptr;
    QLineEdit* m_nodeLabelEdit = nullptr;
    QComboBox* m_copyFromBox = nullptr;
    QComboBox* m_sourceCurvesBox = nullptr;
};
