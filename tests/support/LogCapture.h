#pragma once

#include "kycore/base/KyLogSink.h"

#include <QStringList>

#include <mutex>

/// Collects the log messages of every thread while it lives, and keeps them off the console.
class LogCapture
{
public:
    QStringList messages() const
    {
        const std::lock_guard lock(m_mutex);
        return m_messages;
    }
    /// All messages, one a line.
    std::string text() const { return messages().join('\n').toStdString(); }
    /// The number of messages that contain `part`.
    int count(const QString& part) const { return messages().filter(part).size(); }

private:
    mutable std::mutex m_mutex;
    QStringList m_messages;
    KyLogSink m_sink{[this](const QString& message) {
        const std::lock_guard lock(m_mutex);
        m_messages += message;
    }};
};
