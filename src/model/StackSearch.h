#pragma once

#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyObject.h"

/// The first modifier of a class in one section of an object's stack, or null.
template <class Modifier>
Modifier* findModifierInSection(const KyObject& object, int section)
{
    for (KyModifier* modifier : object.getModifierListForSectionRange(section, section)) {
        if (auto* found = qobject_cast<Modifier*>(modifier))
            return found;
    }
    return nullptr;
}
