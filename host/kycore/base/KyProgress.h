#pragma once

#include <QString>

class KyProgress;

/// Shows progress to the user.
class KyProgressListener
{
public:
    virtual ~KyProgressListener() = default;
    /// Called when a progress starts and at each of its steps, so it must be cheap.
    virtual void progressChanged(const KyProgress& progress) = 0;
    virtual void progressFinished(const KyProgress& progress) = 0;
};

/// Progress of one long job on the main thread. Progresses nest, and one that is destroyed finishes.
/// No events are processed meanwhile, and KyJobGuard keeps the handlers of the job's signals from editing the scene, so
/// nothing can change it behind the job's back.
class KyProgress
{
public:
    /// A total below 1 means that the length is unknown. Stepping past the total is allowed.
    explicit KyProgress(const QString& text, int totalSteps = 0, bool cancellable = false, bool showTime = false);
    ~KyProgress();
    Q_DISABLE_COPY(KyProgress)

    void step(int count = 1);
    void finish();
    bool isCancelled() const;

    QString getText() const { return m_text; }
    qint64 getStep() const { return m_step; }
    int getTotalSteps() const { return m_totalSteps; }
    bool showsTime() const { return m_showTime; }
    /// 0 for the outermost progress.
    int getDepth() const { return m_depth; }

    /// Cancels the cancellable progresses that are running and says whether there was one.
    /// Safe to call from any thread and from a signal handler.
    static bool cancelRunning();
    /// Returns the listener that was set before. Not owned; null shows nothing.
    static KyProgressListener* setListener(KyProgressListener* listener);

private:
    QString m_text;
    qint64 m_step = 0;
    int m_totalSteps;
    int m_depth;
    bool m_cancellable;
    bool m_showTime;
    bool m_running = true;
    bool m_endedCancelled = false;
};
