/*
 * Builds a settings provider from its defaults and a settings map, by looking up each known key
 * and writing the value to the matching control.
 */
#include "simobjects/ProviderReader.h"

namespace KyMobrixSimulation {

namespace {

constexpr float colliderDensity = 10000.0f;

struct SettingKey {
    const char* key;
    BaseSetting setting;
};

// One row for each key that a settings map may use; keys that are not listed here are ignored.
constexpr SettingKey settingKeys[] = {
    {"scale", BaseSetting::ContractionExpansionRatio},
    {"density", BaseSetting::Density},
    {"stretchStiffness", BaseSetting::StretchStiffness},
    {"shearStiffness", BaseSetting::ShearStiffness},
    {"bendStiffness", BaseSetting::BendStiffness},
    {"buckleStiffness", BaseSetting::BucklingStiffness},
    {"bucklingRatio", BaseSetting::BucklingRatio},
    {"fusionStiffness", BaseSetting::Friction}, // scripts know friction by this key only
    {"damping", BaseSetting::Damping},
    {"collisionOffset", BaseSetting::CollisionOffset},
    {"surfaceType", BaseSetting::SimulationType},
    {"compressionResistance", BaseSetting::CompressionResistance},
    {"velSmoothingWeight", BaseSetting::VelocitySmoothing},
    {"velSmoothingIterations", BaseSetting::VelocitySmoothingIterations},
    {"smoothingWeight", BaseSetting::SurfaceSmoothing},
    {"smoothingIterations", BaseSetting::SurfaceSmoothingIterations},
    {"sphereColliderScale", BaseSetting::SphereColliderScale},
};

// Leaves the property as it is when the value is missing or unsuitable: an absent key gives an
// invalid QVariant, whose conversion fails just as that of the text "abc" does. A null property
// fails both casts and is skipped too.
void setIfConvertible(KyProperty* property, const QVariant& value)
{
    bool converted = false;
    if (auto* real = qobject_cast<KyFloatProperty*>(property)) {
        if (const float number = value.toFloat(&converted); converted)
            real->setValue(number);
    } else if (auto* whole = qobject_cast<KyIntProperty*>(property)) {
        if (const int number = value.toInt(&converted); converted)
            whole->setValue(number);
    }
}

} // namespace

MobrixProviderPtr makeSettingsProviderFromMap(const QVariantMap& settings, bool isSim)
{
    MobrixProviderPtr provider(new KyMobrixSettingsProvider);
    // Has to come before the loop, so that a density in the map still wins: a collider without
    // that key gets 10000, one with density 50 gets 50.
    if (!isSim)
        provider->setDensity(colliderDensity);
    for (const auto& [key, setting] : settingKeys)
        setIfConvertible(provider->getControl(setting), settings.value(QLatin1String(key)));
    return provider;
}

} // namespace KyMobrixSimulation
