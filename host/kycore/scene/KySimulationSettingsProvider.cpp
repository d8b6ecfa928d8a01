/*
 * Constructs and copies settings elements, and finds the owning shape through the element parent,
 * which KyShape sets on inserting a provider and clears on removing it; without a shape as parent
 * the answer is null.
 */
#include "kycore/scene/KySimulationSettingsProvider.h"

#include "kycore/scene/KyShape.h"

KySimulationSettingsProvider::KySimulationSettingsProvider() = default;

KySimulationSettingsProvider::KySimulationSettingsProvider(const KySimulationSettingsProvider* source,
                                                           KyElementDuplicateContext* context)
    : KyElement(source, context)
{}

KyShape* KySimulationSettingsProvider::getShape() const
{
    return qobject_cast<KyShape*>(getElementParent());
}

KyElement* KySimulationSettingsProvider::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KySimulationSettingsProvider(this, context);
}
