/*
 * Makes native functions callable from scripts, with one wrapper that checks each call and turns
 * C++ exceptions into script errors.
 */
#include "kycore/script/KyScriptFunctions.h"

#include "kycore/base/KyJobGuard.h"

#include <stdexcept>

void kyDefineScriptFunction(QScriptValue object, const KyScriptFunction& function)
{
    // The engine takes a plain function pointer, so the lambda captures nothing and finds its
    // table entry through `data`.
    const auto invoke = [](QScriptContext* context, QScriptEngine* engine, void* data) {
        const auto& called = *static_cast<const KyScriptFunction*>(data);
        try {
            // Tested first, so that a refused call never reaches the function.
            if (called.changesScene && !KyJobGuard::allowsChange(QString("Scene.%1()").arg(called.name)))
                return engine->undefinedValue();
            if (context->argumentCount() < called.requiredArguments)
                throw std::invalid_argument("too few arguments");
            const QScriptValue result = called.call(*context, *engine);
            // A function that returns {}, as print does, gives the script undefined.
            return result.isValid() ? result : engine->undefinedValue();
        } catch (const std::invalid_argument& error) {
            // This handler must precede the general one, which would catch the same exception. A
            // number as path gives "include: argument 1 is not a text".
            return context->throwError(QScriptContext::TypeError, QString("%1: %2").arg(called.name, error.what()));
        } catch (const std::exception& error) {
            return context->throwError(error.what());
        }
    };
    object.setProperty(function.name, object.engine()->newFunction(invoke, const_cast<KyScriptFunction*>(&function)));
}

QString kyTextArgument(QScriptContext& context, int index)
{
    if (!context.argument(index).isString())
        throw std::invalid_argument("argument " + std::to_string(index + 1) + " is not a text");
    return context.argument(index).toString();
}
