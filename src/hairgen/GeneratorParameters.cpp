/*
 * Brings a builder's parameter set up to date with a settings record and tells which clump levels
 * need new centres. Plain values are copied over each time, while a density image is read only
 * when its texture object has been replaced. Each map name in the set is the key of its stored
 * image, so loading writes the names, and the last step of `prepare` drops the images that no name
 * uses. Clump values are compared with the old ones in the set before they are overwritten.
 */
#include "hairgen/GeneratorParameters.h"

#include "hairbuilder/HBParameters.h"
#include "hairgen/KyMobrixMapSampler.h"

#include <sstream>

namespace hairgen {

namespace {

using Settings = KyMobrixHairGenerationSettings;
using P = HBParameters;

// Member pointers for one clump level, so that `prepareClumpLevel` can serve both numbered sets of
// fields. Level 0 stands for the fields with a 1 in their name.
struct ClumpingFields {
    float P::*clumpiness, P::*bias, P::*curvesDensity;
    std::string P::*curvesDensityMap;
    int P::*seed;
};
constexpr ClumpingFields clumpingFields[] = {
    {&P::clumpiness1, &P::clumping1Bias, &P::clumping1CurvesDensity, &P::clumping1CurvesDensityMap, &P::clumping1Seed},
    {&P::clumpiness2, &P::clumping2Bias, &P::clumping2CurvesDensity, &P::clumping2CurvesDensityMap, &P::clumping2Seed}};

/// The same for one texture object, and different for another, even of the same file.
std::string mapImageKey(const KyTexture& texture)
{
    const bool isLayered = qobject_cast<const KyLayeredTexture*>(&texture);
    std::ostringstream key;
    key << &texture << ':' << (isLayered ? texture.objectName() : texture.getFilename().toLower()).toStdString();
    return key.str();
}

/// The image as the builder reads it: grey, of its fixed size, and with the bottom row first.
std::unique_ptr<HBMapImage> toMapImage(const QImage& source)
{
    constexpr int side = HB::mapSize;
    QImage image = source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The rows are read as `QRgb` below, which needs 32 bits a pixel. A premultiplied image is
    // left as it is, so its transparent texels count as darker.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32);

    auto map = std::make_unique<HBMapImage>(side);
    std::uint8_t* out = map->pixels.data();
    for (int y = side - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The mean is cut to a whole number: pure red gives 255 / 3 = 85 in all three bytes.
        for (int x = 0; x < side; ++x, out += HBMapImage::bytesPerPixel)
            std::fill_n(out, 3, std::uint8_t((qRed(row[x]) + qGreen(row[x]) + qBlue(row[x])) / 3));
    }
    return map;
}

} // namespace

std::array<bool, 2> GeneratorParameters::prepare(const Settings& record)
{
    copyValues(record);
    loadGenerationMapImages(m_parameters.hairsDensityMap, record.hairsDensityMap.get(), m_densityTexture);
    const std::array<bool, 2> changed{prepareClumpLevel(0, record.clumping[0]),
                                      prepareClumpLevel(1, record.clumping[1])};
    // Comes last, when all three names are settled. If the hair density drops a texture that a
    // clump level takes up in the same call, its image is still there to be found.
    releaseMapImages();
    return changed;
}

void GeneratorParameters::copyValues(const Settings& record)
{
    HBParameters& p = m_parameters;
    p.groupIndex = record.groupIndex;
    p.hairsDensity = record.hairsDensity;
    p.hairSeed = record.hairSeed;
    p.interpolationMode = record.interpolationMode;
    p.styleCurveSegmentLength = record.generatedStyleCurveSegmentLength;
    p.interpolationSegmentLength = record.interpolationSegmentLength;
    p.partingAngle = record.autoPartingAngle;
    p.singleGuideBase = record.singleGuideBase;
    p.singleGuideTip = record.singleGuideTip;
    p.singleGuideBias = record.singleGuideBias;
    p.reduceLengthAmount = record.reduceLengthAmount;
    p.randomLengthAmount = record.randomLengthAmount;
    p.randomLengthSeed = record.randomLengthSeed;
    p.randomPitchAngle = record.randomPitchAngle;
    p.randomRollAngle = record.randomRollAngle;
    p.randomYawAngle = record.randomYawAngle;
    p.randomAngleSeed = record.randomAngleSeed;
    p.frizzBaseAmount = record.frizzBaseAmount;
    p.frizzTipAmount = record.frizzTipAmount;
    p.frizzSeed = record.frizzSeed;

    // The tuples hold references and are assigned by position, so this list and the two below must
    // keep the same order.
    const auto fields = [](const ScraggleValues& s) {
        return std::tie(s.mode, s.scraggliness, s.frequency, s.freqRatio, s.freqMult, s.freqDepth);
    };
    std::tie(p.scraggle1Mode, p.scraggliness1, p.scraggle1Frequency, p.scraggle1FreqRatio, p.scraggle1FreqMult,
             p.scraggle1FreqDepth) = fields(record.scraggle[0]);
    std::tie(p.scraggle2Mode, p.scraggliness2, p.scraggle2Frequency, p.scraggle2FreqRatio, p.scraggle2FreqMult,
             p.scraggle2FreqDepth) = fields(record.scraggle[1]);
}

bool GeneratorParameters::prepareClumpLevel(int level, const ClumpingValues& values)
{
    const ClumpingFields& field = clumpingFields[level];
    HBParameters& p = m_parameters;
    const bool mapChanged = loadGenerationMapImages(p.*field.curvesDensityMap, values.curvesDensityMap.get(),
                                                    m_clumpDensityTextures[level]);
    // Compared before the new values are stored. Clumpiness and bias are left out, as a change in
    // them alone does not count as a change of the centres.
    const bool changed =
        mapChanged || !nearlyEqual(p.*field.curvesDensity, values.curvesDensity) || p.*field.seed != values.seed;
    p.*field.clumpiness = values.clumpiness;
    p.*field.bias = values.bias;
    p.*field.curvesDensity = values.curvesDensity;
    p.*field.seed = values.seed;
    return changed;
}

/// Makes `mapName` name the texture's image, or nothing when there is none to read. Says whether that is a change.
bool GeneratorParameters::loadGenerationMapImages(std::string& mapName, KyTexture* texture,
                                                  GuardedPointer<KyTexture>& loaded)
{
    if (loaded == texture)
        return false;
    loaded = texture;
    mapName = texture ? mapImageKey(*texture) : std::string();
    // Another density may have loaded this texture already, and its image is then shared.
    if (!texture || m_parameters.findMap(mapName))
        return true;

    const QImage image = readTextureImage(texture);
    // An unreadable texture leaves the density without a map. As `loaded` already holds it, the
    // read is not tried again until another object comes.
    if (image.isNull()) {
        mapName.clear();
        return true;
    }
    HBMapImage& map = *m_parameters.maps[mapName].emplace_back(toMapImage(image));
    m_parameters.mapKeysByLabel[mapName] = mapName;
    map.bindMesh(*m_parameters.meshes.front());
    map.updateFaceMask(m_parameters.findTexelMap(0), *m_parameters.meshes.front());
    return true;
}

/// Deletes the images that none of the three densities names any more.
void GeneratorParameters::releaseMapImages()
{
    HBParameters& p = m_parameters;
    for (auto map = p.maps.begin(); map != p.maps.end();) {
        const std::string& key = map->first;
        if (key == p.hairsDensityMap || key == p.clumping1CurvesDensityMap || key == p.clumping2CurvesDensityMap) {
            ++map;
        } else {
            // `key` lives inside the map entry, so the label has to go before the entry does.
            p.mapKeysByLabel.erase(key);
            map = p.maps.erase(map);
        }
    }
}

} // namespace hairgen
