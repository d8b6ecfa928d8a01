#pragma once

class KyFacetShape;
class KyMobrixSettingsProvider;

namespace KyMobrixSimulation {

/// Whether the shape's polylines are hair: it has some, and its object generates hair before the simulation.
/// False for null.
bool hasHairGenerationModifier(const KyFacetShape* shape);

/// Gives a new provider the defaults and ranges that suit hair, if the shape is hair.
void configureSettingsProviderForShape(KyMobrixSettingsProvider* provider, const KyFacetShape* shape);

} // namespace KyMobrixSimulation
