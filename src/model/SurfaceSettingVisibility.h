#pragma once

#include "model/KyMobrixModifier.h"

class KyMobrixSettingsProvider;

/// What decides, besides the settings' own values, which of them apply to a surface.
struct SurfaceSituation {
    KyMobrixModifier::SimulationObjectType type = KyMobrixModifier::StaticSurface;
    bool hasFacets = false;
    bool hasHairGenerator = false;
    bool parentIsDynamicSurface = false;
};

/// Hides the settings that have no effect in this situation, and shows the others.
void updateSettingVisibility(const KyMobrixSettingsProvider& provider, const SurfaceSituation& situation);
