#pragma once

#include "kycore/base/KyBase.h"

#include <QList>

class KySimulationEngine;

/// Owns the simulation engines.
class KySimulationMgr : public KyBase
{
    Q_OBJECT

public:
    ~KySimulationMgr() override;

    /// Takes the engine.
    void addSimulationEngine(KySimulationEngine* engine);
    const QList<KySimulationEngine*>& getSimulationEngines() const { return m_engines; }

public slots:
    KySimulationEngine* findSimulationEngine(const QString& className) const;
    /// What the user's Simulate button does: runs the first engine between the two signals.
    KyError simulate();
    bool isSimulating() const { return m_simulating; }

signals:
    void simulationStarting();
    void simulationFinished(bool succeeded);

protected:
    bool makesJobs() const override { return true; }

private:
    QList<KySimulationEngine*> m_engines;
    bool m_simulating = false;
};
