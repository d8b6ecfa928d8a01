/*
 * Keeps simulated frames sorted by time and blends their offsets onto vertices. The constructor
 * sorts and insert() keeps the order, which the binary search in firstAtOrAfter() relies on.
 * Reading before the first frame adds nothing, and reading past the last one repeats it.
 */
#include "model/FrameCache.h"

#include <algorithm>

FrameCache::FrameCache(QVector<KyMobrixSimulationFrame> frames) : m_frames(std::move(frames))
{
    std::stable_sort(m_frames.begin(), m_frames.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

void FrameCache::insert(KyTime time, const QVector<KyVec3>& offsets)
{
    // The search gives either the frame to replace or the place where a new one keeps the order.
    const int index = firstAtOrAfter(time);
    if (index < m_frames.size() && m_frames.at(index).time == time)
        m_frames[index].offsets = offsets;
    else
        m_frames.insert(index, {time, offsets});
}

void FrameCache::addOffsets(KyTime time, float scale, KyPnt3* vertices) const
{
    if (isEmpty() || time < m_frames.first().time)
        return;

    // Past the last frame the search returns the size, so the index is held to the last frame.
    const int index = std::min(firstAtOrAfter(time), m_frames.size() - 1);
    const KyMobrixSimulationFrame& next = m_frames[index];
    const KyVec3* to = next.offsets.constData();
    const int count = next.offsets.size();
    const auto add = [&](int vertex, const KyVec3& offset) {
        KyVec3(KyVec3(vertices[vertex]) + offset * scale).copyTo(vertices[vertex]);
    };
    // True on an exact hit and past the end. Otherwise `next` is later than `time`, which is not
    // before the first frame, so index - 1 exists.
    if (next.time <= time) {
        for (int i = 0; i < count; ++i)
            add(i, to[i]);
        return;
    }

    // Times of opposite sign can be further apart than an int holds.
    const KyMobrixSimulationFrame& previous = m_frames[index - 1];
    // Time 15 between frames at 10 and 30 gives 5 / 20 = 0.25: a quarter of `next` and three
    // quarters of `previous`.
    const float weight = float(qint64(time) - previous.time) / float(qint64(next.time) - previous.time);
    const KyVec3* from = previous.offsets.constData();
    for (int i = 0; i < count; ++i)
        add(i, from[i] * (1.0f - weight) + to[i] * weight);
}

bool FrameCache::mayDiffer(KyTime a, KyTime b) const
{
    if (isEmpty() || a == b)
        return false;
    const bool bothBefore = std::max(a, b) < m_frames.first().time;
    // The last frame's own time counts as after, since its offsets hold from there on.
    const bool bothAfter = std::min(a, b) >= m_frames.last().time;
    return !bothBefore && !bothAfter;
}

int FrameCache::firstAtOrAfter(KyTime time) const
{
    const auto found = std::lower_bound(m_frames.begin(), m_frames.end(), time,
                                        [](const auto& frame, KyTime wanted) { return frame.time < wanted; });
    return int(found - m_frames.begin());
}
