#pragma once

#include <QComboBox>

class QValidator;

/// A text field with a list of suggestions. Picking a suggestion puts its text into the field; an entry "-" of the
/// list is a separator. Refilling the list leaves the typed text alone.
class KyComboEdit : public QComboBox
{
    Q_OBJECT

public:
    explicit KyComboEdit(QWidget* parent = nullptr, bool editable = true, const QString& text = {});

    QString getText() const { return currentText(); }
    void setText(const QString& text);
    void setPlaceholderText(const QString& text);
    /// Not owned.
    void setValidator(const QValidator* validator);

    /// Empties the list.
    void clear();
    /// Appends the entries; with `replace`, in place of the list.
    void addItems(const QStringList& items, bool replace);

signals:
    void textChanged(const QString& text);
};
