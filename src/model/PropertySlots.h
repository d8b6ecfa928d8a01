#pragma once

// Bodies for the slots through which an element hands out a property and its value. For source files only.

#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyStringProperty.h"

#include <algorithm>
#include <type_traits>

/// A property's value as the type of its slots. Text is trimmed, and a byte is bounded.
template <class Value, class Property>
Value readProperty(const Property* property)
{
    if constexpr (std::is_same_v<Value, bool>)
        return property->getBoolValue();
    else if constexpr (std::is_same_v<Value, KyInt2>)
        return property->getInt2Value();
    else if constexpr (std::is_same_v<Value, QString>)
        return property->getValue().trimmed();
    else if constexpr (std::is_same_v<Value, quint8>)
        return quint8(std::clamp(property->getValue(), 0, 255));
    else
        return Value(property->getValue());
}

template <class Value, class Property>
void writeProperty(Property* property, const Value& value)
{
    if constexpr (std::is_same_v<Value, bool>)
        property->setBoolValue(value);
    else if constexpr (std::is_same_v<Value, KyInt2>)
        property->setInt2Value(value);
    else
        property->setValue(value);
}

/// `owner` is the element whose slot sets the value: what a script hands it is checked against the property.
template <class Value, class Property>
void writeProperty(const QScriptable& owner, Property* property, const Value& value)
{
    if constexpr (std::is_same_v<Value, KyInt2> || std::is_same_v<Value, QString>) {
        writeProperty(property, value);
    } else {
        double given = 0;
        QMetaEnum values;
        if constexpr (std::is_enum_v<Value>) {
            given = static_cast<std::underlying_type_t<Value>>(value);
            if constexpr (QtPrivate::IsQEnumHelper<Value>::Value)
                values = QMetaEnum::fromType<Value>();
        } else {
            given = static_cast<double>(value);
        }
        if (const std::optional<double> taken = property->takeScriptValue(owner, given, values))
            property->setDoubleValue(*taken);
    }
}

// clang-format off

/// `get<Stem>Control`, which returns `control` as a `Ky<Kind>Property`.
#define KY_CONTROL_SLOT(Class, Stem, Kind, control) \
    Ky##Kind##Property* Class::get##Stem##Control() const { return static_cast<Ky##Kind##Property*>(control); }

/// `get<Stem>` and `set<Stem>`, on the property that `get<ControlStem>Control` returns.
#define KY_GETTER_SLOT(Class, Stem, Value, ControlStem) \
    auto Class::get##Stem() const -> Value { return readProperty<Value>(get##ControlStem##Control()); }
#define KY_SETTER_SLOT(Class, Stem, Value, ControlStem) \
    void Class::set##Stem(Value value) { writeProperty(*this, get##ControlStem##Control(), value); }

/// All three, with a stem of its own for the control.
#define KY_PROPERTY_SLOTS_AS(Class, Stem, ControlStem, Value, Kind, control) \
    KY_CONTROL_SLOT(Class, ControlStem, Kind, control)                       \
    KY_GETTER_SLOT(Class, Stem, Value, ControlStem)                          \
    KY_SETTER_SLOT(Class, Stem, Value, ControlStem)

#define KY_PROPERTY_SLOTS(Class, Stem, Value, Kind, control) KY_PROPERTY_SLOTS_AS(Class, Stem, Stem, Value, Kind, control)

// clang-format on
