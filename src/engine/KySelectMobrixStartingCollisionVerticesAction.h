#pragma once

#include "model/KyMobrixAction.h"

/// Selects the vertices that intersect something before the simulation starts, and says what it found.
class KySelectMobrixStartingCollisionVerticesAction : public KyMobrixAction
{
    Q_OBJECT

public:
    KySelectMobrixStartingCollisionVerticesAction();
    void executeAction() override;

private slots:
    void handleSimulationError(const QString& str);

private:
    QStringList m_errors; ///< Of the run in progress.
};
