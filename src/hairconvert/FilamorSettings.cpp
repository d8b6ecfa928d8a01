/*
 * Carries hair settings both ways between a Filamor parameter set and the settings provider of one
 * surface. The two copy functions handle density and seed themselves, while the remaining values
 * sit in one table that both directions walk from top to bottom. Going out, a map travels as a
 * file name looked up in a table that the caller has filled. Coming in, PNG textures are loaded
 * into the builder under fresh keys, with a cache so that a texture shared by several controls is
 * loaded once. Row order matters on import, because the single-guide strength is multiplied into
 * base and tip values that earlier rows have read.
 */
#include "hairconvert/FilamorSettings.h"

#include "hairbuilder/CoreHairBuilder.h"
#include "kycore/base/KyFileIO.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyTexture.h"
#include "model/KyMobrixSettingsProvider.h"

#include <QUuid>

#include <cmath>
#include <sstream>

namespace {

// About 57.2958, so a parting angle of 1.5708 radians reaches the provider as 90 degrees.
constexpr float radiansToDegrees = float(180 / M_PI);
constexpr float degreesToRadians = float(M_PI / 180);
/// Single-guide base, tip and strength within this of their neutral values count as neutral.
constexpr float singleGuideTolerance = 1e-5f;

/// How a value crosses between the two sides.
enum class Conversion {
    Copy,
    InterpolationMode, ///< 1 lattice linear, 2 lattice smooth on the Filamor side; 0 and 1 on the provider's.
    Angle,             ///< Radians on the Filamor side, degrees on the provider's.
    FrequencyDepth,    ///< A float on the Filamor side, an int on the provider's.
    MapOnly,           ///< The single-guide strength: on the Filamor side only a map.
};

// One setting and the parameter members that hold it. A row has either a float field or an int
// field, or neither when it carries just a map; an absent member is a null member pointer, which
// the copy loops test before use.
struct Row {
    HairSetting setting;
    Conversion conversion;
    float HBParameters::*floatField;
    int HBParameters::*intField;
    std::string HBParameters::*mapField;
};

constexpr Row floatRow(HairSetting setting, float HBParameters::*field, std::string HBParameters::*map = nullptr,
                       Conversion conversion = Conversion::Copy)
{
    return {setting, conversion, field, nullptr, map};
}

constexpr Row intRow(HairSetting setting, int HBParameters::*field)
{
    return {setting, Conversion::Copy, nullptr, field, nullptr};
}

// A row without a value of its own. It serves the strength, which has no float on the Filamor
// side, and the yaw's map, whose value has a separate row so that the map can cross after the
// angle seed.
constexpr Row mapRow(HairSetting setting, std::string HBParameters::*map)
{
    return {setting, Conversion::MapOnly, nullptr, nullptr, map};
}

using H = HairSetting;
using P = HBParameters;

// Everything after the density and the seed, in the order in which it crosses. The yaw's map follows the angle seed.
const Row rows[] = {
    floatRow(H::GeneratedStyleCurveSegmentLength, &P::styleCurveSegmentLength),
    intRow(H::InterpolationMode, &P::interpolationMode),
    floatRow(H::InterpolationSegmentLength, &P::interpolationSegmentLength),
    floatRow(H::InterpolationAutoPartingAngle, &P::partingAngle, &P::partingAngleMap, Conversion::Angle),
    floatRow(H::InterpolationSingleGuideBase, &P::singleGuideBase),
    floatRow(H::InterpolationSingleGuideTip, &P::singleGuideTip),
    floatRow(H::InterpolationSingleGuideBias, &P::singleGuideBias),
    mapRow(H::InterpolationSingleGuideStrength, &P::singleGuideStrengthMap),
    floatRow(H::Clumpiness1, &P::clumpiness1, &P::clumpiness1Map),
    floatRow(H::Clumping1Bias, &P::clumping1Bias, &P::clumping1BiasMap),
    floatRow(H::Clumping1CurvesDensity, &P::clumping1CurvesDensity, &P::clumping1CurvesDensityMap),
    intRow(H::Clumping1Seed, &P::clumping1Seed),
    floatRow(H::Clumpiness2, &P::clumpiness2, &P::clumpiness2Map),
    floatRow(H::Clumping2Bias, &P::clumping2Bias, &P::clumping2BiasMap),
    floatRow(H::Clumping2CurvesDensity, &P::clumping2CurvesDensity, &P::clumping2CurvesDensityMap),
    intRow(H::Clumping2Seed, &P::clumping2Seed),
    floatRow(H::ReduceLengthAmount, &P::reduceLengthAmount, &P::reduceLengthAmountMap),
    floatRow(H::RandomPitchAngle, &P::randomPitchAngle, &P::randomPitchAngleMap),
    floatRow(H::RandomRollAngle, &P::randomRollAngle, &P::randomRollAngleMap),
    floatRow(H::RandomYawAngle, &P::randomYawAngle),
    intRow(H::RandomAngleSeed, &P::randomAngleSeed),
    mapRow(H::RandomYawAngle, &P::randomYawAngleMap),
    floatRow(H::RandomLengthAmount, &P::randomLengthAmount, &P::randomLengthAmountMap),
    intRow(H::RandomLengthSeed, &P::randomLengthSeed),
    intRow(H::Scraggle1Mode, &P::scraggle1Mode),
    floatRow(H::Scraggliness1, &P::scraggliness1, &P::scraggliness1Map),
    floatRow(H::Scraggle1Frequency, &P::scraggle1Frequency, &P::scraggle1FrequencyMap),
    floatRow(H::Scraggle1FreqRatio, &P::scraggle1FreqRatio),
    floatRow(H::Scraggle1FreqMult, &P::scraggle1FreqMult),
    floatRow(H::Scraggle1FreqDepth, &P::scraggle1FreqDepth, nullptr, Conversion::FrequencyDepth),
    intRow(H::Scraggle2Mode, &P::scraggle2Mode),
    floatRow(H::Scraggliness2, &P::scraggliness2, &P::scraggliness2Map),
    floatRow(H::Scraggle2Frequency, &P::scraggle2Frequency, &P::scraggle2FrequencyMap),
    floatRow(H::Scraggle2FreqRatio, &P::scraggle2FreqRatio),
    floatRow(H::Scraggle2FreqMult, &P::scraggle2FreqMult),
    floatRow(H::Scraggle2FreqDepth, &P::scraggle2FreqDepth, nullptr, Conversion::FrequencyDepth),
    floatRow(H::FrizzBaseAmount, &P::frizzBaseAmount, &P::frizzBaseAmountMap),
    floatRow(H::FrizzTipAmount, &P::frizzTipAmount, &P::frizzTipAmountMap),
    intRow(H::FrizzSeed, &P::frizzSeed),
};

// Reads the row's value as the provider stores it. The row must have an int or a float field, so
// the caller keeps map-only rows away: both of their member pointers are null and must not be
// dereferenced.
double toProvider(const HBParameters& parameters, const Row& row)
{
    if (row.intField) {
        const int value = parameters.*row.intField;
        // The two sides number the modes differently, so the number cannot be copied. A Filamor
        // value other than smooth is taken as linear.
        if (row.setting == H::InterpolationMode)
            return value == HB::LatticeSmooth ? KyMobrixSettingsProvider::LatticeSmooth
                                              : KyMobrixSettingsProvider::LatticeLinear;
        return value;
    }
    const float value = parameters.*row.floatField;
    switch (row.conversion) {
    case Conversion::Angle: return value * radiansToDegrees;
    // The provider's depth is an int, so the fraction is dropped towards zero: 2.7 crosses as 2.
    case Conversion::FrequencyDepth: return std::trunc(value);
    default: return value;
    }
}

// The inverse of toProvider, with the same precondition on the row. Int fields drop the fraction,
// so 3.9 is stored as 3. The frequency depth needs no case here, because the provider's whole
// number goes into the float as it is.
void fromProvider(double value, const Row& row, HBParameters& parameters)
{
    if (row.intField) {
        if (row.setting == H::InterpolationMode)
            parameters.*row.intField =
                int(value) == KyMobrixSettingsProvider::LatticeSmooth ? HB::LatticeSmooth : HB::LatticeLinear;
        else
            parameters.*row.intField = int(value);
        return;
    }
    parameters.*row.floatField = row.conversion == Conversion::Angle ? float(value) * degreesToRadians : float(value);
}

// The bound is inclusive and absolute: with a neutral value of 0, 0.000005 counts as neutral and
// 0.001 does not.
bool isNeutral(float value, float neutral)
{
    return std::abs(value - neutral) <= singleGuideTolerance;
}

// Writes the table's values and maps into one set of the provider. The provider must have a
// control for every row's setting in that set.
void copyRowsToProvider(const HBParameters& parameters, KyMobrixSettingsProvider& provider, HairSettingSet set,
                        const UsedMapTable& usedMaps)
{
    for (const Row& row : rows) {
        KyNumericProperty* control = provider.getControl(set, row.setting);
        if (row.conversion == Conversion::MapOnly) {
            // The parameter set has no strength number, so one is derived. With base 0.3 and tip 0
            // the single-guide effect is in use and the strength becomes 1, leaving base and tip
            // at full effect. With both neutral the control keeps the value it had. The yaw's map
            // row gets no value here, since its number was written by its own row.
            if (row.setting == H::InterpolationSingleGuideStrength &&
                (!isNeutral(parameters.singleGuideBase, 0) || !isNeutral(parameters.singleGuideTip, 0)))
                control->setDoubleValue(1.0);
        } else {
            control->setDoubleValue(toProvider(parameters, row));
        }
        // Done for value rows and map-only rows alike, so a map can cross without a number.
        if (row.mapField)
            applyControlMapFile(usedMaps, control, parameters.*row.mapField);
    }
}

// One image with pixels is enough. An empty list, or one of null and pixelless images, gives
// false.
bool hasImage(const HBMapImageList& images)
{
    return std::any_of(images.begin(), images.end(), [](const auto& image) { return image && image->hasPixels(); });
}

} // namespace

// The images are decompressed before the texel maps are prepared, and release() goes back in the
// opposite order. The pointer is not owned, so the parameter set has to outlive this object, whose
// destructor still uses it.
HBParametersMapScope::HBParametersMapScope(HBParameters* parameters) : m_parameters(parameters)
{
    m_parameters->decompressMaps();
    m_parameters->prepareMaps();
}

void HBParametersMapScope::release()
{
    // The flag is raised before the work, so an explicit release followed by the destructor stores
    // the maps once.
    if (std::exchange(m_released, true))
        return;
    m_parameters->releaseTexelMaps();
    m_parameters->compressMaps();
}

void applyControlMapFile(const UsedMapTable& usedMaps, KyNumericProperty* property, const std::string& mapName)
{
    if (!property || mapName.empty())
        return;
    // A name can be in the table and still have no file, since the names are entered with an empty
    // string before images are written. Such a name is treated like a missing one.
    const auto found = usedMaps.find(mapName);
    if (found != usedMaps.end() && !found->second.isEmpty())
        property->setMapFile(found->second);
}

void copyFilamorSettingsToProvider(const HBParameters& parameters, const QString& surface,
                                   KyMobrixSettingsProvider& provider, const UsedMapTable& usedMaps, int phase)
{
    // This block gives both phases the same starting point, with the two densities at zero. The
    // density maps are cleared here because applyControlMapFile leaves a property's map alone when
    // there is no file, and a map from earlier settings would otherwise remain.
    provider.setHairGenerationMode(KyMobrixSettingsProvider::TargetSurfaces);
    provider.setUseTargetSurfaceUVs(true);
    provider.setSurfaceGrowthGroups(surface);
    provider.setPreSimHairsAtStyleCurves(true);
    provider.setPreSimHairsDensity(0);
    provider.setPreSimHairsDensityMap(nullptr);
    provider.setAdditionalPreRenderHairsDensity(0);
    provider.setAdditionalPreRenderHairsDensityMap(nullptr);

    if (phase == 0) {
        provider.setPreSimHairsDensity(parameters.hairsDensity);
        // Undoes the shared default above: in this phase the Pre Sim hairs are generated from the
        // density and do not sit at the style curves.
        provider.setPreSimHairsAtStyleCurves(false);
        provider.setPreSimHairSeed(parameters.hairSeed);
        applyControlMapFile(usedMaps, provider.getPreSimHairsDensityControl(), parameters.hairsDensityMap);
        copyRowsToProvider(parameters, provider, HairSettingSet::PreSim, usedMaps);
    } else if (phase == 1) {
        // The simulated hair is the guides themselves, at the style curves' resolution.
        provider.setPreSimHairsDensity(0);
        provider.setPreSimHairsAtStyleCurves(true);
        provider.setPreSimGeneratedStyleCurveSegmentLength(parameters.styleCurveSegmentLength);
        provider.setPreSimInterpolationSegmentLength(parameters.styleCurveSegmentLength);
        // The whole density goes to the additional Pre Render hairs while the Pre Sim density
        // stays 0. Reading the Pre Render set back adds the two, so a density of 25 returns as 25
        // + 0.
        provider.setAdditionalPreRenderHairsDensity(parameters.hairsDensity);
        provider.setPreRenderHairSeed(parameters.hairSeed);
        applyControlMapFile(usedMaps, provider.getAdditionalPreRenderHairsDensityControl(), parameters.hairsDensityMap);
        copyRowsToProvider(parameters, provider, HairSettingSet::PreRender, usedMaps);
    }
}

void copyProviderSettingsToFilamor(const KyMobrixSettingsProvider& provider, CoreHairBuilder& builder,
                                   bool usePreRender)
{
    HBParameters& parameters = *builder.parameters;
    const HairSettingSet set = usePreRender ? HairSettingSet::PreRender : HairSettingSet::PreSim;
    // Lives for this one call and is keyed by texture pointer, so two controls with the same
    // texture share one map key instead of loading the files twice.
    TextureImportCache cache;
    cache.reserve(64);

    if (usePreRender) {
        // The Pre Render hairs are additional to the Pre Sim ones, so the total is their sum: 20
        // additional and 5 simulated give 25.
        parameters.hairsDensity = provider.getAdditionalPreRenderHairsDensity() + provider.getPreSimHairsDensity();
        parameters.hairSeed = provider.getPreRenderHairSeed();
        importControlMapTexture(cache, builder, provider.getAdditionalPreRenderHairsDensityControl(),
                                parameters.hairsDensityMap);
    } else {
        parameters.hairsDensity = provider.getPreSimHairsDensity();
        parameters.hairSeed = provider.getPreSimHairSeed();
        importControlMapTexture(cache, builder, provider.getPreSimHairsDensityControl(), parameters.hairsDensityMap);
    }

    for (const Row& row : rows) {
        const KyNumericProperty* control = provider.getControl(set, row.setting);
        if (row.conversion == Conversion::MapOnly) {
            if (row.setting == H::InterpolationSingleGuideStrength) {
                // Filamor has no strength number, so the provider's is folded into base and tip.
                // This relies on their rows standing earlier in the table: both were overwritten
                // in this same pass, and running the import twice does not multiply twice. Base
                // 0.4 with strength 0.5 becomes 0.2.
                const float strength = float(control->getDoubleValue());
                if (!isNeutral(strength, 1)) {
                    parameters.singleGuideBase *= strength;
                    parameters.singleGuideTip *= strength;
                }
            }
        } else {
            fromProvider(control->getDoubleValue(), row, parameters);
        }
        // A control without a texture clears the parameter's map name, so names from the old
        // parameter set do not survive the import.
        if (row.mapField)
            importControlMapTexture(cache, builder, control, parameters.*row.mapField);
    }

    // Raised last, once the values and map names are in place, so that work started by a flag
    // finds the new parameters. The import can touch any of the stages, from root placement to
    // tweaks, and does not track which values really changed.
    for (std::atomic<bool>* flag :
         {&builder.chunkPlanDirty, &builder.rootsDirty, &builder.previewCurvesDirty, &builder.curveMeshesDirty,
          &builder.styleDirty, &builder.mapsDirty, &builder.clump1Dirty, &builder.clump2Dirty, &builder.tweakDirty,
          &builder.styleUpdated, &builder.clumpUpdated, &builder.tweakUpdated})
        *flag = true;
}

// Resolves a texture to a map key in three steps: no texture, a cached result, or a load from
// disk. A failed load is cached as an empty key, so other controls with that texture get an empty
// name at once without trying the files again.
void importControlMapTexture(TextureImportCache& cache, CoreHairBuilder& builder, const KyNumericProperty* property,
                             std::string& mapName)
{
    KyTexture* texture = property ? property->getMapValue() : nullptr;
    if (!texture) {
        mapName.clear();
        return;
    }
    if (const auto cached = cache.constFind(texture); cached != cache.constEnd()) {
        mapName = *cached;
        return;
    }

    const QString file = texture->getFilename();
    QStringList files;
    QString textureName;
    if (file.endsWith(".png", Qt::CaseInsensitive)) {
        const QString folder = KyFileIO::getFilePath(file);
        // Fills both the list of files that make up the map's set and the name from which its
        // label is formed.
        CoreHairBuilder::findMapFiles(file, folder, files, textureName);
        if (!files.isEmpty()) {
            // The label is what the user sees and is made unique within the builder. The key is a
            // new UUID, and it is the key, not the label, that the parameter fields store and that
            // parameters.maps is searched by.
            const std::string label = builder.uniqueMapName(textureName).toStdString();
            const std::string key = QUuid::createUuid().toString().toStdString();
            std::ostringstream report;
            builder.loadPngMap(folder, files, label, key, 0, report);

            // A map that no mesh received an image of would read as black everywhere: no hair at all.
            HBParameters& parameters = *builder.parameters;
            const auto loaded = parameters.maps.find(key);
            if (loaded != parameters.maps.end() && hasImage(loaded->second)) {
                mapName = key;
                cache.insert(texture, key);
                return;
            }
            // A load without a usable image is undone in both tables, first the map itself and
            // then its label.
            if (loaded != parameters.maps.end())
                parameters.maps.erase(loaded);
            // The table is ordered by label but the entry is sought by key, so it is walked in
            // full. Taking the iterator that erase returns keeps the loop valid after a removal.
            for (auto entry = parameters.mapKeysByLabel.begin(); entry != parameters.mapKeysByLabel.end();) {
                entry = entry->second == key ? parameters.mapKeysByLabel.erase(entry) : std::next(entry);
            }
        }
    }
    // Reached when the file is not a PNG, when no files of the set were found, and when none of
    // the loaded images has pixels.
    mapName.clear();
    cache.insert(texture, std::string());
}
