/*
 * Builds a dialog from a column that callers fill from top to bottom and a button box below it.
 * The box's accepted and rejected signals drive the dialog's `accept` and `reject`; `accept` is
 * virtual, so a subclass's override also runs when Accept is pressed.
 */
#include "kycore/ui/KyBasicDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

// `m_acceptButton` is made from `m_buttons`, so the members must stay declared in this order.
KyBasicDialog::KyBasicDialog(QWidget* parent, const QString& name)
    : QDialog(parent), m_column(new QVBoxLayout), m_buttons(new QDialogButtonBox(this)),
      m_acceptButton(m_buttons->addButton(tr("&Accept"), QDialogButtonBox::AcceptRole))
{
    setObjectName(name);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_column);
    layout->addWidget(m_buttons);
}

void KyBasicDialog::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    m_column->addWidget(widget, stretch, alignment);
}

void KyBasicDialog::addStretch(int stretch)
{
    m_column->addStretch(stretch);
}

void KyBasicDialog::addSpacing(int size)
{
    m_column->addSpacing(size);
}

void KyBasicDialog::addButton(QPushButton* button)
{
    // A button with ActionRole emits neither accepted nor rejected, so pressing it does not close
    // the dialog by itself.
    m_buttons->addButton(button, QDialogButtonBox::ActionRole);
}

void KyBasicDialog::setAcceptButtonEnabled(bool enabled)
{
    m_acceptButton->setEnabled(enabled);
}

bool KyBasicDialog::isAcceptButtonEnabled() const
{
    return m_acceptButton->isEnabled();
}
