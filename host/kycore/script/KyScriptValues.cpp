/*
 * Converts the host's value types to and from script values. Each type has a toScript() and a
 * fromScript() overload, and registerValues() hands these pairs to the engine, which calls them
 * around slot calls. Numeric types share toArray() and fromArray(), so length and range checks sit
 * in one place. A bad array raises a script error and still yields zeros, because a conversion has
 * to fill its target.
 */
#include "kycore/script/KyScriptValues.h"

#include "kycore/base/KyGuid.h"
#include "kycore/base/KyTypes.h"
#include "kycore/math/KyVec3.h"
#include "kycore/properties/KyTexture.h"

#include <QColor>
#include <QScriptEngine>
#include <QStyle>

#include <algorithm>
#include <array>
#include <limits>

Q_DECLARE_METATYPE(KyTextureModifier*)

Q_DECLARE_METATYPE(QStyle::State)

namespace {

QScriptValue toArray(QScriptEngine* engine, std::initializer_list<double> numbers)
{
    QScriptValue array = engine->newArray(uint(numbers.size()));
    quint32 index = 0;
    for (const double number : numbers)
        array.setProperty(index++, number);
    return array;
}

/// Zeros, with a script error, unless the value is an array of `count` numbers that fit a Number.
template <class Number, quint32 count>
std::array<Number, count> fromArray(const QScriptValue& value)
{
    std::array<Number, count> numbers{};
    // The length must match exactly; a longer array is refused, not cut.
    bool valid = value.isArray() && value.property("length").toUInt32() == count;
    for (quint32 i = 0; valid && i < count; ++i) {
        const double number = value.property(i).toNumber();
        // The range is tested before the cast, since casting a double that does not fit an int is
        // undefined: 3000000000 is refused for int. NaN, which a missing item gives, fails both
        // comparisons. Fractions pass and are cut, 2.7 to 2 for int. lowest() is needed because
        // min() of a float type is a tiny positive number.
        valid = number >= std::numeric_limits<Number>::lowest() && number <= std::numeric_limits<Number>::max();
        numbers[i] = valid ? Number(number) : 0;
    }
    // Values that belong to no engine have no call in which to raise the error, and give zeros
    // silently.
    if (!valid && value.engine())
        value.engine()->currentContext()->throwError(QScriptContext::TypeError,
                                                     QString("expected an array of %1 finite numbers").arg(count));
    // Items read before the bad one are dropped as well: [1, 2, NaN] gives three zeros, not 1, 2,
    // 0.
    return valid ? numbers : std::array<Number, count>{};
}

QScriptValue toScript(QScriptEngine* engine, const KyVec3& vector)
{
    return toArray(engine, {vector.x, vector.y, vector.z});
}

void fromScript(const QScriptValue& value, KyVec3& vector)
{
    // The temporary array lives until the end of this statement, long enough for the constructor
    // to read it.
    vector = KyVec3(fromArray<float, 3>(value).data());
}

QScriptValue toScript(QScriptEngine* engine, const KyInt2& pair)
{
    return toArray(engine, {double(pair.x), double(pair.y)});
}

void fromScript(const QScriptValue& value, KyInt2& pair)
{
    const auto [x, y] = fromArray<int, 2>(value);
    pair = {x, y};
}

QScriptValue toScript(QScriptEngine* engine, const KyTimeRange& range)
{
    // Takes the form of KyInt2, so a range from 10 to 50 is [10, 50].
    return toScript(engine, KyInt2(range.getStart(), range.getEnd()));
}

void fromScript(const QScriptValue& value, KyTimeRange& range)
{
    const auto [start, end] = fromArray<KyTime, 2>(value);
    range = {start, end};
}

QScriptValue toScript(QScriptEngine* engine, const QColor& color)
{
    // Alpha is left out, so a translucent color that goes to a script and back as an array returns
    // opaque.
    return toArray(engine, {double(color.red()), double(color.green()), double(color.blue())});
}

void fromScript(const QScriptValue& value, QColor& color)
{
    // A text that is no color falls through to fromArray(), which raises the error about an array,
    // and the color becomes black.
    if (value.isString() && QColor::isValidColor(value.toString())) {
        color = QColor(value.toString());
        return;
    }
    // [300, -5, 128] becomes 255, 0, 128; QColor would treat levels outside 0 to 255 as an invalid
    // color.
    const auto channel = [](int level) { return std::clamp(level, 0, 255); };
    const auto [red, green, blue] = fromArray<int, 3>(value);
    color = QColor(channel(red), channel(green), channel(blue));
}

QScriptValue toScript(QScriptEngine*, const KyGuid& id)
{
    return id.toString();
}

void fromScript(const QScriptValue& value, KyGuid& id)
{
    id = KyGuid::fromString(value.toString());
}

QScriptValue toScript(QScriptEngine*, const QStyle::State& state)
{
    // The flags travel as one number, which scripts can test and combine with bit operators.
    return int(state);
}

void fromScript(const QScriptValue& value, QStyle::State& state)
{
    state = QStyle::State(value.toInt32());
}

// Both directions walk this table, so a further float field needs just one entry here. `inverted`
// is a bool and is handled apart.
constexpr std::pair<const char*, float KyTextureModifier::*> textureModifierNumbers[] = {
    {"offset", &KyTextureModifier::offset},
    {"scale", &KyTextureModifier::scale},
    {"horizontalTiles", &KyTextureModifier::horizontalTiles},
    {"horizontalTilingOffset", &KyTextureModifier::horizontalTilingOffset},
    {"verticalTiles", &KyTextureModifier::verticalTiles},
    {"verticalTilingOffset", &KyTextureModifier::verticalTilingOffset},
};

QScriptValue toScript(QScriptEngine* engine, KyTextureModifier* const& modifier)
{
    if (!modifier)
        return engine->nullValue();
    QScriptValue object = engine->newObject();
    // The script gets copies of the fields; changing them does not change the modifier until the
    // object is passed to a slot.
    for (const auto& [name, field] : textureModifierNumbers)
        object.setProperty(name, modifier->*field);
    object.setProperty("inverted", modifier->inverted);
    return object;
}

/// A new modifier, of which the slot takes the first reference. A field that is no finite number stays neutral.
void fromScript(const QScriptValue& value, KyTextureModifier*& modifier)
{
    modifier = value.isObject() ? new KyTextureModifier : nullptr;
    if (!modifier)
        return;
    for (const auto& [name, field] : textureModifierNumbers) {
        const QScriptValue number = value.property(name);
        // 1e39 is a finite number but above the largest float, about 3.4e38, so the field keeps
        // its initial value. NaN fails the comparison too.
        if (number.isNumber() && std::abs(number.toNumber()) <= std::numeric_limits<float>::max())
            modifier->*field = float(number.toNumber());
    }
    // A missing field is undefined and gives false.
    modifier->inverted = value.property("inverted").toBool();
}

// The fold registers the types one by one, and the signature expected for each T picks the
// overloads. A type that lacks one of the two does not compile.
template <class... T>
void registerValues(QScriptEngine* engine)
{
    (qScriptRegisterMetaType<T>(engine, toScript, fromScript), ...);
}

} // namespace

void kyRegisterScriptValues(QScriptEngine* engine)
{
    // Qt finds a slot's parameter types by the names in its signature, so these two names must be
    // known to the meta type system.
    qRegisterMetaType<KyError>("KyError");
    qRegisterMetaType<KyTime>("KyTime");
    registerValues<KyVec3, KyInt2, KyTimeRange, QColor, KyGuid, KyTextureModifier*>(engine);
    registerValues<QStyle::State>(engine);
    // Index lists use Qt's own sequence conversion and so skip the checks of fromArray().
    qScriptRegisterSequenceMetaType<QVector<int>>(engine);
}
