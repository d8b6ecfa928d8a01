#pragma once

#include "model/KyMobrixAction.h"

/// Asks for a depth and a mode, and sinks the roots of the selected hair into the surface it is parented to.
class KySinkRootsAndAlignFirstSegmentAction : public KyMobrixAction
{
    Q_OBJECT
    Q_PROPERTY(QStringList defaultMenus READ getDefaultMenuPaths)

public:
    KySinkRootsAndAlignFirstSegmentAction();

protected slots:
    void executeAction() override;
    void warnSelection();
};
