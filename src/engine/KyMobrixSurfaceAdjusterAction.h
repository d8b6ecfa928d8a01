#pragma once

#include "kycore/ui/KyScriptAction.h"

/// Opens the surface adjuster, a script of the application's content that edits the simulation settings of surfaces.
/// It sits in the surfaces pane, but reports the group of the other simulation actions.
class KyMobrixSurfaceAdjusterAction : public KyScriptAction
{
    Q_OBJECT

public:
    KyMobrixSurfaceAdjusterAction();

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;

public slots:
    /// The default menu and the geometry menus.
    virtual QStringList getDefaultMenuPaths() const;
};
