#pragma once

#include <QScriptValue>
#include <QString>

class QScriptable;
class QScriptContext;

/// The script's call of one of `receiver`'s slots, while that slot runs; null when C++ called it. A slot reads the
/// values that the script gave from it, before the script engine's own conversions: those wrap integers and take null
/// for 0.
QScriptContext* kyScriptCall(const QScriptable& receiver);

/// The argument that a script's call gave last, the value of a setter; invalid when C++ called the slot.
QScriptValue kyScriptLastArgument(const QScriptable& receiver);

/// Raises a script error in the script's call, if a script made it; the slot still returns.
void kyScriptThrow(const QScriptable& receiver, const QString& message);

/// A script value as a message shows it: a number as the script writes it, a text in quotes, else null, undefined,
/// true, false, an array, a function or an object.
QString kyDescribeScriptValue(const QScriptValue& value);
