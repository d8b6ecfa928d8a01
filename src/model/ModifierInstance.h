#pragma once

#include <QString>

#include <memory>

class KyModifier;
class KyObject;

/// Names a modifier that a scene file asks for and adds it to its object. Null, with the modifier deleted, when there
/// is no object or the object refuses it; the reader then leaves the modifier out.
KyModifier* addReadModifier(std::unique_ptr<KyModifier> modifier, const QString& name, KyObject* object);
