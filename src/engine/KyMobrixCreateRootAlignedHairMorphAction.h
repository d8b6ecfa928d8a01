#pragma once

#include "model/KyMobrixAction.h"

/// Gives the selected hair a morph that straightens every hair along its root segment, keeping its length: from the
/// third point on, each point moves onto the root segment's line at its distance from the root along the hair. The
/// morph's name and presentation mark it as the simulation base shape of the node.
class KyMobrixCreateRootAlignedHairMorphAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyMobrixCreateRootAlignedHairMorphAction();

public slots:
    void executeAction() override;

protected slots:
    void warnSelection();
};
