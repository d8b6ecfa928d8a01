#pragma once

#include <QSharedPointer>

namespace cl {
class CommandQueue;
}

namespace KyMobrixSimulation {

struct KyHairSimulationSettings;

/// One simulated hair group: its strands on the device and their place in the cloth solver's vertex table.
/// Copies share the group.
class KyDynamicsHairSimulationObject
{
public:
    struct Data; ///< In HairObjectData.h.

    /// Not valid; KyDynamicsStrandMgr::createHairSimulationObject makes one that is.
    explicit KyDynamicsHairSimulationObject(QObject* owner = nullptr);

    /// Whether it has strands on the device. Without them, settings and time step are ignored.
    bool isValid() const;

    /// Also puts the time step back to 1/60 s.
    void setSimulationSettings(const KyHairSimulationSettings& settings);
    /// Length of one pass. It is not divided by the sample rate: at rate k, hair time runs k times as fast.
    void setTimeStep(float seconds);
    /// Passes per sub-frame.
    void setSampleRate(int passes);
    /// Share of its velocity that a vertex loses when wind or a collision has moved it.
    void setCollisionResponseDamping(float damping);
    /// The group's rows in the vertex table, up to but without `end`.
    void setVertexRange(int start, int end);

    /// Begins a time step over which the roots turn from the rotations uploaded before to the asset's. Those must
    /// stay untouched until the queue has finished.
    void updateRootRotations(const cl::CommandQueue& queue);
    /// Ends a time step: the roots stay as they are until the next update.
    void settleRootRotations(const cl::CommandQueue& queue) const;

    const QSharedPointer<Data>& data() const { return m_data; }

private:
    QSharedPointer<Data> m_data;
};

} // namespace KyMobrixSimulation
