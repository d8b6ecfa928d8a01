/*
 * Connects a menu action's `triggered` signal to the virtual `executeAction`, so that triggering
 * runs the subclass's code, and supplies a default group and menu path for subclasses to override.
 */
#include "kycore/ui/KyAction.h"

KyAction::KyAction(const QString& text, const QString& description) : KyJobGuarded<QAction>(text)
{
    setStatusTip(description);
    connect(this, &QAction::triggered, this, &KyAction::executeAction);
}

QString KyAction::getActionGroup() const
{
    return tr("Miscellaneous");
}

QString KyAction::getDefaultMenuPath() const
{
    return {};
}

QString KyAction::className() const
{
    return metaObject()->className();
}

QString KyCreateItemAction::getActionGroup() const
{
    return tr("Create");
}

QString KyCreateItemAction::getDefaultMenuPath() const
{
    return tr("&Create");
}
