/*
 * Stores ints, flags, enums and pairs of ints on the numeric base, which works in doubles. A pair
 * keeps its first number in the base and the second in a field of its own, so its changes go
 * through `changePair`, which makes both look like one.
 */
#include "kycore/properties/KyIntProperty.h"

#include "kycore/base/KyUndoStack.h"

#include <algorithm>
#include <climits>
#include <cmath>

KyIntProperty::KyIntProperty(const QString& name, bool animatable, bool userProperty, int defaultValue)
    : KyNumericProperty(name, animatable, userProperty, defaultValue)
{}

KyProperty* KyIntProperty::duplicate() const
{
    return fill(new KyIntProperty(getName(), false, false));
}

void KyIntProperty::setValue(int value)
{
    if (const std::optional<double> taken = takeScriptValue(*this, value))
        setDoubleValue(*taken);
}

void KyIntProperty::setValue(KyTime time, int value)
{
    if (const std::optional<double> taken = takeScriptValue(*this, value))
        setDoubleValue(time, *taken);
}

double KyIntProperty::quantize(double value) const
{
    // NaN is caught first, since clamping does not remove it and the cast to int in `getValue`
    // would be undefined. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, while 1e12
    // is held at INT_MAX.
    return std::isnan(value) ? 0 : std::clamp<double>(std::round(value), INT_MIN, INT_MAX);
}

KyBoolProperty::KyBoolProperty(const QString& name, bool animatable, bool userProperty, bool defaultValue)
    : KyIntProperty(name, animatable, userProperty, defaultValue ? 1 : 0)
{}

KyProperty* KyBoolProperty::duplicate() const
{
    return fill(new KyBoolProperty(getName(), false, false));
}

KyEnumProperty::KyEnumProperty(const QString& name, bool animatable, bool userProperty)
    : KyIntProperty(name, animatable, userProperty)
{}

KyProperty* KyEnumProperty::duplicate() const
{
    return fill(new KyEnumProperty(getName(), false, false));
}

void KyEnumProperty::copyFrom(const KyProperty* source)
{
    // The cast is unchecked, so the source must be an enum property.
    const auto* other = static_cast<const KyEnumProperty*>(source);
    // The items are replaced before the value, so whatever the base call sets off already sees the
    // new texts.
    m_itemTexts = other->m_itemTexts;
    m_itemValues = other->m_itemValues;
    KyIntProperty::copyFrom(source);
}

int KyEnumProperty::addItem(const QString& text, int value)
{
    m_itemTexts.append(text);
    m_itemValues.append(value);
    return m_itemTexts.size() - 1;
}

// The `animatable` argument is ignored and the base gets false, because the second number has no
// keys.
KyInt2Property::KyInt2Property(const QString& name, bool, bool userProperty, const KyInt2& defaultValue)
    : KyIntProperty(name, false, userProperty, defaultValue.x), m_second(defaultValue.y),
      m_defaultSecond(defaultValue.y)
{}

KyProperty* KyInt2Property::duplicate() const
{
    return fill(new KyInt2Property(getName(), false, false));
}

template <class Change>
void KyInt2Property::changePair(const Change& apply)
{
    // The pair is compared as a whole: going from (1, 2) to (3, 4) emits one signal, and setting
    // (1, 2) again emits none.
    const KyInt2 before = getInt2Value();
    {
        // The lock and the blocker silence the base's own undo items and signals. Both must end
        // with this block, or the signal below would be blocked too.
        const KyUndoStackLock lock;
        const QSignalBlocker blocker(this);
        apply();
    }
    if (getInt2Value() != before)
        emit currentValueChanged();
}

void KyInt2Property::setInt2Value(const KyInt2& value)
{
    // Recorded here because `changePair` holds the undo lock, and before the change, while the old
    // pair is still in place.
    if (value != getInt2Value())
        recordUndo();
    changePair([&] {
        setDoubleValue(value.x);
        m_second = value.y;
    });
}

void KyInt2Property::deleteAllKeys()
{
    if (getDefaultInt2Value() != getInt2Value())
        recordUndo();
    changePair([&] {
        KyIntProperty::deleteAllKeys();
        m_second = m_defaultSecond;
    });
}

void KyInt2Property::makeValueDefault()
{
    // The base handles the first number's default, so only the second is left to do.
    KyIntProperty::makeValueDefault();
    m_defaultSecond = m_second;
}

void KyInt2Property::copyValueFrom(const KyProperty* source)
{
    // The source must be a pair property as well, since the cast is unchecked.
    const auto* other = static_cast<const KyInt2Property*>(source);
    changePair([&] {
        KyIntProperty::copyValueFrom(source);
        m_second = other->m_second;
        // `changePair` does not compare defaults, so a difference in these alone emits no signal.
        m_defaultSecond = other->m_defaultSecond;
    });
}
