#pragma once

#include "kycore/script/KyScriptEngine.h"
#include "support/SceneTest.h"

/// A SceneTest with a script engine of its own, whose variables last from one `run` to the next. Scripts find the
/// mesh generators of examples/lib/meshes.js (`Meshes`), the simulation `engine` and the test's `tempDir` ready.
class ScriptTest : public SceneTest
{
protected:
    ScriptTest();

    /// The value of the script's last expression. An uncaught error fails the test.
    QScriptValue run(const QString& script);
    double number(const QString& script) { return run(script).toNumber(); }
    QString text(const QString& script) { return run(script).toString(); }
    template <class T>
    T* object(const QString& script)
    {
        return qobject_cast<T*>(run(script).toQObject());
    }
    /// The script's uncaught error as "file:line: message"; empty when there is none.
    std::string errorOf(const QString& script);

    /// Gives scripts a variable that holds the object.
    void publish(const QString& name, QObject* object);
    /// What scripts have printed, one entry a call.
    const QStringList& printed() const { return m_printed; }
    KyScriptEngine& scriptEngine() { return m_engine; }

private:
    QStringList m_printed;
    KyScriptEngine m_engine;
};
