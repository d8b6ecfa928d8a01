#pragma once

#include <QMenu>

/// The interactive view that a menu is opened in. The headless host has none and passes null.
class Ky3DViewport;

/// A menu whose entries are given by the class names of their actions.
class KyMenu : public QMenu
{
    Q_OBJECT

public:
    using QMenu::QMenu;

    /// Appends a new action of a registered class; for any other name, a disabled entry.
    /// The entry's object name is the class name.
    QAction* addActionByClassName(const QString& className);
};
