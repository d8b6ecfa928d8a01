#pragma once

#include "kycore/properties/KyElement.h"

class KyNode;
class KyOptionsFrame;

/// Base of the simulation engines that plug-ins bring.
class KySimulationEngine : public KyBase
{
    Q_OBJECT

public:
    KySimulationEngine();

    virtual KyError simulateNodes(const QList<KyNode*>& nodes) = 0;
    virtual KyError simulate() = 0;
    virtual KyError clearSimulation() = 0;
    /// Appends the elements that hold the engine's settings, which are saved with the scene, and returns the list.
    virtual KyElementList getSimulationElements(KyElementList& list) = 0;
    /// The caller owns the page.
    virtual KyOptionsFrame* createOptionsFrame() = 0;

signals:
    void simulationError(const QString& message);

protected:
    bool makesJobs() const override { return true; }
};
