/*
 * Changes the text only through setValue(), which ignores an equal text and records undo before it
 * stores a new one.
 */
#include "kycore/properties/KyStringProperty.h"

KyStringProperty::KyStringProperty(const QString& name, bool userProperty) : KyProperty(name, false, userProperty) {}

KyProperty* KyStringProperty::duplicate() const
{
    // The flag passed here does not last, since fill() copies the source's attributes over it.
    return fill(new KyStringProperty(getName(), false));
}

void KyStringProperty::setValue(const QString& value)
{
    if (value == m_value)
        return;
    recordUndo();
    m_value = value;
    emit currentValueChanged();
}

void KyStringProperty::copyValueFrom(const KyProperty* source)
{
    const auto* other = static_cast<const KyStringProperty*>(source);
    m_defaultValue = other->m_defaultValue;
    setValue(other->m_value);
}
