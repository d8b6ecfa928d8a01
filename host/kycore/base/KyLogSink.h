#pragma once

#include <QString>

#include <functional>

/// Receives everything that is written to Qt's log while it lives, one message at a time and on the thread that wrote
/// it. Sinks nest; only the newest gets the messages.
class KyLogSink
{
public:
    explicit KyLogSink(std::function<void(const QString&)> receiver);
    ~KyLogSink();
    Q_DISABLE_COPY(KyLogSink)

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::function<void(const QString&)> m_receiver;
    KyLogSink* m_previousSink;
    QtMessageHandler m_previousHandler;
};
