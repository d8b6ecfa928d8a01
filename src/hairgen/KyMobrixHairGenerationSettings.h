#pragma once

#include "hairgen/GuardedPointer.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/math/KyFastMath.h"
#include "kycore/properties/KyTexture.h"

#include <array>
#include <optional>
#include <vector>

class KyShape;

namespace hairgen {

/// An amount up to this is none, and so is a change.
constexpr float settingTolerance = 1e-5f;

inline bool nearlyEqual(float a, float b)
{
    return std::abs(a - b) <= settingTolerance;
}

/// The values that a map can vary over the surface. All but the first are in the order of the hair builder's slots.
enum class MappedValue {
    GeneratedHairScale,
    AutoPartingAngle,
    SingleGuideStrength,
    Clumpiness1,
    Clumping1Bias,
    Clumpiness2,
    Clumping2Bias,
    ReduceLength,
    RandomPitchAngle,
    RandomRollAngle,
    RandomYawAngle,
    RandomLength,
    Scraggliness1,
    Scraggle1Frequency,
    Scraggliness2,
    Scraggle2Frequency,
    FrizzBaseAmount,
    FrizzTipAmount
};
constexpr int mappedValueCount = int(MappedValue::FrizzTipAmount) + 1;

/// Both absent, or alike within the tolerance.
bool textureModifiersEqual(const std::optional<KyTextureModifier>& a, const std::optional<KyTextureModifier>& b);

struct ValueMap {
    GuardedPointer<KyTexture> texture;
    std::optional<KyTextureModifier> textureModifier; ///< A copy, so that a later edit shows as a change.

    bool operator==(const ValueMap& other) const
    {
        return texture == other.texture && textureModifiersEqual(textureModifier, other.textureModifier);
    }
};

struct ClumpingValues {
    float clumpiness = 0;
    float bias = 0.5f;
    float curvesDensity = 0; ///< Clumps a square centimetre; none without a map.
    GuardedPointer<KyTexture> curvesDensityMap;
    int seed = 1986;
};

struct ScraggleValues {
    int mode = 0; ///< A KyMobrixSettingsProvider::HairScraggleMode.
    float scraggliness = 0;
    float frequency = 0;
    float freqRatio = 0;
    float freqMult = 0;
    float freqDepth = 0;
};

/// The settings that only move the points of hair that exists. Lengths are in centimetres.
struct HairStyleValues {
    float tipSeparation = 0;
    float bias = 0.5f; ///< 1 less the user's value, as is the gain.
    float gain = 0.5f;
    float distributionRadius = 0; ///< In world space.
    float generatedHairScale = 1;
    float minimumGeneratedHairScale = 0;   ///< Where the scale map is black.
    float autoPartingAngle = float(KY_PI); ///< Radians.
    float singleGuideBase = 0;             ///< Times the strength, as is the tip.
    float singleGuideTip = 0;
    float singleGuideBias = 0.5f;
    std::array<ClumpingValues, 2> clumping;
    float randomPitchAngle = 0; ///< Degrees, as are the next two.
    float randomRollAngle = 0;
    float randomYawAngle = 0;
    int randomAngleSeed = 0;
    std::array<ScraggleValues, 2> scraggle;
    float frizzBaseAmount = 0;
    float frizzTipAmount = 0;
    int frizzSeed = 0;
    std::array<ValueMap, mappedValueCount> maps;

    const ValueMap& map(MappedValue value) const { return maps[int(value)]; }
};

} // namespace hairgen

/// What one generator makes of one material group of a hair mesh, with every value clamped and in its final unit.
/// The members declared here decide which hairs and points there are; the inherited ones style them.
struct KyMobrixHairGenerationSettings : hairgen::HairStyleValues {
    enum GenerationMode { RootRadius, TargetSurfaces };

    QString groupName;
    int groupIndex = 0;
    int polylineCount = 0;
    GenerationMode generationMode = RootRadius;
    quint8 hairGrowthGroupId = 0;
    int hairSeed = 0;
    bool useTargetSurfaceUVs = true;
    bool preRender = false;

    qint64 pointsPerHair = 8;
    int hairsPerGuide = 0;
    int preSimHairsPerGuide = 0; ///< Only in a record of the render generator.

    /// A Target Surfaces group that grows nothing and hands its guides on.
    bool passThrough = false;
    /// Whether a hair grows at each vertex of the target surface, besides those that the density places.
    bool hairsAtStyleCurves = false;
    float hairsDensity = 100; ///< Hairs a square centimetre; none without a map.
    GuardedPointer<KyTexture> hairsDensityMap;
    QStringList surfaceGrowthGroups;
    GuardedPointer<KyFacetMesh> growthMesh;
    int interpolationMode = 0; ///< As the hair builder numbers it: 1 is linear, 2 smooth.
    float generatedStyleCurveSegmentLength = 1;
    float vertexStyleCurveTolerance = 0;
    float interpolationSegmentLength = 1;
    float reduceLengthAmount = 0;
    float randomLengthAmount = 0;
    int randomLengthSeed = 0;

    // Where the last generation put the group's hair.
    int firstOutputPolyline = 0;
    int outputPolylineCount = 0;

    void copyValues(const KyMobrixHairGenerationSettings& source) { HairStyleValues::operator=(source); }
};

/// Whether both give the same hairs with the same points, however differently styled.
bool operator==(const KyMobrixHairGenerationSettings& a, const KyMobrixHairGenerationSettings& b);

namespace hairgen {

/// The records of a mesh's material groups by generation mode, each list in the order of the groups.
struct GenerationRecords {
    std::vector<KyMobrixHairGenerationSettings> rootRadius;
    std::vector<KyMobrixHairGenerationSettings> targetSurfaces;

    bool operator==(const GenerationRecords& other) const
    {
        return rootRadius == other.rootRadius && targetSurfaces == other.targetSurfaces;
    }
};

/// Reads the settings providers that `shape` has for the groups of `mesh`. A group without one gets the defaults.
GenerationRecords readGenerationSettings(KyFacetMesh* growthMesh, bool preRender, const KyFacetMesh& mesh,
                                         const KyShape& shape);

/// The hair growth group ID of each polyline of `mesh`: that of its material group's provider, or 0.
std::vector<quint8> assignPolylineGrowthGroups(const KyShape& shape, const KyFacetMesh& mesh);

} // namespace hairgen
