/*
 * Collects debug points and lines in channels, each with a colour and time range, and hands the
 * non-empty ones to the scene. Set a channel before adding to it, because setting it discards its
 * points. Adding takes the mutex and may happen on several threads; setting channels and
 * `applyToScene` take no lock, so they must not overlap with it.
 */
#include "opencl/KySceneDebugUtil.h"

#include "kycore/math/KyMatrix3.h"
#include "kycore/scene/KyScene.h"

namespace {

constexpr float lineWidth = 1.0f;

const KyPnt3* packed(const QVector<KyVec3>& points)
{
    // The cast reads the vector in place, so the pointer is good only while `points` stays
    // unchanged.
    static_assert(sizeof(KyVec3) == sizeof(KyPnt3));
    return reinterpret_cast<const KyPnt3*>(points.constData());
}

} // namespace

void KySceneDebugUtil::setPointChannel(int id, const QColor& color, const KyTimeRange& range)
{
    m_points[id] = {color, range, {}};
}

void KySceneDebugUtil::setLineChannel(int id, const QColor& color, const KyTimeRange& range)
{
    m_lines[id] = {color, range, {}};
}

void KySceneDebugUtil::addPoint(int id, const KyVec3& point)
{
    const std::lock_guard lock(m_mutex);
    m_points[id].points << point;
}

void KySceneDebugUtil::addLine(int id, const KyVec3& from, const KyVec3& to)
{
    const std::lock_guard lock(m_mutex);
    // A line is two consecutive entries, so 3 lines make 6 points, and `applyToScene` passes on
    // the 6.
    m_lines[id].points << from << to;
}

void KySceneDebugUtil::applyToScene() const
{
    const KyMatrix3 identity;
    for (auto channel = m_points.begin(); channel != m_points.end(); ++channel) {
        if (!channel->points.isEmpty())
            kyScene->setDebugPoints(channel.key(), channel->color, packed(channel->points), channel->points.size(),
                                    identity, channel->range);
    }
    for (auto channel = m_lines.begin(); channel != m_lines.end(); ++channel) {
        if (!channel->points.isEmpty())
            kyScene->setDebugLines(channel.key(), lineWidth, channel->color, packed(channel->points),
                                   channel->points.size(), identity, channel->range);
    }
}
