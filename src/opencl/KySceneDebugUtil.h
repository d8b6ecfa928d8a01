#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/math/KyVec3.h"

#include <QColor>
#include <QMap>
#include <QVector>

#include <mutex>

/// Collects points and lines in numbered channels and hands them to the scene's debug drawing.
/// Several threads may add at once, but not while a channel is being set or the scene updated.
class KySceneDebugUtil
{
public:
    virtual ~KySceneDebugUtil() = default;

    /// Both empty the channel. One that is never set is white and has the default range.
    void setPointChannel(int id, const QColor& color, const KyTimeRange& range);
    void setLineChannel(int id, const QColor& color, const KyTimeRange& range);

    void addPoint(int id, const KyVec3& point);
    void addLine(int id, const KyVec3& from, const KyVec3& to);

    /// Sends every channel that is not empty.
    void applyToScene() const;

private:
    struct Channel {
        QColor color = Qt::white;
        KyTimeRange range;
        QVector<KyVec3> points; ///< In pairs, for lines.
    };

    QMap<int, Channel> m_points;
    QMap<int, Channel> m_lines;
    std::mutex m_mutex;
};
