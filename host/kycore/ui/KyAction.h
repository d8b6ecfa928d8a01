#pragma once

#include "kycore/base/KyJobGuard.h"

#include <QAction>
#include <QStringList>

/// A command of the application's menus. Triggering it calls `executeAction`.
class KyAction : public KyJobGuarded<QAction>
{
    Q_OBJECT

public:
    KyAction(const QString& text, const QString& description);

    /// Menus that show the action besides its default one.
    void setAlternateMenuPaths(const QStringList& paths) { m_alternateMenuPaths = paths; }

public slots:
    virtual void executeAction() = 0;

    virtual QString getActionGroup() const;
    virtual QString getDefaultMenuPath() const;
    QStringList getAlternateMenuPaths() const { return m_alternateMenuPaths; }
    QString getDescription() const { return statusTip(); }
    QString className() const;

protected:
    bool makesJobs() const override { return true; }

private:
    QStringList m_alternateMenuPaths;
};

/// An action of the Create menu.
class KyCreateItemAction : public KyAction
{
    Q_OBJECT

public:
    using KyAction::KyAction;

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;
};
