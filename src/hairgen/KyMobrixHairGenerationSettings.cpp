/*
 * Turns the settings providers of a hair mesh's material groups into plain records, and tells
 * whether two records ask for the same hairs. readGenerationSettings makes one record for each
 * group, and readProvider fills it through a SettingSet, which picks the Pre Sim or the Pre Render
 * controls and clamps what it reads. Style values are read for both generation modes, while the
 * other values depend on the mode. The equality operator then compares just what decides the hairs
 * and their points, so a change of style alone leaves two records equal.
 */
#include "hairgen/KyMobrixHairGenerationSettings.h"

#include "kycore/properties/KyNumericProperty.h"
#include "kycore/scene/KyShape.h"
#include "model/KyMobrixSettingsProvider.h"

#include <algorithm>
#include <tuple>

using Settings = KyMobrixHairGenerationSettings;

namespace hairgen {

namespace {

using Provider = KyMobrixSettingsProvider;
using Hair = HairSetting;

constexpr int leastPointsPerHair = 4;
constexpr float shortestStyleSegment = 0.01f;
// With highestBias, keeps a bias strictly between 0 and 1, so that 1 less the bias stays strictly
// between them too.
constexpr float lowestBias = 0.00001f;
constexpr float highestBias = 0.99999f;

/// In the order of MappedValue.
constexpr std::array<Hair, mappedValueCount> mappedSettings = {Hair::GeneratedHairScale,
                                                               Hair::InterpolationAutoPartingAngle,
                                                               Hair::InterpolationSingleGuideStrength,
                                                               Hair::Clumpiness1,
                                                               Hair::Clumping1Bias,
                                                               Hair::Clumpiness2,
                                                               Hair::Clumping2Bias,
                                                               Hair::ReduceLengthAmount,
                                                               Hair::RandomPitchAngle,
                                                               Hair::RandomRollAngle,
                                                               Hair::RandomYawAngle,
                                                               Hair::RandomLengthAmount,
                                                               Hair::Scraggliness1,
                                                               Hair::Scraggle1Frequency,
                                                               Hair::Scraggliness2,
                                                               Hair::Scraggle2Frequency,
                                                               Hair::FrizzBaseAmount,
                                                               Hair::FrizzTipAmount};

/// One of a provider's two sets of hair settings.
class SettingSet
{
public:
    SettingSet(const Provider& provider, HairSettingSet set) : m_provider(provider), m_set(set) {}

    // Not clamped, so settings read this way, such as the frizz amounts and the tip separation,
    // may be negative.
    float real(Hair setting) const { return float(control(setting).getDoubleValue()); }
    float amount(Hair setting) const { return std::max(real(setting), 0.0f); }
    // The sign is dropped before the clamp: -0.3 gives 0.3, 0 gives 0.00001 and 4 gives 0.99999.
    float bias(Hair setting) const { return std::clamp(std::abs(real(setting)), lowestBias, highestBias); }
    // The cast cuts towards zero, so 7.9 gives 7 and -7.9 gives -7.
    int integer(Hair setting) const { return int(control(setting).getDoubleValue()); }
    int count(Hair setting) const { return std::max(integer(setting), 0); }
    KyTexture* texture(Hair setting) const { return control(setting).getMapValue(); }

    // The modifier is read whether or not there is a texture. A control without one gives an empty
    // optional, which textureModifiersEqual tells apart from a modifier with any values.
    ValueMap map(Hair setting) const
    {
        const KyTextureModifier* modifier = control(setting).getTextureModifier();
        return {texture(setting), modifier ? std::optional(*modifier) : std::nullopt};
    }

    ClumpingValues clumping(Hair density, Hair clumpiness, Hair clumpBias, Hair seed) const
    {
        // Clumps need curves to gather around, so a density up to the tolerance turns the pull off
        // whatever the clumpiness. Otherwise the pull lies between 0 and 1: a clumpiness of 1.5
        // gives 1.
        const float pull = amount(density) > settingTolerance ? std::min(amount(clumpiness), 1.0f) : 0;
        return {pull, bias(clumpBias), amount(density), texture(density), integer(seed)};
    }

    ScraggleValues scraggle(Hair mode, Hair scraggliness, Hair frequency, Hair ratio, Hair mult, Hair depth) const
    {
        return {integer(mode), amount(scraggliness), real(frequency), real(ratio), real(mult), real(depth)};
    }

private:
    // The control is dereferenced unchecked, so a setting may be read only from a set in which the
    // provider has a control for it.
    const KyNumericProperty& control(Hair setting) const { return *m_provider.getControl(m_set, setting); }

    // Held by reference: the provider must outlive the set, which readProvider keeps on its stack
    // for the length of one read.
    const Provider& m_provider;
    HairSettingSet m_set;
};

void readStyleValues(const SettingSet& set, HairStyleValues& values)
{
    values.tipSeparation = set.real(Hair::HairTipSeparation);
    values.bias = 1 - set.bias(Hair::HairBias);
    values.gain = 1 - set.bias(Hair::HairGain);
    values.distributionRadius = set.amount(Hair::HairDistributionRadius);

    const float scale = set.amount(Hair::GeneratedHairScale);
    // The minimum counts only with a scale map. Without one it is 0, which can never exceed the
    // scale, so the swap below leaves the scale alone.
    const float minimum = set.texture(Hair::GeneratedHairScale) ? set.amount(Hair::MinimumGeneratedHairScale) : 0;
    // Puts the two in order, since the user may set the minimum above the scale: a scale of 0.5
    // with a minimum of 0.8 is stored as a minimum of 0.5 and a scale of 0.8.
    std::tie(values.minimumGeneratedHairScale, values.generatedHairScale) = std::minmax(minimum, scale);

    const float parting = set.amount(Hair::InterpolationAutoPartingAngle) * float(KY_RADIANS_PER_DEGREE);
    // Converting 180 degrees in floats may miss pi by a rounding error. Snapping makes the result
    // exactly the float pi that a record has by default.
    values.autoPartingAngle = nearlyEqual(parting, float(KY_PI)) ? float(KY_PI) : parting;
    const float strength = set.real(Hair::InterpolationSingleGuideStrength);
    // The strength is folded into base and tip and not stored by itself: a base of 0.5 at strength
    // 0.4 gives 0.2. Its map is still kept under SingleGuideStrength.
    values.singleGuideBase = set.real(Hair::InterpolationSingleGuideBase) * strength;
    values.singleGuideTip = set.real(Hair::InterpolationSingleGuideTip) * strength;
    values.singleGuideBias = set.bias(Hair::InterpolationSingleGuideBias);

    values.clumping = {
        set.clumping(Hair::Clumping1CurvesDensity, Hair::Clumpiness1, Hair::Clumping1Bias, Hair::Clumping1Seed),
        set.clumping(Hair::Clumping2CurvesDensity, Hair::Clumpiness2, Hair::Clumping2Bias, Hair::Clumping2Seed)};
    values.scraggle = {set.scraggle(Hair::Scraggle1Mode, Hair::Scraggliness1, Hair::Scraggle1Frequency,
                                    Hair::Scraggle1FreqRatio, Hair::Scraggle1FreqMult, Hair::Scraggle1FreqDepth),
                       set.scraggle(Hair::Scraggle2Mode, Hair::Scraggliness2, Hair::Scraggle2Frequency,
                                    Hair::Scraggle2FreqRatio, Hair::Scraggle2FreqMult, Hair::Scraggle2FreqDepth)};

    values.randomPitchAngle = set.amount(Hair::RandomPitchAngle);
    values.randomRollAngle = set.amount(Hair::RandomRollAngle);
    values.randomYawAngle = set.amount(Hair::RandomYawAngle);
    values.randomAngleSeed = set.integer(Hair::RandomAngleSeed);
    values.frizzBaseAmount = set.real(Hair::FrizzBaseAmount);
    values.frizzTipAmount = set.real(Hair::FrizzTipAmount);
    values.frizzSeed = set.integer(Hair::FrizzSeed);
    // Fills the maps by position, and HairStyleValues::map looks them up by enumerator. A new
    // MappedValue therefore needs its setting at the same place in mappedSettings.
    std::transform(mappedSettings.begin(), mappedSettings.end(), values.maps.begin(),
                   [&](Hair setting) { return set.map(setting); });
}

// Needs growthMesh and preRender to be set in the record already, as both decide what is grown.
void readTargetSurfaces(const Provider& provider, const SettingSet& set, Settings& record)
{
    record.generationMode = Settings::TargetSurfaces;
    record.hairsDensity = set.amount(Hair::HairsDensity);
    if (record.preRender) {
        const float preSimDensity = std::max(provider.getPreSimHairsDensity(), 0.0f);
        // The render density comes on top of the simulated one: 50 simulated and 30 more give 80.
        // With no render density of its own the group gets 0, not the 50.
        record.hairsDensity = record.hairsDensity > settingTolerance ? preSimDensity + record.hairsDensity : 0;
    }
    record.hairsDensityMap = set.texture(Hair::HairsDensity);
    const bool hasMap = record.hairsDensityMap.get();
    const bool growsByDensity = hasMap && record.hairsDensity > settingTolerance;
    // Without a usable density and map, the surface vertices are the only places left for hairs,
    // so they are used whatever the provider says. When the density does place hairs, only a Pre
    // Sim generator can add those at the vertices, and only if the provider asks for it.
    record.hairsAtStyleCurves = !growsByDensity || (!record.preRender && provider.getPreSimHairsAtStyleCurves());
    record.passThrough = !record.growthMesh.get() || (record.preRender && !hasMap);

    record.surfaceGrowthGroups = provider.getSurfaceGrowthGroupsList();
    record.vertexStyleCurveTolerance = std::max(provider.getVertexStyleCurveTolerance(), 0.0f);
    record.interpolationMode = set.integer(Hair::InterpolationMode) == Provider::LatticeSmooth ? 2 : 1;
    // This length has a floor above zero, unlike interpolationSegmentLength below, which may be 0.
    record.generatedStyleCurveSegmentLength =
        std::max(set.real(Hair::GeneratedStyleCurveSegmentLength), shortestStyleSegment);
    record.interpolationSegmentLength = set.amount(Hair::InterpolationSegmentLength);
    record.reduceLengthAmount = set.amount(Hair::ReduceLengthAmount);
    record.randomLengthAmount = set.amount(Hair::RandomLengthAmount);
    record.randomLengthSeed = set.integer(Hair::RandomLengthSeed);
}

void readProvider(const Provider& provider, bool preRender, Settings& record)
{
    const SettingSet set(provider, preRender ? HairSettingSet::PreRender : HairSettingSet::PreSim);
    record.preRender = preRender;
    record.hairGrowthGroupId = provider.getHairGrowthGroupID();
    record.useTargetSurfaceUVs = provider.getUseTargetSurfaceUVs();
    record.hairSeed = set.integer(Hair::HairSeed);
    // The floor applies to the simulated count before the render points are added: 3 simulated and
    // 5 more give 4 + 5 = 9. The sum is made in the 64-bit member, so two large counts cannot
    // overflow an int.
    record.pointsPerHair = std::max(provider.getPreSimPointsPerHair(), leastPointsPerHair);
    if (preRender)
        record.pointsPerHair += set.count(Hair::PointsPerHair);
    readStyleValues(set, record);

    // Any mode other than TargetSurfaces is treated as root radius, which is the record's default.
    // The fields of the mode that was not chosen keep their defaults.
    if (provider.getHairGenerationMode() == Provider::TargetSurfaces) {
        readTargetSurfaces(provider, set, record);
    } else {
        record.hairsPerGuide = set.count(Hair::HairsPerGuide);
        record.preSimHairsPerGuide = preRender ? std::max(provider.getPreSimHairsPerGuide(), 0) : 0;
    }
}

// Null both when the shape has no provider under the group's name and when the one it has is of
// another type. Callers must check.
const Provider* findProvider(const KyShape& shape, const KyFaceGroup& group)
{
    return qobject_cast<const Provider*>(shape.findSimulationSettingsProvider(group.getName()));
}

bool sameTargetSurfacesHair(const Settings& a, const Settings& b)
{
    const auto exact = [](const Settings& s) {
        return std::tie(s.growthMesh, s.hairsAtStyleCurves, s.preRender, s.interpolationMode, s.hairsDensityMap,
                        s.randomLengthSeed, s.surfaceGrowthGroups, s.map(MappedValue::RandomLength),
                        s.map(MappedValue::ReduceLength));
    };
    const auto amounts = {&Settings::generatedStyleCurveSegmentLength,
                          &Settings::vertexStyleCurveTolerance,
                          &Settings::interpolationSegmentLength,
                          &Settings::hairsDensity,
                          &Settings::randomLengthAmount,
                          &Settings::reduceLengthAmount};
    return exact(a) == exact(b) &&
           std::all_of(amounts.begin(), amounts.end(), [&](auto amount) { return nearlyEqual(a.*amount, b.*amount); });
}

} // namespace

bool textureModifiersEqual(const std::optional<KyTextureModifier>& a, const std::optional<KyTextureModifier>& b)
{
    // Past this test both are present, so the dereferences below are valid.
    if (!a || !b)
        return !a && !b;
    using Modifier = KyTextureModifier;
    const auto getters = {&Modifier::getOffset,          &Modifier::getScale,
                          &Modifier::getHorizontalTiles, &Modifier::getHorizontalTilingOffset,
                          &Modifier::getVerticalTiles,   &Modifier::getVerticalTilingOffset};
    return a->isInverted() == b->isInverted() &&
           std::all_of(getters.begin(), getters.end(), [&](auto get) { return nearlyEqual((*a.*get)(), (*b.*get)()); });
}

GenerationRecords readGenerationSettings(KyFacetMesh* growthMesh, bool preRender, const KyFacetMesh& mesh,
                                         const KyShape& shape)
{
    GenerationRecords records;
    for (int index = 0; index < mesh.getNumMaterialGroups(); ++index) {
        const KyFaceGroup& group = *mesh.getMaterialGroup(index);
        Settings record;
        record.growthMesh = growthMesh;
        // The records are split into two lists by mode, so a record's place in its list is not its
        // group's index. This keeps the way back to the group.
        record.groupIndex = index;
        record.groupName = group.getName();
        record.polylineCount = group.getPolylineMembers()->count();
        if (const Provider* provider = findProvider(shape, group))
            readProvider(*provider, preRender, record);
        (record.generationMode == Settings::RootRadius ? records.rootRadius : records.targetSurfaces).push_back(record);
    }
    return records;
}

std::vector<quint8> assignPolylineGrowthGroups(const KyShape& shape, const KyFacetMesh& mesh)
{
    // Starts at 0, which is what a polyline that belongs to no group keeps. If groups share a
    // polyline, the last one sets its ID.
    std::vector<quint8> growthGroups(mesh.getNumPolylines());
    for (int index = 0; index < mesh.getNumMaterialGroups(); ++index) {
        const KyFaceGroup& group = *mesh.getMaterialGroup(index);
        const Provider* provider = findProvider(shape, group);
        const quint8 id = provider ? provider->getHairGrowthGroupID() : 0;
        for (const int line : *group.getPolylineMembers())
            growthGroups[line] = id;
    }
    return growthGroups;
}

} // namespace hairgen

bool operator==(const Settings& a, const Settings& b)
{
    // The tuple holds references into the record, so nothing is copied. The output range is left
    // out, being a result of generation and not a setting.
    const auto common = [](const Settings& s) {
        return std::tie(s.generationMode, s.groupIndex, s.groupName, s.polylineCount, s.pointsPerHair,
                        s.useTargetSurfaceUVs, s.passThrough, s.hairSeed, s.hairGrowthGroupId);
    };
    if (common(a) != common(b))
        return false;
    // The modes are known to be equal here, so testing one record is enough. Root radius hair is
    // not compared by growth mesh or density, which only matter to the other mode.
    if (a.generationMode == Settings::RootRadius)
        return a.hairsPerGuide == b.hairsPerGuide && a.preSimHairsPerGuide == b.preSimHairsPerGuide;
    return hairgen::sameTargetSurfacesHair(a, b);
}
