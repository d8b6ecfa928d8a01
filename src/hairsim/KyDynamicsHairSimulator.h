#pragma once

#include <QSharedPointer>

namespace KyMobrixSimulation {

/// The pipelines and the constant buffer with which one run steps its hair. Copies share them.
class KyDynamicsHairSimulator
{
public:
    struct Data; ///< In HairSimulatorData.h.

    /// Not valid; KyDynamicsStrandMgr::createSimulator makes one that is.
    KyDynamicsHairSimulator();

    bool isValid() const;
    Data& data() const { return *m_data; }

private:
    QSharedPointer<Data> m_data;
};

} // namespace KyMobrixSimulation
