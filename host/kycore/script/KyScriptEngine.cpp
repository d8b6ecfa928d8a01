/*
 * Runs scripts against the host and collects their first error. A file goes through readProgram()
 * to run(), which evaluates it in the global scope; errors from there and from signal handlers
 * meet in recordError(). Scripts reach the host through globals that the constructor sets up. One
 * guard, shared by the engines, tells the job code whether a call comes from a script handler. The
 * destructor leaves the guard first and then deletes constructed objects that nothing owns.
 */
#include "kycore/script/KyScriptEngine.h"

#include "kycore/base/KyJobGuard.h"
#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/properties/KyProperty.h"
#include "kycore/scene/KyNode.h"
#include "kycore/script/KyClassFactory.h"
#include "kycore/script/KyHost.h"
#include "kycore/script/KyHostClasses.h"
#include "kycore/script/KyScriptBinding.h"
#include "kycore/script/KyScriptFunctions.h"
#include "kycore/ui/KyDialogResponder.h"

#include <QDir>
#include <QScriptContextInfo>

#include <algorithm>

namespace {

QString readProgram(const QString& path)
{
    return kyWithFile("run", path, [&] {
        QFile file(path);
        kyOpenForReading(file, true);
        // A leading "#!" line is not script syntax. The two slashes make it a comment without
        // adding a line, so line numbers in errors still match the file.
        QString program = QString::fromUtf8(file.readAll());
        if (program.startsWith("#!"))
            program.prepend("//");
        return program;
    });
}

QScriptValue print(QScriptContext& context, QScriptEngine&)
{
    QStringList words;
    for (int i = 0; i < context.argumentCount(); ++i)
        words += context.argument(i).toString();
    emit kyHost->printed(words.join(' '));
    return {};
}

QString pathBesideCaller(QScriptContext& context)
{
    // The current context is that of the native function itself; its parent is the script that
    // called it. From "/a/b/main.js", "../lib/x.js" becomes "/a/lib/x.js", while an absolute path
    // stays as it is.
    const QString caller = QScriptContextInfo(context.parentContext()).fileName();
    return QDir::cleanPath(QFileInfo(caller).dir().filePath(kyTextArgument(context, 0)));
}

/// The path of a file that is given relative to the folder of the calling script.
QScriptValue scriptPath(QScriptContext& context, QScriptEngine&)
{
    return pathBesideCaller(context);
}

/// Runs a file in the global scope. A relative path starts at the folder of the calling script.
QScriptValue include(QScriptContext& context, QScriptEngine& engine)
{
    const QString path = pathBesideCaller(context);

    // evaluate() runs in the current context, which is this call's own. Without the global object
    // as activation and `this`, variables and functions that the file declares would vanish when
    // include() returns.
    context.setActivationObject(engine.globalObject());
    context.setThisObject(engine.globalObject());
    return engine.evaluate(readProgram(path), path);
}

constexpr KyScriptFunction globalFunctions[] = {
    {"print", 0, print}, {"include", 1, include}, {"scriptPath", 1, scriptPath}};

// Tells the engine's destructor which objects to leave alone. A counted object counts as owned,
// since its references decide when it goes.
bool hasOwner(const QObject& object)
{
    if (object.parent() || dynamic_cast<const KyRefCountedItem*>(&object))
        return true;
    // Nodes and elements have parents of their own besides the QObject parent, which was tested
    // above.
    if (const auto* node = qobject_cast<const KyNode*>(&object))
        return node->getNodeParent() || node->isInScene();
    if (const auto* element = qobject_cast<const KyElement*>(&object))
        return element->getElementParent() != nullptr;
    const auto* property = qobject_cast<const KyProperty*>(&object);
    return property && property->getOwner();
}

/// Tells a job's own calls from those of the script handlers that its signals reach: a handler runs in a context of
/// its own, on top of the one in which the job started.
class HandlerGuard : public KyJobGuard
{
public:
    void add(QScriptEngine* engine)
    {
        // Only the first engine installs the guard; a second call to setGuard() here would
        // overwrite the predecessor that remove() has to put back.
        if (m_engines.empty())
            m_previous = setGuard(this);
        // One made during a job, such as that of a script action, does the job's own work.
        m_engines.push_back({engine, nullptr, false});
    }
    void remove(QScriptEngine* engine)
    {
        // With two engines, removing one leaves the guard in place for the other; the predecessor
        // returns with the last.
        m_engines.erase(std::remove_if(m_engines.begin(), m_engines.end(),
                                       [&](const Started& started) { return started.engine == engine; }),
                        m_engines.end());
        if (m_engines.empty())
            setGuard(m_previous);
    }

    bool isInsideHandler() const override { return findHandler() != nullptr; }
    void refuse(const QString& reason) override
    {
        // The error is thrown in the handler's own context, so it surfaces in the script that made
        // the refused call. Outside a handler nothing is thrown.
        if (QScriptEngine* engine = findHandler())
            engine->currentContext()->throwError(reason);
    }
    void jobStarted() override
    {
        // Records where each engine stands at this moment. An engine that is added later stays
        // unwatched until the next job starts.
        for (Started& started : m_engines) {
            started.context = started.engine->currentContext();
            started.watched = true;
        }
    }

private:
    struct Started {
        QScriptEngine* engine;
        const QScriptContext* context;
        bool watched;
    };

    QScriptEngine* findHandler() const
    {
        for (const Started& started : m_engines) {
            // If a job starts in context A and one of its signals runs a handler in context B, B
            // is current and differs from A. Back in A, the two are equal again. The contexts are
            // only compared, never followed.
            if (started.watched && started.engine->currentContext() != started.context)
                return started.engine;
        }
        return nullptr;
    }

    std::vector<Started> m_engines;
    KyJobGuard* m_previous = nullptr;
};

HandlerGuard& handlerGuard()
{
    // One guard serves every KyScriptEngine, and is made when the first of them asks for it.
    static HandlerGuard guard;
    return guard;
}

} // namespace

KyScriptEngine::KyScriptEngine(const QVariantList& arguments)
{
    kyRegisterHostTypes(this);
    for (KyClassFactory* factory : kyHost->getClassFactories())
        factory->registerClass(this);

    QScriptValue global = globalObject();
    global.setProperty("App", kyCreateAppObject(*this));
    global.setProperty("Scene", kyCreateSceneObject(*this));
    global.setProperty("Dialogs", kyWrapObject(this, &kyHost->getDialogs()));
    global.setProperty("args", toScriptValue(arguments));
    for (const KyScriptFunction& function : globalFunctions)
        kyDefineScriptFunction(global, function);

    // An error in a handler that C++ code triggers by a signal does not come back from evaluate();
    // this signal is how it reaches m_error.
    connect(this, &QScriptEngine::signalHandlerException, this, &KyScriptEngine::recordError);
    handlerGuard().add(this);
}

KyScriptEngine::~KyScriptEngine()
{
    // The guard keeps a plain pointer to the engine, so the entry must go before the engine does.
    handlerGuard().remove(this);
    // Deleting an object also deletes its QObject children. Their QPointers then turn null, so a
    // child listed after its parent is skipped, and one listed before it is skipped as owned.
    for (std::size_t i = 0; i < m_constructed.size(); ++i)
        if (QObject* object = m_constructed[i]; object && !hasOwner(*object))
            delete object;
}

QScriptValue KyScriptEngine::run(const QString& program, const QString& fileName)
{
    // recordError() keeps an error that is already there, so one left from the last run would hide
    // the new one.
    m_error.clear();
    m_fileName = fileName;
    const QScriptValue result = evaluate(program, fileName);
    if (hasUncaughtException()) {
        // Must come before clearExceptions(), because recordError() may still ask the engine for
        // the line number of the uncaught exception.
        recordError(uncaughtException());
        clearExceptions();
    }
    // After an uncaught error this is the thrown value, so only getError() tells success from
    // failure.
    return result;
}

QScriptValue KyScriptEngine::runFile(const QString& path)
{
    try {
        return run(readProgram(path), path);
    } catch (const KyIOError& error) {
        // run() was not reached, so this assignment replaces the error of an earlier run; the
        // message has no file and line in front.
        m_error = error.what();
        return {};
    }
}

void KyScriptEngine::recordError(const QScriptValue& exception)
{
    // A handler's error is recorded while the script still runs, and so wins over one that ends
    // the script later.
    if (!m_error.isEmpty())
        return;
    // Only error objects know where they were thrown.
    const QScriptValue file = exception.property("fileName");
    const QScriptValue line = exception.property("lineNumber");
    m_error = QString("%1:%2: %3")
                  .arg(file.isString() ? file.toString() : m_fileName,
                       QString::number(line.isNumber() ? line.toInt32() : uncaughtExceptionLineNumber()),
                       exception.toString());
}
