/*
 * Keeps the tree of elements and the properties and data items that each one owns, and copies or
 * merges their state. A duplication first has `createElementCopy` make the object and then
 * `duplicateElement` fill it; both are virtual, so a class can bring in state of its own. The
 * pairs of original and copy go into the context along the way, for links to be restored from them
 * later.
 */
#include "kycore/properties/KyElement.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyProperty.h"
#include "kycore/properties/KySimpleElementData.h"

KyElement::KyElement(const QString& name) : KyBase(name) {}

KyElement::KyElement(const KyElement* source, KyElementDuplicateContext*)
    : KyBase(source->getName()), KySceneAsset(*source), m_label(source->m_label)
{}

KyElement::~KyElement()
{
    // Both directions of the tree are cut here, so neither the parent nor the children keep a
    // pointer to this element. The children are not deleted.
    setElementParent(nullptr);
    for (KyElement* child : qAsConst(m_children))
        child->m_parent = nullptr;
    qDeleteAll(m_properties);
    qDeleteAll(m_dataItems);
}

void KyElement::setElementParent(KyElement* parent)
{
    // Leaving the old list first keeps an element in one child list at most. Setting the same
    // parent again moves the element to the end of that list.
    if (m_parent)
        m_parent->m_children.removeOne(this);
    m_parent = parent;
    if (m_parent)
        m_parent->m_children.append(this);
}

bool KyElement::isInScene() const
{
    return m_parent && m_parent->isInScene();
}

std::pair<double, double> KyElement::widestReadRange(const KyProperty& property) const
{
    return {property.getDefinition().min, property.getDefinition().max};
}

QString KyElement::getLabel() const
{
    return m_label.isEmpty() ? getName() : m_label;
}

void KyElement::setLabel(const QString& label)
{
    m_label = label;
}

KyError KyElement::addProperty(KyProperty* property)
{
    // On an error nothing is taken over, so the property stays with whoever had it.
    if (!property || property->m_owner)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    property->m_owner = this;
    m_properties.append(property);
    return KY_NO_ERROR;
}

KyError KyElement::addPrivateProperty(KyProperty* property)
{
    const KyError error = addProperty(property);
    // A refused property may belong to another element, so its flag is left alone.
    if (error == KY_NO_ERROR)
        property->m_private = true;
    return error;
}

KyProperty* KyElement::findProperty(const QString& name) const
{
    for (KyProperty* property : m_properties) {
        if (property->getName() == name)
            return property;
    }
    return nullptr;
}

KyError KyElement::addDataItem(KySimpleElementData* item)
{
    if (!item || findDataItem(item->getName()))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    m_dataItems.append(item);
    return KY_NO_ERROR;
}

KySimpleElementData* KyElement::findDataItem(const QString& name) const
{
    for (KySimpleElementData* item : m_dataItems) {
        if (item->getName() == name)
            return item;
    }
    return nullptr;
}

KyElement* KyElement::doDuplicateElement(KyElementDuplicateContext* context) const
{
    // Held until the function returns, so it also covers what the virtual calls below do to the
    // copy's properties.
    const KyUndoStackLock lock;
    KyElement* copy = createElementCopy(context);
    // Entered before the filling, so that an override of `duplicateElement` can already look the
    // copy up.
    context->insertDuplicateElement(this, copy);
    duplicateElement(copy, context);
    return copy;
}

void KyElement::doMergeElement(const KyElement* other, KyElementDuplicateContext* context)
{
    if (other && other != this)
        mergeElement(other, context);
}

KyElement* KyElement::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyElement(this, context);
}

void KyElement::duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const
{
    for (const KyProperty* property : m_properties) {
        // A property whose copy is in the context already, for instance from an override that
        // handled it before calling this, is not copied twice.
        if (context->findDuplicateProperty(property))
            continue;
        KyProperty* twin = copy->findProperty(property->getName());
        // A property that the copy's constructor made is reused when the class is exactly the
        // same, so pointers to it stay valid. Otherwise a new duplicate is added.
        if (twin && twin->metaObject() == property->metaObject()) {
            twin->copyFrom(property);
        } else {
            twin = property->duplicate();
            twin->m_private = property->m_private;
            copy->addProperty(twin);
        }
        context->insertDuplicateProperty(property, twin);
    }
    for (const KySimpleElementData* item : m_dataItems) {
        // The item is created only if the copy lacks it; its settings are overwritten in both
        // cases.
        if (!copy->findDataItem(item->getName()))
            copy->addDataItem(new KySimpleElementData(item->getName(), item->isPersistent()));
        *copy->findDataItem(item->getName())->getSettings() = *item->getSettings();
    }
}

void KyElement::mergeElement(const KyElement* other, KyElementDuplicateContext*)
{
    for (const KyProperty* property : other->m_properties) {
        KyProperty* twin = findProperty(property->getName());
        // The classes must match exactly because `copyFrom` may cast its source unchecked, as
        // KyEnumProperty does. Properties without a counterpart here are skipped, not added.
        if (twin && twin->metaObject() == property->metaObject())
            twin->copyFrom(property);
    }
}
