/*
 * Turns table rows into properties of an element. A row starts in a static factory, is refined by
 * chained setters that change and return the same spec, and touches no element until create() or
 * createOrCopy() runs. Creation builds the property for its type, adds it to the owner and records
 * its attributes; duplication copies a given source instead. createProperties() does either for a
 * whole table and keeps the row order, so its result can serve as the sources of a later
 * duplicate.
 */
#include "model/PropertySpec.h"

#include "kycore/properties/KyElement.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyStringProperty.h"
#include "model/SceneConstants.h"

namespace {

constexpr bool notUserProperty = false;

// metaObject() is virtual, so the lookup uses the owner's actual class as context; a text without
// a translation comes back unchanged.
QString translate(const KyElement& owner, const char* text)
{
    return owner.metaObject()->tr(text, nullptr);
}

} // namespace

// The name doubles as the label until labelled() replaces it.
PropertySpec::PropertySpec(Type type, const QString& name, double defaultValue)
    : m_type(type), m_name(name), m_label(name.toUtf8()), m_default(defaultValue)
{}

PropertySpec PropertySpec::boolean(const QString& name, bool defaultValue)
{
    return {Type::Bool, name, double(defaultValue)};
}

PropertySpec PropertySpec::integer(const QString& name, int defaultValue)
{
    return {Type::Int, name, double(defaultValue)};
}

PropertySpec PropertySpec::integerPair(const QString& name, KyInt2 defaultValue)
{
    PropertySpec spec(Type::Int2, name, 0);
    spec.m_defaultPair = defaultValue;
    return spec;
}

PropertySpec PropertySpec::real(const QString& name, float defaultValue)
{
    return {Type::Float, name, defaultValue};
}

// Only the pointers to the items are kept, so the texts must outlive the spec, as string literals
// do.
PropertySpec PropertySpec::choice(const QString& name, std::vector<const char*> items, int defaultValue)
{
    PropertySpec spec(Type::Enum, name, defaultValue);
    spec.m_items = std::move(items);
    return spec;
}

PropertySpec PropertySpec::text(const QString& name)
{
    return {Type::String, name, 0};
}

PropertySpec& PropertySpec::in(const QString& path)
{
    m_path = path;
    return *this;
}

PropertySpec& PropertySpec::labelled(const char* label, const QStringList& arguments)
{
    m_label = label;
    m_labelArguments = arguments;
    return *this;
}

// Shares m_range with clamped(), so whichever is called last decides both the limits and the
// clamping.
PropertySpec& PropertySpec::range(float min, float max)
{
    m_range = Range{min, max, false};
    return *this;
}

PropertySpec& PropertySpec::clamped(float min, float max)
{
    m_range = Range{min, max, true};
    return *this;
}

PropertySpec& PropertySpec::sensitivity(float step)
{
    m_sensitivity = step;
    return *this;
}

PropertySpec& PropertySpec::set(bool& flag)
{
    flag = true;
    return *this;
}

// Casts the stored double default and float limits to the property's own type, so an integer row
// with clamped(0, 100) gets the int limits 0 and 100; a fractional limit would be truncated.
template <class Property, class Value>
Property* PropertySpec::constructNumber() const
{
    auto* property = new Property(m_name, m_animatable, notUserProperty, Value(m_default));
    if (m_range) {
        property->setMinMax(Value(m_range->min), Value(m_range->max));
        property->setIsClamped(m_range->isClamped);
    }
    if (m_sensitivity)
        property->setSensitivity(*m_sensitivity);
    if (m_textureControls)
        property->setTextureModifierFlags(KyMobrixConstants::textureModifierFlags);
    property->setDisplayAsPercent(m_percent);
    property->setIsMappable(m_mappable);
    property->setMustHaveMap(m_mustHaveMap);
    return property;
}

KyProperty* PropertySpec::construct(const KyElement& owner) const
{
    switch (m_type) {
    case Type::Bool: return new KyBoolProperty(m_name, m_animatable, notUserProperty, m_default != 0);
    case Type::Int: return constructNumber<KyIntProperty, int>();
    case Type::Int2: return new KyInt2Property(m_name, m_animatable, notUserProperty, m_defaultPair);
    case Type::Float: return constructNumber<KyFloatProperty, float>();
    case Type::String: return new KyStringProperty(m_name, notUserProperty);
    // Choices leave the switch because they still need their items added one by one.
    case Type::Enum: break;
    }
    auto* property = new KyEnumProperty(m_name, m_animatable, notUserProperty);
    for (size_t value = 0; value < m_items.size(); ++value)
        property->addItem(translate(owner, m_items[value]), int(value));
    property->setDefaultValue(int(m_default));
    return property;
}

KyProperty* PropertySpec::create(KyElement& owner) const
{
    QString label = translate(owner, m_label.constData());
    // Each pass fills the lowest-numbered marker left: "%1 Clumping %2 Bias" with "PS" and "2"
    // becomes "PS Clumping 2 Bias".
    for (const QString& argument : m_labelArguments)
        label = label.arg(argument);

    KyProperty* property = construct(owner);
    property->setLabel(label);
    property->setHidden(m_hidden);
    owner.addProperty(property);
    property->setPath(m_path);
    // Comes last so that the label, hidden flag and path set above count among the recorded
    // attributes.
    property->setCurrentAttributesAsDefinition();
    return property;
}

KyProperty* PropertySpec::createOrCopy(KyElement& owner, const KyProperty* source,
                                       KyElementDuplicateContext* context) const
{
    return source ? duplicateProperty(owner, *source, context) : create(owner);
}

KyProperty* duplicateProperty(KyElement& owner, const KyProperty& source, KyElementDuplicateContext* context)
{
    KyProperty* copy = KyProperty::ensurePropertyType(source.duplicate(), &source);
    if (source.isPrivate())
        owner.addPrivateProperty(copy);
    else
        owner.addProperty(copy);
    copy->setPath(source.getPath());
    if (context)
        context->insertDuplicateProperty(&source, copy);
    return copy;
}

// The sources need an entry for each row, since rows are matched by index alone; a null entry
// makes that row's property afresh.
std::vector<KyProperty*> createProperties(KyElement& owner, const std::vector<PropertySpec>& table,
                                          const std::vector<KyProperty*>* sources, KyElementDuplicateContext* context)
{
    std::vector<KyProperty*> properties;
    for (size_t row = 0; row < table.size(); ++row)
        properties.push_back(table[row].createOrCopy(owner, sources ? (*sources)[row] : nullptr, context));
    return properties;
}
