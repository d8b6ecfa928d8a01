#pragma once

class QScriptEngine;

/// Lets slots take and return the host's value types in their script forms: KyError and KyTime as numbers; KyInt2,
/// KyVec3, KyTimeRange, QColor (0 to 255; also taken as a name or "#rrggbb") and index lists as arrays; KyGuid as text.
/// An array of the wrong length, or with a number that is not finite, is a script error.
void kyRegisterScriptValues(QScriptEngine* engine);
