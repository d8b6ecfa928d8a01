/*
 * Keeps what every property shares: attributes, their definition, presentation, edit state and
 * undo. Subclasses supply duplicate() and copyValueFrom(), and undo rests on those two:
 * recordUndo() stores a duplicate before the change, and undoing swaps it with the live value.
 */
#include "kycore/properties/KyProperty.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KyElement.h"
#include "kycore/properties/KyPresentation.h"

#include <QPointer>

/// Swaps the property's value with a stored one.
class KyProperty::ValueUndoItem : public KyUndoItem
{
public:
    explicit ValueUndoItem(KyProperty* property) : m_property(property), m_stored(property->duplicate()) {}

    void undo() override
    {
        if (!m_property)
            return;
        // The live value is saved before it is overwritten, so calling undo() a second time brings
        // the change back.
        std::unique_ptr<KyProperty> live(m_property->duplicate());
        m_property->copyValueFrom(m_stored.get());
        m_stored = std::move(live);
    }

private:
    QPointer<KyProperty> m_property;
    std::unique_ptr<KyProperty> m_stored;
};

KyProperty::KyProperty(const QString& name, bool animatable, bool userProperty) : KyBase(name)
{
    m_attributes.animatable = animatable;
    m_attributes.userProperty = userProperty;
    m_definition = m_attributes;
}

KyProperty::~KyProperty() = default;

void KyProperty::copyFrom(const KyProperty* source)
{
    m_definition = source->m_definition;
    m_dynamicallyHidden = source->m_dynamicallyHidden;
    // Each property owns its presentation, so the copy needs a duplicate; a shared pointer would
    // be deleted twice.
    setPresentation(source->m_presentation ? source->m_presentation->duplicate() : nullptr);
    setAttributes(source->m_attributes);
    copyValueFrom(source);
}

KyProperty* KyProperty::fill(KyProperty* copy) const
{
    copy->copyFrom(this);
    return copy;
}

KyProperty* KyProperty::ensurePropertyType(KyProperty* copy, const KyProperty* source)
{
    // The class must match exactly; a copy of a derived class is deleted as well.
    if (copy && source && copy->metaObject() == source->metaObject())
        return copy;
    delete copy;
    return nullptr;
}

void KyProperty::setAttributes(const KyPropertyAttributes& attributes)
{
    m_attributes = attributes;
}

void KyProperty::setCurrentAttributesAsDefinition()
{
    // The value becomes the default first, so that the definition includes it.
    makeValueDefault();
    m_definition = m_attributes;
}

void KyProperty::setPresentation(KyPresentation* presentation)
{
    // Resetting to the pointer already held would delete the presentation and keep a dangling
    // pointer.
    if (presentation != m_presentation.get())
        m_presentation.reset(presentation);
}

void KyProperty::setPresentationType(const QString& type)
{
    if (!m_presentation)
        m_presentation = std::make_unique<KyPresentation>();
    m_presentation->setType(type);
}

QString KyProperty::getLabel() const
{
    return m_attributes.label.isEmpty() ? getName() : m_attributes.label;
}

void KyProperty::finishEdit()
{
    // The flag is cleared before the signal, so a second call stays silent.
    if (std::exchange(m_editing, false))
        emit editFinished();
}

void KyProperty::recordUndo()
{
    // Without an owner in the scene nothing is recorded, which also covers fresh duplicates.
    if (kyUndoStack && kyUndoStack->canPushItems() && m_owner && m_owner->isInScene())
        kyUndoStack->push(new ValueUndoItem(this));
}
