#pragma once

#include "model/KyMobrixAction.h"

// The menu actions that add the simulation modifier, with its surface settings, to the selection, or remove it.

class KyAddMobrixModifierStaticSurfaceAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyAddMobrixModifierStaticSurfaceAction();
    void executeAction() override;
};

class KyAddMobrixModifierDynamicSurfaceAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyAddMobrixModifierDynamicSurfaceAction();
    void executeAction() override;
};

class KyAddMobrixModifierDynamicSurfaceAddOnAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyAddMobrixModifierDynamicSurfaceAddOnAction();
    void executeAction() override;
};

/// Takes only figures, and gives them the hair modifiers too.
class KyAddMobrixModifierHairAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyAddMobrixModifierHairAction();
    void executeAction() override;
};

class KyRemoveMobrixModifierAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KyRemoveMobrixModifierAction();
    void executeAction() override;
};
