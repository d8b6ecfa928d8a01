#pragma once

#include <memory>
#include <vector>

class KyClassFactory;
class QScriptEngine;

/// The factories of the host's classes that scripts and scene files make by name.
std::vector<std::unique_ptr<KyClassFactory>> kyCreateHostFactories();

/// Lets slots take and return the host's value types, and pointers to its classes that have no factory.
void kyRegisterHostTypes(QScriptEngine* engine);
