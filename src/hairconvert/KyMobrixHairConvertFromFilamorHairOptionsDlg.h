#pragma once

#include "kycore/ui/KyBasicDialog.h"
#include "kycore/ui/KyPathValidator.h"

class KyComboEdit;
class KyMappedDirectoryComboEdit;
class KyNode;
class QComboBox;
class QLineEdit;

/// The image menu ID is part of every control-map file name, so it holds no brackets: those enclose the map's label.
class KyImageFileNameValidator : public KyFileNameValidator
{
    Q_OBJECT

public:
    using KyFileNameValidator::KyFileNameValidator;

    void fixup(QString& text) const override;
};

/// Asks how a Filamor hair node becomes Mobrix hair: the new node's name and label, the folder below a mapped
/// content folder where its control maps go, the ID in their file names, and the generation phase that gets the
/// Filamor values. Its widgets are named "ConvertFilamorHair" and their role, as in "ConvertFilamorHairNodeNameLEdit".
/// It fills itself from the selected node.
class KyMobrixHairConvertFromFilamorHairOptionsDlg : public KyBasicDialog
{
    Q_OBJECT

public:
    KyMobrixHairConvertFromFilamorHairOptionsDlg(QWidget* parent, const QString& name);

    QString getNodeName() const;
    QString getNodeLabel() const;
    QString getMappedDirectory() const;
    QString getVendorName() const;
    QString getProductName() const;
    QString getItemName() const;
    /// Without brackets.
    QString getImageMenuId() const;
    /// 0 Pre Sim, 1 Pre Render.
    int getGenerationPhase() const;
    void setGenerationPhase(int phase);

    /// Every field holds text, and no folder name climbs out of the texture folder with "..".
    bool isValid() const;

    static void setFromFilamorDialogDefaults(KyMobrixHairConvertFromFilamorHairOptionsDlg& dialog, KyNode* node);
    /// Appends the writable subfolders of `folder` that `names` lacks, after a separator when both have entries.
    static void appendSubdirectoryNames(const QString& folder, QStringList& names);

signals:
    void texturePathChanged();

private slots:
    void updateVendorNameList(const QString& mappedPath);
    void updateProductNameList(const QString& vendorName);
    void updateItemNameList(const QString& productName);
    void updateImageMenuID();
    void updateAcceptState();

private:
    QLineEdit* m_nodeNameEdit = nullptr;
    QLineEdit* m_nodeLabelEdit = nullptr;
    KyMappedDirectoryComboEdit* m_mappedDirectoryEdit = nullptr;
    QString m_defaultVendor;
    KyComboEdit* m_vendorNameEdit = nullptr;
    QString m_defaultProduct;
    KyComboEdit* m_productNameEdit = nullptr;
    QString m_defaultItem;
    KyComboEdit* m_itemNameEdit = nullptr;
    QLineEdit* m_imageMenuIdEdit = nullptr;
    QComboBox* m_generationPhaseBox = nullptr;
};
