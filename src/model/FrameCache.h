#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/math/KyVec3.h"

#include <QVector>

struct KyMobrixSimulationFrame {
    KyTime time = 0;
    /// One per vertex, in object space: what the simulation adds to the unsimulated position.
    QVector<KyVec3> offsets;
};

/// Simulated frames in ascending time, all of one size. Copies share the offsets.
///
///     no offsets | blend of the two neighbours | the last frame holds
///     -----------o------o------o------o--------o---------------------> time
class FrameCache
{
public:
    FrameCache() = default;
    /// Sorts the frames; those of equal time keep their order.
    explicit FrameCache(QVector<KyMobrixSimulationFrame> frames);

    const QVector<KyMobrixSimulationFrame>& frames() const { return m_frames; }
    bool isEmpty() const { return m_frames.isEmpty(); }
    void clear() { m_frames.clear(); }

    /// Adds a frame, or replaces the one at that time.
    void insert(KyTime time, const QVector<KyVec3>& offsets);

    /// Adds `scale` times the offsets at `time` to the vertices, of which there must be as many as a frame has.
    void addOffsets(KyTime time, float scale, KyPnt3* vertices) const;

    /// False when both times are sure to give the same offsets.
    bool mayDiffer(KyTime a, KyTime b) const;

private:
    int firstAtOrAfter(KyTime time) const;

    QVector<KyMobrixSimulationFrame> m_frames;
};
