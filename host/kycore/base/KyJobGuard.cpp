/*
 * Counts the progresses running on the main thread and, while there is one, refuses changes that
 * come from a handler the job set off. Calls through the meta-object reach allowsCall, which lets
 * reading names pass and hands the rest to allowsChange; that asks the installed guard whether a
 * handler is running and has it refuse. invokeAsJob makes a single call count as a job itself.
 */
#include "kycore/base/KyJobGuard.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QThread>

#include <atomic>
#include <utility>

namespace {

KyJobGuard* currentGuard = nullptr;
/// Changed on the main thread only. The job is the outermost progress there.
std::atomic<int> progressDepth{0};
QString jobText;

bool isOnMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The prefix must end the name or be followed by something other than a lower-case letter:
// "isValid" passes, "issue" does not.
bool onlyReads(const QByteArray& name)
{
    for (const char* prefix : {"get", "is", "has", "find", "can"}) {
        const int length = int(qstrlen(prefix));
        if (name.startsWith(prefix) && (name.size() == length || !QChar(name[length]).isLower()))
            return true;
    }
    return name == "className" || name == "inherits" || name == "log";
}

} // namespace

KyJobGuard* KyJobGuard::setGuard(KyJobGuard* guard)
{
    return std::exchange(currentGuard, guard);
}

bool KyJobGuard::allowsChange(const QString& what)
{
    if (progressDepth == 0 || !currentGuard || !isOnMainThread() || !currentGuard->isInsideHandler())
        return true;
    currentGuard->refuse(QString("%1 is refused while \"%2\" runs: until it ends, the scene can be read but not "
                                 "changed")
                             .arg(what, jobText));
    return false;
}

bool KyJobGuard::allowsCall(const QObject& object, int methodIndex)
{
    if (progressDepth.load(std::memory_order_relaxed) == 0)
        return true;
    const QMetaMethod method = object.metaObject()->method(methodIndex);
    return onlyReads(method.name()) ||
           allowsChange(QString("%1.%2()").arg(QString::fromLatin1(object.metaObject()->className()),
                                               QString::fromLatin1(method.name())));
}

void KyJobGuard::progressStarted(const QString& text)
{
    // Other threads return before the counter is touched. Only the outermost progress sets the
    // text and tells the guard, so nested ones keep the job's name.
    if (!isOnMainThread() || progressDepth++ > 0)
        return;
    jobText = text;
    if (currentGuard)
        currentGuard->jobStarted();
}

void KyJobGuard::progressFinished()
{
    if (isOnMainThread() && progressDepth > 0)
        --progressDepth;
}

int KyJobGuard::invokeAsJob(QObject& object, int methodIndex, void** arguments)
{
    const QMetaObject* owner = object.metaObject();
    // Climbs to the class that declares the method, because static_metacall expects an index
    // within that class: index 10 with an offset of 8 becomes 2.
    while (owner->methodOffset() > methodIndex)
        owner = owner->superClass();
    const QByteArray name = owner->method(methodIndex).name();

    // Ends the job in its destructor, so the count also drops when the call throws.
    struct Job {
        explicit Job(const QString& text) { progressStarted(text); }
        ~Job() { progressFinished(); }
    } job(QString("%1.%2()").arg(QString::fromLatin1(object.metaObject()->className()), QString::fromLatin1(name)));
    // Calls the class's own dispatcher directly; going through the virtual qt_metacall would lead
    // back here without end.
    owner->d.static_metacall(&object, QMetaObject::InvokeMetaMethod, methodIndex - owner->methodOffset(), arguments);
    return -1;
}
