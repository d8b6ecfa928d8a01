#pragma once

#include <QObject>
#include <QVariantMap>

#include <deque>
#include <functional>

class QDialog;

/// A dialog that was shown, and the button that closed it.
struct KyShownDialog {
    QString kind; ///< "information", "warning", "critical" or "question" for a message box, else "dialog".
    QString name; ///< Its object name.
    QString title;
    QString text; ///< The message; of another dialog, its labels, one a line.
    QString button;
};

/// Plays the user: answers every dialog of the process as soon as it is shown, so that none blocks, and records it.
/// Code that asks questions uses plain QMessageBox, QInputDialog and QDialog::exec. Scripts see this as `Dialogs`.
///
/// Each dialog takes the oldest waiting answer, except a message box with a single button, which needs none. Without
/// an answer a message box gets its default button, and another dialog is accepted as it stands. A dialog whose
/// accept button is disabled is cancelled.
class KyDialogResponder : public QObject
{
    Q_OBJECT

public:
    KyDialogResponder();

    /// Queues an answer that first lets `edit` look at the live dialog and fill it in.
    void answerWith(const QString& button, std::function<void(QDialog&)> edit);
    const QList<KyShownDialog>& shown() const { return m_shown; }

public slots:
    /// Queues an answer. `button` is a button's text, such as "Yes", "No", "Accept" or "Cancel". `values` sets widgets
    /// by object name or button text; the field of an input dialog is called "value".
    void answer(const QString& button, const QVariantMap& values = {});
    /// The records as maps with the keys kind, name, title, text and button.
    QVariantList getShown() const;
    /// Holds down Qt::KeyboardModifier keys, as QApplication::keyboardModifiers reports them, until the next call.
    void setKeyboardModifiers(int modifiers);
    /// Forgets the answers and the records, and releases the keys.
    void clear();

signals:
    void dialogShown(const KyShownDialog& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Answer {
        QString button;
        std::function<void(QDialog&)> edit;
    };

    void respond(QDialog& dialog);

    std::deque<Answer> m_answers;
    QList<KyShownDialog> m_shown;
};
