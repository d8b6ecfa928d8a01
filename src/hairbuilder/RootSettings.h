#pragma once

#include "hairbuilder/CurvesFromGuides.h"
#include "hairbuilder/CurveTweaks.h"

class CoreHairBuilder;

namespace HB {

/// A builder's parameters as they apply to one set of roots. A map is sampled when it is asked for, and what is
/// handed out stays valid while this object lives.
class RootSettings
{
public:
    /// The two layers of scraggle, in the order in which they are applied.
    static constexpr int scraggleLayers[] = {0, 1};

    RootSettings(const CoreHairBuilder& builder, const HBRootSet& roots, const HBMapValueSlots& precomputed);

    HBMappedValue value(MapSlot slot);
    GuideFollowing guideFollowing();
    LengthCut lengthCut();
    /// Scraggles the curves if the layer is set to this mode, and returns whether it is.
    bool scraggleIfMode(int layer, HairScraggleMode mode, HBCurveSet& curves);

private:
    const CoreHairBuilder& m_builder;
    const HBParameters& m_parameters;
    const HBRootSet& m_roots;
    const HBMapValueSlots& m_precomputed;
    std::array<std::vector<float>, MapSlotCount> m_sampled;
};

} // namespace HB
