/*
 * Gives slots access to the script call that invoked them, so that they can read raw arguments and
 * raise errors, and does nothing harmful when C++ made the call.
 */
#include "kycore/script/KyScriptArguments.h"

#include <QScriptable>
#include <QScriptContext>

QScriptContext* kyScriptCall(const QScriptable& receiver)
{
    return receiver.engine() ? receiver.context() : nullptr;
}

QScriptValue kyScriptLastArgument(const QScriptable& receiver)
{
    QScriptContext* call = kyScriptCall(receiver);
    // With three arguments this reads index 2; a call without arguments gives an invalid value.
    return call && call->argumentCount() > 0 ? call->argument(call->argumentCount() - 1) : QScriptValue();
}

void kyScriptThrow(const QScriptable& receiver, const QString& message)
{
    if (QScriptContext* call = kyScriptCall(receiver))
        call->throwError(message);
}

QString kyDescribeScriptValue(const QScriptValue& value)
{
    if (value.isNumber())
        return value.toString();
    if (value.isString())
        return QString("\"%1\"").arg(value.toString());
    // Arrays and functions are objects too, so both tests must come before isObject().
    if (value.isArray())
        return "an array";
    if (value.isFunction())
        return "a function";
    if (value.isObject())
        return "an object";
    return value.toString();
}
