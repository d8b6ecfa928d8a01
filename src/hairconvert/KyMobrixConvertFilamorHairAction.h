#pragma once

#include "model/KyMobrixAction.h"

/// Makes Mobrix hair of the selected Filamor hair node: its active guides become the polylines of a new figure that
/// follows the Filamor node's Fit To node, with the hair modifiers, a simulation modifier, and per surface the
/// Filamor settings, control maps (as PNG files below a mapped content folder), materials and line widths.
class KyMobrixConvertFilamorHairAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyMobrixConvertFilamorHairAction();

protected slots:
    void executeAction() override;
};
