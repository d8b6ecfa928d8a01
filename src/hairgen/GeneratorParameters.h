#pragma once

#include "hairgen/KyMobrixHairGenerationSettings.h"

#include <string>

class HBParameters;

namespace hairgen {

/// Keeps a hair builder's parameter set in line with a settings record: its plain values, and the images of its three
/// density maps. The other maps reach the builder as values sampled at the roots.
class GeneratorParameters
{
public:
    /// The set must outlive this, and have its mesh and texel map by the first `prepare`.
    explicit GeneratorParameters(HBParameters& parameters) : m_parameters(parameters) {}

    /// Returns, for each clump level, whether its centres have changed.
    std::array<bool, 2> prepare(const KyMobrixHairGenerationSettings& record);

private:
    void copyValues(const KyMobrixHairGenerationSettings& record);
    bool prepareClumpLevel(int level, const ClumpingValues& values);
    bool loadGenerationMapImages(std::string& mapName, KyTexture* texture, GuardedPointer<KyTexture>& loaded);
    void releaseMapImages();

    HBParameters& m_parameters;
    GuardedPointer<KyTexture> m_densityTexture;
    std::array<GuardedPointer<KyTexture>, 2> m_clumpDensityTextures;
};

} // namespace hairgen
