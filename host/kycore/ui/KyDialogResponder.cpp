/*
 * Answers modal dialogs from a queue, without a user. An event filter on the application notices a
 * dialog being shown and schedules `respond`, which runs once the event loop turns. `respond`
 * takes a waiting answer, lets it edit the widgets, records the dialog, clicks the chosen button
 * and rejects the dialog if it is still open. The queue and the records live until `clear`.
 */
#include "kycore/ui/KyDialogResponder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPushButton>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Drops the mnemonic marker, so "&Yes" can be found as "Yes".
QString plainText(const QAbstractButton& button)
{
    return button.text().remove('&');
}

QString kindOf(const QMessageBox& box)
{
    switch (box.icon()) {
    case QMessageBox::Warning: return "warning";
    case QMessageBox::Critical: return "critical";
    case QMessageBox::Question: return "question";
    default: return "information";
    }
}

// Leaves the button empty; `respond` fills it in once it has chosen one.
KyShownDialog describe(const QDialog& dialog)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog))
        return {kindOf(*box), box->objectName(), box->windowTitle(), box->text(), {}};

    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels += label->text();
    return {"dialog", dialog.objectName(), dialog.windowTitle(), labels.join('\n'), {}};
}

template <class Button>
Button* findButton(const QDialog& dialog, const QString& text)
{
    for (Button* button : dialog.findChildren<Button*>())
        if (plainText(*button).compare(text, Qt::CaseInsensitive) == 0)
            return button;
    return nullptr;
}

QAbstractButton* acceptButton(const QDialog& dialog)
{
    if (const auto* buttonBox = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : buttonBox->buttons())
            if (buttonBox->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button;
    return nullptr;
}

// "Accept" is looked up by role, so it also finds a button labelled "OK". Other text must match a
// push button, and a miss gives null, which makes `respond` reject the dialog. Empty text means
// that no particular button was asked for.
QAbstractButton* chooseButton(const QDialog& dialog, const QString& text)
{
    if (text.compare("Accept", Qt::CaseInsensitive) == 0)
        return acceptButton(dialog);
    if (!text.isEmpty()) {
        QAbstractButton* button = findButton<QPushButton>(dialog, text);
        if (!button)
            qWarning("The dialog \"%s\" has no button \"%s\".", qUtf8Printable(dialog.windowTitle()),
                     qUtf8Printable(text));
        return button;
    }
    // Without a default button the first one is taken, or null if the box has none.
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog))
        return box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
    return acceptButton(dialog);
}

bool setInputValue(QInputDialog& dialog, const QVariant& value)
{
    switch (dialog.inputMode()) {
    case QInputDialog::TextInput: dialog.setTextValue(value.toString()); break;
    case QInputDialog::IntInput: dialog.setIntValue(value.toInt()); break;
    case QInputDialog::DoubleInput: dialog.setDoubleValue(value.toDouble()); break;
    }
    return true;
}

bool setWidgetValue(QDialog& dialog, const QString& name, const QVariant& value)
{
    // An input dialog keeps its value itself and is set through its own methods, according to its
    // mode.
    if (auto* input = qobject_cast<QInputDialog*>(&dialog); input && name == "value")
        return setInputValue(*input, value);

    auto* widget = dialog.findChild<QWidget*>(name);
    if (!widget)
        widget = findButton<QAbstractButton>(dialog, name);
    if (!widget)
        return false;
    // A value that is not a string is an index here: 2 picks the third entry. A string goes on to
    // the user property, which is the current text.
    if (qobject_cast<QComboBox*>(widget) && value.type() != QVariant::String)
        return widget->setProperty("currentIndex", value);
    // The user property is the one that a widget is edited through, such as `text` of a line edit
    // or `checked` of a check box. Writing fails for a widget without one, which the caller
    // reports like a missing field.
    return widget->metaObject()->userProperty().write(widget, value);
}

} // namespace

KyDialogResponder::KyDialogResponder()
{
    // A filter on the application object sees the events of the widgets, so dialogs need not be
    // registered.
    qApp->installEventFilter(this);
}

void KyDialogResponder::answerWith(const QString& button, std::function<void(QDialog&)> edit)
{
    m_answers.push_back({button, std::move(edit)});
}

void KyDialogResponder::answer(const QString& button, const QVariantMap& values)
{
    answerWith(button, [values](QDialog& dialog) {
        for (auto value = values.begin(); value != values.end(); ++value)
            if (!setWidgetValue(dialog, value.key(), *value))
                qWarning("The dialog \"%s\" has no field \"%s\".", qUtf8Printable(dialog.windowTitle()),
                         qUtf8Printable(value.key()));
    });
}

QVariantList KyDialogResponder::getShown() const
{
    QVariantList records;
    for (const KyShownDialog& dialog : m_shown)
        records += QVariantMap{{"kind", dialog.kind},
                               {"name", dialog.name},
                               {"title", dialog.title},
                               {"text", dialog.text},
                               {"button", dialog.button}};
    return records;
}

void KyDialogResponder::setKeyboardModifiers(int modifiers)
{
    // Qt takes the state of the keys only from events that claim to come from the window system.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::KeyboardModifiers(modifiers));
    QSpontaneKeyEvent::setSpontaneous(&event);
    // The event goes to this object, which does nothing with it, so no widget receives a key
    // press.
    qApp->notify(this, &event);
}

void KyDialogResponder::clear()
{
    m_answers.clear();
    m_shown.clear();
    setKeyboardModifiers(Qt::NoModifier);
}

bool KyDialogResponder::eventFilter(QObject* watched, QEvent* event)
{
    // The Show event comes before `exec` has started its event loop, so the answer waits for a
    // timer of zero length. The dialog is the timer's context, so nothing is called if it is
    // destroyed first.
    if (event->type() == QEvent::Show)
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isModal())
            QTimer::singleShot(0, dialog, [this, dialog] { respond(*dialog); });
    return false;
}

void KyDialogResponder::respond(QDialog& dialog)
{
    const auto* box = qobject_cast<QMessageBox*>(&dialog);
    // A message box with one button leaves the queue alone. With "No" waiting, a notice with just
    // OK takes nothing and the Yes/No question after it still gets "No".
    const bool hasChoice = !box || box->buttons().size() > 1;
    Answer answer;
    if (hasChoice && !m_answers.empty()) {
        // Taken off the queue before the edit and the click, since either may open another dialog,
        // which then takes the next answer.
        answer = std::move(m_answers.front());
        m_answers.pop_front();
    }
    if (answer.edit)
        answer.edit(dialog);

    // Described after the edit, so that the record shows its effects, and before the click, which
    // may close the dialog or open another one. Records thus stay in the order of the answers.
    KyShownDialog record = describe(dialog);
    QAbstractButton* button = chooseButton(dialog, answer.button);
    // Clicking a disabled button does nothing, so such a dialog ends in the `reject` below and is
    // recorded as cancelled.
    record.button = button && button->isEnabled() ? plainText(*button) : "Cancel";
    m_shown += record;
    emit dialogShown(record);

    if (button)
        button->click();
    // Reached with an open dialog when no button was found, the button was disabled, or the click
    // did not close it.
    if (dialog.isVisible())
        dialog.reject();
}
