#pragma once

#include "kycore/ui/KyBasicDialog.h"

#include <QPointer>

#include <array>

class KyNode;
class QCheckBox;
class QLineEdit;

/// Asks for the label and the place of a new node. Accepting makes the node by its class name and adds it to the scene.
class KyCreateNewItemDlg : public KyBasicDialog
{
    Q_OBJECT

public:
    enum ItemType { OtherNode = 2048 };

    /// Of these the dialog offers the two about parenting; the others need a camera, which this host does not have.
    enum Option {
        CopyActiveView,
        ApplyActiveViewportTransforms,
        CopyOrReplaceSelected,
        ParentSelectedToNew,
        ParentToSelected,
        TargetNewWithSelected,
        CreatePersistentPointAtTarget,
        OptionCount
    };

    KyCreateNewItemDlg(QWidget* parent, QString className, const QString& label, int itemType);

    /// A hidden option is off, whatever is preferred.
    void setOptionHidden(Option option, bool hidden = true);
    void setOptionPreferred(Option option, bool preferred = true);

    /// Null until the dialog has been accepted.
    KyNode* getNewNode() const;

    void accept() override;

private:
    void addOption(Option option, const QString& name, const QString& text);
    bool isChosen(Option option) const;

    QString m_className;
    QLineEdit* m_label;
    std::array<QCheckBox*, OptionCount> m_options{};
    QPointer<QObject> m_newNode;
};
