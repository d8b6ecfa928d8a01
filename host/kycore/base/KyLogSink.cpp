/*
 * Routes Qt's log messages to the newest sink. Each sink remembers the sink and handler before it
 * and puts them back when it ends, so sinks must end in reverse order of their creation.
 */
#include "kycore/base/KyLogSink.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

// Recursive, so that a receiver, which runs with the lock held, can itself create or end a sink.
std::recursive_mutex sinkMutex;
KyLogSink* currentSink = nullptr;

/// What Qt says about running without a window system, which is how we mean to run.
bool isPlatformChatter(const QString& message)
{
    return message.startsWith("This plugin does not support") || message.startsWith("QStandardPaths: ");
}

} // namespace

KyLogSink::KyLogSink(std::function<void(const QString&)> receiver) : m_receiver(std::move(receiver))
{
    const std::lock_guard lock(sinkMutex);
    m_previousSink = std::exchange(currentSink, this);
    m_previousHandler = qInstallMessageHandler(handleMessage);
}

KyLogSink::~KyLogSink()
{
    const std::lock_guard lock(sinkMutex);
    qInstallMessageHandler(m_previousHandler);
    currentSink = m_previousSink;
}

void KyLogSink::handleMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(sinkMutex);
    // Qt ends the process after a fatal message, so that one goes straight to stderr.
    if (type == QtFatalMsg || !currentSink)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    else if (!isPlatformChatter(message))
        currentSink->m_receiver(message);
}
