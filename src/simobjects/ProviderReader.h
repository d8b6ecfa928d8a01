#pragma once

#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "model/KyMobrixSettingsProvider.h"

#include <QVariantMap>

namespace KyMobrixSimulation {

using MobrixProviderPtr = KyTSharedPointer<KyMobrixSettingsProvider>;

/// The provider that stands in for surfaces without one: the defaults, overridden by a node's settings map.
/// An object that is not simulated gets a density so high that cloth cannot push it aside.
MobrixProviderPtr makeSettingsProviderFromMap(const QVariantMap& settings, bool isSim);

/// Reads the settings of one surface, each named by its accessor. Another engine's provider is read by property name,
/// and the fallback supplies whatever that lacks.
class ProviderReader
{
public:
    template <class Property>
    using Accessor = Property* (KyMobrixSettingsProvider::*)() const;

    /// A null `provider` means that all comes from the fallback.
    ProviderReader(KySimulationSettingsProviderPtr provider, MobrixProviderPtr fallback)
        : m_provider(std::move(provider)), m_fallback(std::move(fallback))
    {}

    bool hasOwnProvider() const { return m_provider.get() != nullptr; }

    float readProviderFloat(Accessor<KyFloatProperty> accessor) const
    {
        return static_cast<float>(find<KyFloatProperty>(accessor).getValue());
    }

    bool readProviderBool(Accessor<KyBoolProperty> accessor) const
    {
        return find<KyBoolProperty>(accessor).getBoolValue();
    }

    /// For integers and enumerations.
    template <class Property>
    int readProviderInt(Accessor<Property> accessor) const
    {
        return find<KyIntProperty>(accessor).getValue();
    }

private:
    template <class Wanted, class Property>
    const Wanted& find(Accessor<Property> accessor) const
    {
        if (const auto* ours = qobject_cast<const KyMobrixSettingsProvider*>(m_provider.get()))
            return *(ours->*accessor)();
        const Wanted* standIn = (m_fallback.get()->*accessor)();
        const Wanted* namesake =
            m_provider ? qobject_cast<const Wanted*>(m_provider->findProperty(standIn->getName())) : nullptr;
        return namesake ? *namesake : *standIn;
    }

    KySimulationSettingsProviderPtr m_provider;
    MobrixProviderPtr m_fallback;
};

} // namespace KyMobrixSimulation
