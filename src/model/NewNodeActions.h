#pragma once

#include "kycore/ui/KyAction.h"

class KyNewMobrixWindNodeAction : public KyCreateItemAction
{
    Q_OBJECT

public:
    KyNewMobrixWindNodeAction();

    void executeAction() override;
};

/// Offers to make the new node a child of the selected one, whose maps it then edits.
class KyNewMobrixModifierWeightNodeAction : public KyCreateItemAction
{
    Q_OBJECT

public:
    KyNewMobrixModifierWeightNodeAction();

    void executeAction() override;
};
