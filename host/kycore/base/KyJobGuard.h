#pragma once

#include <QObject>
#include <QString>

/// Keeps the scene to a long job while it runs. The job holds plain pointers into the scene and sets the time as it
/// goes, so what its signals set off on the main thread (a script's handler) may read the scene and cancel the job,
/// but not change anything, start a second job or move the time. Calls that the job itself makes are never checked.
///
/// The check covers every call that arrives through the meta-object, which is how scripts call slots, and the
/// operations that ask `allowsChange` themselves. Methods whose names say that they only read pass.
class KyJobGuard
{
public:
    virtual ~KyJobGuard() = default;

    /// Whether the code running now was set off by the job rather than being the job itself.
    virtual bool isInsideHandler() const = 0;
    /// Makes the current caller fail with that text.
    virtual void refuse(const QString& reason) = 0;
    /// Remembers who runs the job.
    virtual void jobStarted() = 0;

    /// Returns the guard that was set before. Not owned; null checks nothing.
    static KyJobGuard* setGuard(KyJobGuard* guard);

    /// False, after telling the caller why, when `what` would change the scene from inside a running job's handler.
    static bool allowsChange(const QString& what);
    /// The same for a call of `object`'s method through the meta-object.
    static bool allowsCall(const QObject& object, int methodIndex);

    /// KyProgress reports each of its progresses; those of other threads are ignored.
    static void progressStarted(const QString& text);
    static void progressFinished();

    /// Makes a job of the call, and returns -1 as a meta-call does that has been answered.
    static int invokeAsJob(QObject& object, int methodIndex, void** arguments);
};

/// Puts every call through the meta-object of a `Base` through the job guard.
template <class Base>
class KyJobGuarded : public Base
{
public:
    using Base::Base;

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override
    {
        if (call != QMetaObject::InvokeMetaMethod)
            return Base::qt_metacall(call, id, arguments);
        if (!KyJobGuard::allowsCall(*this, id))
            return -1;
        return makesJobs() ? KyJobGuard::invokeAsJob(*this, id, arguments) : Base::qt_metacall(call, id, arguments);
    }

protected:
    /// Whether each call through the meta-object is a job of its own, as those that may run the simulation are.
    virtual bool makesJobs() const { return false; }
};
