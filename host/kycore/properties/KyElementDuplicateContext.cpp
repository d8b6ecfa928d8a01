/*
 * Collects pairs of original and copy, then rebuilds the links among the copied properties. This
 * has to wait until the end, because a link may lead to a property that is copied later than its
 * owner.
 */
#include "kycore/properties/KyElementDuplicateContext.h"

#include "kycore/properties/KyController.h"
#include "kycore/properties/KyNumericProperty.h"

KyElementDuplicateContext::KyElementDuplicateContext(QObject* parent) : QObject(parent) {}

void KyElementDuplicateContext::insertDuplicateProperty(const KyProperty* source, KyProperty* copy)
{
    m_properties.insert(source, copy);
}

void KyElementDuplicateContext::insertDuplicateElement(const KyElement* source, KyElement* copy)
{
    m_elements.insert(source, copy);
}

void KyElementDuplicateContext::doResolve()
{
    // Falls back to the given property, so a copy whose original was linked to something outside
    // the duplication links to that same thing. Null stays null.
    const auto counterpart = [this](KyNumericProperty* property) {
        auto* copy = qobject_cast<KyNumericProperty*>(findDuplicateProperty(property));
        return copy ? copy : property;
    };
    for (auto entry = m_properties.cbegin(); entry != m_properties.cend(); ++entry) {
        const auto* source = qobject_cast<const KyNumericProperty*>(entry.key());
        auto* copy = qobject_cast<KyNumericProperty*>(entry.value());
        if (!source || !copy)
            continue;
        copy->setFollowProperty(counterpart(source->getFollowProperty()));
        for (int i = 0; i < source->getNumControllers(); ++i) {
            // Only ERC links are made again; a KyComponentController is not carried over to the
            // copy.
            if (const auto* link = qobject_cast<KyERCLink*>(source->getController(i)))
                copy->linkTo(counterpart(link->getSource()), link->getType(), link->getScalar());
        }
    }
    // Comes last, so that receivers find the property links in place.
    emit resolve(this);
}
