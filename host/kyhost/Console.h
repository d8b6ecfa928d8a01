#pragma once

#include "kycore/base/KyLogSink.h"
#include "kycore/base/KyProgress.h"

#include <QElapsedTimer>

#include <mutex>
#include <vector>

/// The program's two output streams. While it lives it also shows the log on stderr, and a progress bar there when
/// that is a terminal; when quiet, it shows neither.
class Console : private KyProgressListener
{
public:
    explicit Console(bool quiet);
    ~Console() override;
    Q_DISABLE_COPY(Console)

    /// One line to stdout, or to stderr. Safe to call from any thread.
    void print(const QString& text);
    void report(const QString& text);

private:
    void progressChanged(const KyProgress& progress) override;
    void progressFinished(const KyProgress& progress) override;
    void writeLine(std::FILE* stream, const QString& text);
    void showBar(const QString& bar);

    std::mutex m_mutex;
    bool m_barShown = false;
    std::vector<const KyProgress*> m_running; ///< Outermost first.
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceDrawn;
    KyLogSink m_log;
};
