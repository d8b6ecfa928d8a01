#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPushButton;
class QVBoxLayout;

/// A column of widgets above the buttons Accept and Cancel.
class KyBasicDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KyBasicDialog(QWidget* parent = nullptr, const QString& name = {});

    virtual void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});
    virtual void addStretch(int stretch = 0);
    virtual void addSpacing(int size);
    /// Puts a button of the caller's beside the standard ones.
    virtual void addButton(QPushButton* button);

    void setAcceptButtonEnabled(bool enabled);
    bool isAcceptButtonEnabled() const;

private:
    QVBoxLayout* m_column;
    QDialogButtonBox* m_buttons;
    QPushButton* m_acceptButton;
};
