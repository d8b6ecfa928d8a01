#pragma once

#include "engine/ClearSimulation.h"
#include "model/KyMobrixAction.h"

/// What the four menu actions that drop simulated frames have in common. A bone stands for its figure.
class KyClearMobrixSimAction : public KyMobrixAction
{
    Q_OBJECT

public:
    void executeAction() override;

protected:
    enum class Scope { AllNodes, SelectedNodes };

    /// The description's %1 is the name of the simulation.
    KyClearMobrixSimAction(const QMetaObject& actionClass, const QString& text, const QString& description, Scope scope,
                           FrozenModifiers frozen);

private:
    Scope m_scope;
    FrozenModifiers m_frozen;
};

class KyClearMobrixSimAllAction : public KyClearMobrixSimAction
{
    Q_OBJECT

public:
    KyClearMobrixSimAllAction();
};

class KyClearMobrixSimNonFrozenAllAction : public KyClearMobrixSimAction
{
    Q_OBJECT

public:
    KyClearMobrixSimNonFrozenAllAction();
};

class KyClearMobrixSimOnSelectedAction : public KyClearMobrixSimAction
{
    Q_OBJECT

public:
    KyClearMobrixSimOnSelectedAction();
};

class KyClearMobrixSimOnNonFrozenSelectedAction : public KyClearMobrixSimAction
{
    Q_OBJECT

public:
    KyClearMobrixSimOnNonFrozenSelectedAction();
};
