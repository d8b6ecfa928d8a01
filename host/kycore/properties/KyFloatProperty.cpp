/*
 * Narrows values to single precision and passes those from scripts through `takeScriptValue`,
 * whose empty result leaves the property unchanged.
 */
#include "kycore/properties/KyFloatProperty.h"

#include <algorithm>
#include <cfloat>

KyFloatProperty::KyFloatProperty(const QString& name, bool animatable, bool userProperty, float defaultValue)
    : KyNumericProperty(name, animatable, userProperty, defaultValue)
{}

KyProperty* KyFloatProperty::duplicate() const
{
    return fill(new KyFloatProperty(getName(), false, false));
}

void KyFloatProperty::setValue(double value)
{
    if (const std::optional<double> taken = takeScriptValue(*this, value))
        setDoubleValue(*taken);
}

void KyFloatProperty::setValue(KyTime time, double value)
{
    if (const std::optional<double> taken = takeScriptValue(*this, value))
        setDoubleValue(time, *taken);
}

double KyFloatProperty::quantize(double value) const
{
    // Clamping comes first because converting a double outside the float range is undefined: 1e39
    // becomes FLT_MAX, about 3.4e38.
    return static_cast<float>(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
}
