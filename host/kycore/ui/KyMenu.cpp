/*
 * Makes menu entries from class names and parents them to the menu; an unknown name shows as a
 * disabled entry with that text.
 */
#include "kycore/ui/KyMenu.h"

#include "kycore/script/KyClassFactory.h"

QAction* KyMenu::addActionByClassName(const QString& className)
{
    auto* action = kyCreateInstance<QAction>(className);
    if (!action) {
        action = new QAction(className);
        action->setEnabled(false);
    }
    action->setParent(this);
    action->setObjectName(className);
    addAction(action);
    return action;
}
