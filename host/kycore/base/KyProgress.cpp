/*
 * Tracks running progresses in shared counters and reports each start, step and end to one
 * listener. A cancel request is a single flag shared by all cancellable progresses, so it reaches
 * nested ones too.
 */
#include "kycore/base/KyProgress.h"

#include "kycore/base/KyJobGuard.h"

#include <atomic>
#include <utility>

namespace {
std::atomic<int> runningCount{0};
std::atomic<int> cancellableCount{0};
std::atomic<bool> cancelRequested{false};
KyProgressListener* currentListener = nullptr;
} // namespace

KyProgress::KyProgress(const QString& text, int totalSteps, bool cancellable, bool showTime)
    : m_text(text), m_totalSteps(totalSteps), m_depth(runningCount++), m_cancellable(cancellable), m_showTime(showTime)
{
    if (m_cancellable) {
        // Only the outermost cancellable progress clears an old request; a nested one must not
        // undo a cancel meant for those around it.
        if (cancellableCount == 0)
            cancelRequested = false;
        ++cancellableCount;
    }
    KyJobGuard::progressStarted(text);
    step(0);
}

KyProgress::~KyProgress()
{
    finish();
}

void KyProgress::step(int count)
{
    m_step += count;
    if (m_running && currentListener)
        currentListener->progressChanged(*this);
}

void KyProgress::finish()
{
    // Makes a second call harmless, as when the destructor follows an explicit finish.
    if (!m_running)
        return;
    // Has to be stored before m_running drops, since isCancelled then answers from this value and
    // later requests no longer count.
    m_endedCancelled = isCancelled();
    m_running = false;
    --runningCount;
    KyJobGuard::progressFinished();
    if (m_cancellable)
        --cancellableCount;
    if (currentListener)
        currentListener->progressFinished(*this);
}

bool KyProgress::isCancelled() const
{
    return m_running ? m_cancellable && cancelRequested : m_endedCancelled;
}

bool KyProgress::cancelRunning()
{
    if (cancellableCount == 0)
        return false;
    cancelRequested = true;
    return true;
}

KyProgressListener* KyProgress::setListener(KyProgressListener* listener)
{
    return std::exchange(currentListener, listener);
}
