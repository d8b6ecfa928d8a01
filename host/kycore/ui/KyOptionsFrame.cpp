/*
 * Keeps the page's label and sets the frame's object name.
 */
#include "kycore/ui/KyOptionsFrame.h"

KyOptionsFrame::KyOptionsFrame(QString label, QWidget* parent, const QString& name)
    : QFrame(parent), m_label(std::move(label))
{
    setObjectName(name);
}
