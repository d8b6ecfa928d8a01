#pragma once

#include <QScriptEngine>

/// A function that the host adds to a script object. A std::exception that leaves it becomes a script error.
struct KyScriptFunction {
    const char* name;
    int requiredArguments;
    QScriptValue (*call)(QScriptContext& context, QScriptEngine& engine);
    /// Such a function of `Scene` is refused while a job runs, like the slots that change the scene.
    bool changesScene = false;
};

/// The function must outlive the engine.
void kyDefineScriptFunction(QScriptValue object, const KyScriptFunction& function);

/// `kyApp` and `kyScene`, each with the functions that only scripts need.
QScriptValue kyCreateAppObject(QScriptEngine& engine);
QScriptValue kyCreateSceneObject(QScriptEngine& engine);

/// The argument as a text; throws for any other value, so that a forgotten path does not become "undefined".
QString kyTextArgument(QScriptContext& context, int index);
