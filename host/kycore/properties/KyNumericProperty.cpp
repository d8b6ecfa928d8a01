/*
 * Works out what a number reads at a time and tells listeners when that changes. A reading starts
 * with the property's own value, adds that of the followed property and passes the sum through the
 * controllers. Writers of the value, keys and attributes run inside change(), which compares the
 * reading before and after and keeps the file-wide list of keyed properties in step.
 * setCurrentTime() walks that list, so unkeyed properties cost nothing there. Undo has to be
 * recorded before change() runs, because the undo item copies the state it will restore.
 */
#include "kycore/properties/KyNumericProperty.h"

#include "kycore/properties/KyController.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/script/KyScriptArguments.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace {

KyTime currentTime = 0;

/// The properties that have keys: only these can change with the time.
QList<KyNumericProperty*> keyedProperties;

} // namespace

KyNumericProperty::KyNumericProperty(const QString& name, bool animatable, bool userProperty, double defaultValue)
    : KyProperty(name, animatable, userProperty)
{
    // The base constructor has already taken a definition with a default of 0, so it is taken
    // again once the default is set. quantize() is still pure here, so nothing in this constructor
    // may read the value.
    attributes().defaultValue = defaultValue;
    setCurrentAttributesAsDefinition();
}

KyNumericProperty::~KyNumericProperty()
{
    // The list holds plain pointers, so a keyed property must leave it before it dies, or the next
    // time change would read freed memory.
    if (!m_keys.empty())
        keyedProperties.removeOne(this);
    qDeleteAll(m_controllers);
}

KyTime KyNumericProperty::getCurrentTime()
{
    return currentTime;
}

void KyNumericProperty::setCurrentTime(KyTime time)
{
    // The time moves before any signal goes out, so a slot that reads a property gets the value at
    // the new time.
    const KyTime before = std::exchange(currentTime, time);
    // Signals wait until the loop is over, since a slot may add or delete keys and so alter the
    // list being walked. A slot may also delete a property, which the QPointer then shows as null.
    std::vector<QPointer<KyNumericProperty>> changed;
    for (KyNumericProperty* property : qAsConst(keyedProperties)) {
        // Only the property's own value is compared; a follower is told through its connection to
        // the property it follows. With keys 0:0 and 10:5, moving from 12 to 20 reads 5 both times
        // and signals nothing.
        if (property->ownValue(before) != property->ownValue(time))
            changed.emplace_back(property);
    }
    for (const auto& property : changed) {
        if (property)
            emit property->currentValueChanged();
    }
}

// The callable returns whether the keys changed. That alone is enough to signal, as a new key
// elsewhere in time can leave the current reading as it was.
template <class Change>
void KyNumericProperty::change(const Change& apply)
{
    const double valueBefore = getDoubleValue();
    const bool hadKeys = !m_keys.empty();
    const bool keysChanged = apply();

    // Keeps the rule that a property is in the list exactly once while it has keys: added with the
    // first key, removed with the last.
    if (hadKeys && m_keys.empty())
        keyedProperties.removeOne(this);
    else if (!hadKeys && !m_keys.empty())
        keyedProperties.append(this);
    if (keysChanged || getDoubleValue() != valueBefore)
        emit currentValueChanged();
}

namespace {

/// A bound as the user set it: the properties hold single precision, whose shortest text that is.
QString rangeBound(double bound)
{
    // Whole numbers skip to_chars, which would write 100000 as "1e+05". The limit also keeps the
    // cast within qint64.
    if (bound == std::trunc(bound) && std::fabs(bound) < 1e15)
        return QString::number(qint64(bound));
    char text[32];
    // Going back to float drops the digits that widening added: 0.1f held as a double prints as
    // "0.1", not "0.10000000149".
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, static_cast<float>(bound));
    return QString::fromLatin1(text, int(end.ptr - text));
}

QString itemList(const KyEnumProperty& enumeration, const QMetaEnum& values)
{
    QStringList items;
    for (int i = 0; i < enumeration.getNumItems(); ++i)
        items += QString("%1 (%2)").arg(QString::number(enumeration.getItemValue(i)), enumeration.getItem(i));
    // A value that the property already lists is left out, so it appears once, under the
    // property's own name for it.
    for (int i = 0; i < values.keyCount(); ++i)
        if (!enumeration.getItemValues().contains(values.value(i)))
            items += QString("%1 (%2)").arg(QString::number(values.value(i)), values.key(i));
    return items.join(", ");
}

bool isItem(const KyEnumProperty& enumeration, const QMetaEnum& values, double value)
{
    // The range is tested before the casts to int below, which would be undefined for a number
    // that an int cannot hold.
    const bool isInt = value >= INT_MIN && value <= INT_MAX && value == std::trunc(value);
    return isInt && (enumeration.getItemValues().contains(int(value)) || values.valueToKey(int(value)));
}

} // namespace

std::optional<double> KyNumericProperty::takeScriptValue(const QScriptable& receiver, double given,
                                                         const QMetaEnum& values) const
{
    const QScriptValue value = kyScriptLastArgument(receiver);
    if (!value.isValid())
        return given;

    const auto* enumeration = qobject_cast<const KyEnumProperty*>(this);
    const bool isBool = qobject_cast<const KyBoolProperty*>(this) != nullptr;
    const bool isWhole = qobject_cast<const KyIntProperty*>(this) != nullptr;
    const double lowest = isClamped() ? getMin() : isWhole ? double(INT_MIN) : -double(FLT_MAX);
    const double highest = isClamped() ? getMax() : isWhole ? double(INT_MAX) : double(FLT_MAX);

    // NaN stands for whatever is not acceptable, so the test for a finite number refuses it too.
    // The text "5" is refused, and true or false passes only for a boolean property.
    const double number = value.isNumber() || (isBool && value.isBool()) ? value.toNumber() : std::nan("");
    bool fits = std::isfinite(number);
    // An enumeration needs an exact item, so 1.5 is refused. A clamped property skips the range
    // test, because the clamp below pulls the number in: 3 becomes 1 in a range of 0 to 1. An
    // unclamped whole number refuses 3000000000, which is above INT_MAX.
    if (fits && enumeration)
        fits = isItem(*enumeration, values, number);
    else if (fits && !isClamped())
        fits = number >= lowest && number <= highest;
    if (fits) {
        const double inRange = std::clamp(number, lowest, highest);
        // This comes before the truncation, so 0.5 counts as true instead of being cut to 0.
        if (isBool)
            return inRange != 0 ? 1 : 0;
        return isWhole ? std::trunc(inRange) : inRange;
    }

    const QString expected =
        enumeration ? QString("one of %1").arg(itemList(*enumeration, values))
        : isBool    ? QString("true or false")
                    : QString("%1 from %2 to %3")
                       .arg(isWhole ? "a whole number" : "a number", rangeBound(lowest), rangeBound(highest));
    kyScriptThrow(receiver, QString("%1 takes %2, not %3").arg(getLabel(), expected, kyDescribeScriptValue(value)));
    return std::nullopt;
}

// Runs on reading as well as on storing, so a changed range takes effect without touching what is
// stored: a stored 8 reads 5 under a maximum of 5, and 8 again once the maximum is back at 10. If
// the minimum exceeds the maximum, the maximum wins.
double KyNumericProperty::bounded(double value) const
{
    return quantize(isClamped() ? std::min(std::max(value, getMin()), getMax()) : value);
}

double KyNumericProperty::ownValue(KyTime time) const
{
    if (m_keys.empty())
        return bounded(m_staticValue.value_or(getDefaultValue()));
    // Finds the first key strictly later than the time, so a time that falls on a key gets that
    // key as the previous one. Before the first key and after the last, the nearest key's value
    // holds.
    const auto next = m_keys.upper_bound(time);
    if (next == m_keys.begin())
        return bounded(next->second);
    const auto previous = std::prev(next);
    if (next == m_keys.end())
        return bounded(previous->second);
    // The casts make this a floating-point division, and the divisor is not zero because map keys
    // differ. With keys 10:2 and 20:6, time 15 gives a share of 0.5 and a value of 4.
    const double share = (double(time) - previous->first) / (double(next->first) - previous->first);
    return bounded(previous->second + share * (next->second - previous->second));
}

// The range holds only the property's own value: 1 under a maximum of 1, plus a followed 0.5,
// reads 1.5. The recursion ends because links that would close a loop are refused when they are
// made.
double KyNumericProperty::getDoubleValue(KyTime time) const
{
    double value = ownValue(time);
    if (m_followed)
        value += m_followed->getDoubleValue(time);
    for (const KyController* controller : m_controllers)
        value = controller->apply(value, time);
    return quantize(value);
}

void KyNumericProperty::setDoubleValue(double value)
{
    if (!m_keys.empty()) {
        setDoubleValue(currentTime, value);
        return;
    }
    if (!std::isfinite(value))
        return;
    // A value equal to the present one records no undo but is still stored, so it stays when the
    // default changes later.
    if (bounded(value) != ownValue(currentTime))
        recordUndo();
    change([&] {
        m_staticValue = bounded(value);
        return false;
    });
}

void KyNumericProperty::setDoubleValue(KyTime time, double value)
{
    // A property that already has keys goes on taking them even if it is not animatable.
    if (!canAnimate() && m_keys.empty()) {
        setDoubleValue(value);
        return;
    }
    const auto key = m_keys.find(time);
    // The comparison uses the bounded value, as that is what a key stores: setting 5 on a key that
    // holds the maximum of 1 changes nothing.
    if (!std::isfinite(value) || (key != m_keys.end() && key->second == bounded(value)))
        return;
    recordUndo();
    change([&] {
        m_keys[time] = bounded(value);
        // The keys replace the set value, so deleting them later leads to the default and not to
        // an old number.
        m_staticValue.reset();
        return true;
    });
}

void KyNumericProperty::deleteAllKeys()
{
    if (m_keys.empty() && !m_staticValue)
        return;
    recordUndo();
    change([&] {
        m_staticValue.reset();
        return !std::exchange(m_keys, {}).empty();
    });
}

// Needs a source of the same class, which the cast does not check. It records no undo itself, so
// the undo item can use it to restore a value.
void KyNumericProperty::copyValueFrom(const KyProperty* source)
{
    const auto* other = static_cast<const KyNumericProperty*>(source);
    change([&] {
        m_staticValue = other->m_staticValue;
        // The old keys are compared with the new ones: exchange() returns the old map, and m_keys
        // is read only when the comparison runs.
        return std::exchange(m_keys, other->m_keys) != m_keys;
    });
}

void KyNumericProperty::copyFrom(const KyProperty* source)
{
    KyProperty::copyFrom(source);
    const auto* other = static_cast<const KyNumericProperty*>(source);
    setMap(other->m_map);
    // The modifier is duplicated so that the two properties do not share one, while the map is the
    // same texture for both.
    setTextureModifier(other->m_textureModifier ? other->m_textureModifier->duplicate() : nullptr);
}

void KyNumericProperty::makeValueDefault()
{
    // The set value moves into the default, so the reading stays the same and no signal is needed.
    if (m_staticValue)
        attributes().defaultValue = *std::exchange(m_staticValue, std::nullopt);
}

void KyNumericProperty::setAttributes(const KyPropertyAttributes& attributes)
{
    change([&] {
        KyProperty::setAttributes(attributes);
        return false;
    });
    emit assetModified();
}

void KyNumericProperty::setDefaultValue(double value)
{
    if (!std::isfinite(value))
        return;
    // The edit is made on a copy and handed to setAttributes(), which can then compare the
    // readings and signal. Writing to attributes() directly would skip that.
    KyPropertyAttributes changed = getAttributes();
    changed.defaultValue = quantize(value);
    setAttributes(changed);
}

void KyNumericProperty::setMinMax(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    KyPropertyAttributes changed = getAttributes();
    changed.min = min;
    changed.max = max;
    setAttributes(changed);
}

void KyNumericProperty::setIsClamped(bool clamped)
{
    KyPropertyAttributes changed = getAttributes();
    changed.clamped = clamped;
    setAttributes(changed);
}

KyTexture* KyNumericProperty::getMapValue() const
{
    return m_map;
}

void KyNumericProperty::setMap(KyTexture* texture)
{
    if (texture == m_map)
        return;
    m_map = texture;
    emit mapChanged();
    emit currentValueChanged();
}

void KyNumericProperty::setMapFile(const QString& path)
{
    setMap(path.isEmpty() ? nullptr : KyTexture::fromFile(path));
}

KyTextureModifier* KyNumericProperty::getTextureModifier() const
{
    return m_textureModifier;
}

void KyNumericProperty::setTextureModifier(KyTextureModifier* modifier)
{
    // Only null over null is skipped; setting the modifier already held signals again.
    if (!modifier && !m_textureModifier)
        return;
    m_textureModifier = modifier;
    emit currentValueChanged();
}

// If A follows B and a controller of B reads C, then A depends on C, and C may not follow A.
bool KyNumericProperty::dependsOn(const KyNumericProperty* other) const
{
    if (other == this || (m_followed && m_followed->dependsOn(other)))
        return true;
    return std::any_of(m_controllers.begin(), m_controllers.end(), [&](const KyController* controller) {
        return controller->getSource() && controller->getSource()->dependsOn(other);
    });
}

KyError KyNumericProperty::insertController(KyController* controller, int index)
{
    // A controller belongs to one property at most, since the destructor deletes those in its
    // list.
    if (!controller || controller->m_owner || (controller->getSource() && controller->getSource()->dependsOn(this)))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    controller->m_owner = this;
    m_controllers.insert(index < 0 ? m_controllers.size() : std::min(index, m_controllers.size()), controller);
    connect(controller, &KyController::currentValueChanged, this, &KyProperty::currentValueChanged);
    emit currentValueChanged();
    return KY_NO_ERROR;
}

KyError KyNumericProperty::removeController(KyController* controller)
{
    if (!m_controllers.removeOne(controller))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    delete controller;
    emit currentValueChanged();
    return KY_NO_ERROR;
}

KyError KyNumericProperty::linkTo(KyNumericProperty* source, int type, double scalar)
{
    const bool knownType = type == KyERCLink::DeltaAdd || type == KyERCLink::Multiply || type == KyERCLink::Subtract;
    // The loop is tested before the controller is made, because insertController() does not delete
    // one that it refuses.
    if (!source || !knownType || !std::isfinite(scalar) || source->dependsOn(this))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    return insertController(new KyERCLink(static_cast<KyERCLink::Type>(type), source, scalar));
}

KyError KyNumericProperty::setFollowProperty(KyNumericProperty* property)
{
    if (property == m_followed)
        return KY_NO_ERROR;
    if (property && property->dependsOn(this))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    // Without this, changes of the property followed before would still be signalled here.
    disconnect(m_followConnection);
    m_followed = property;
    if (property)
        m_followConnection =
            connect(property, &KyProperty::currentValueChanged, this, &KyProperty::currentValueChanged);
    emit currentValueChanged();
    return KY_NO_ERROR;
}
