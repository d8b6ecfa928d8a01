/*
 * Wraps a combo box so that its text survives changes to its list. Refilling reads the text,
 * changes the entries with signals blocked, puts the text back and then reports a difference if
 * one remains.
 */
#include "kycore/ui/KyComboEdit.h"

#include <QLineEdit>
#include <QSignalBlocker>

KyComboEdit::KyComboEdit(QWidget* parent, bool editable, const QString& text) : QComboBox(parent)
{
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    setText(text);
    // Connected after `setText`, so the initial text is not announced.
    connect(this, &QComboBox::currentTextChanged, this, &KyComboEdit::textChanged);
}

void KyComboEdit::setText(const QString& text)
{
    // In a list that is not editable, unknown text gives index -1, which leaves nothing selected.
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text));
}

void KyComboEdit::setPlaceholderText(const QString& text)
{
    if (QLineEdit* edit = lineEdit())
        edit->setPlaceholderText(text);
}

void KyComboEdit::setValidator(const QValidator* validator)
{
    QComboBox::setValidator(validator);
}

void KyComboEdit::clear()
{
    addItems({}, true);
}

void KyComboEdit::addItems(const QStringList& items, bool replace)
{
    const QString text = getText();
    {
        // Qt moves the edit text to the first entry of a list that was empty.
        const QSignalBlocker blocker(this);
        if (replace)
            QComboBox::clear();
        for (const QString& item : items) {
            if (item == "-")
                insertSeparator(count());
            else
                addItem(item);
        }
        setText(text);
    }
    // With "b" selected in a list that is not editable, replacing the entries by "a" and "c"
    // leaves no selection, so an empty text is announced here.
    if (getText() != text)
        emit textChanged(getText());
}
