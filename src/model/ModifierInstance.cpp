/*
 * Names the modifier before adding it, and gives up ownership only once the object has accepted
 * it.
 */
#include "model/ModifierInstance.h"

#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyObject.h"

KyModifier* addReadModifier(std::unique_ptr<KyModifier> modifier, const QString& name, KyObject* object)
{
    modifier->setName(name);
    return object && object->addModifier(modifier.get()) == KY_NO_ERROR ? modifier.release() : nullptr;
}
