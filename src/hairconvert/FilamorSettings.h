#pragma once

#include <QHash>
#include <QString>

#include <map>
#include <string>

class CoreHairBuilder;
class HBParameters;
class KyFloatProperty;
class KyNumericProperty;
class KyMobrixSettingsProvider;
class KyTexture;

/// For each map of a Filamor parameter set, the image file written for the current surface; empty for none.
using UsedMapTable = std::map<std::string, QString>;
/// From a map's key to the label under which the user knows it.
using TextureNameTable = std::map<std::string, std::string>;
/// From a texture to the key of the map that it was loaded as; empty when it gave none.
using TextureImportCache = QHash<KyTexture*, std::string>;

/// Opens a parameter set's maps (pixels and texel maps) for as long as it lives, and stores them again afterwards.
class HBParametersMapScope
{
public:
    explicit HBParametersMapScope(HBParameters* parameters);
    ~HBParametersMapScope() { release(); }
    HBParametersMapScope(const HBParametersMapScope&) = delete;
    HBParametersMapScope& operator=(const HBParametersMapScope&) = delete;

    /// Releases the texel maps and compresses the images. Later calls do nothing.
    void release();

private:
    HBParameters* m_parameters;
    bool m_released = false;
};

/// Filamor values into the provider of one surface: `phase` 0 fills the Pre Sim set, 1 the Pre Render set (the Pre Sim
/// hair then follows the style curves), any other value only what both share. Maps come from `usedMaps`.
void copyFilamorSettingsToProvider(const HBParameters& parameters, const QString& surface,
                                   KyMobrixSettingsProvider& provider, const UsedMapTable& usedMaps, int phase);

/// The Pre Sim or Pre Render set of a provider into the builder's parameter set, which must exist. Maps are loaded from
/// the PNG files of the properties' textures. Marks the builder's stages stale.
void copyProviderSettingsToFilamor(const KyMobrixSettingsProvider& provider, CoreHairBuilder& builder,
                                   bool usePreRender);

/// Gives the property the file written for the map, when there is one; otherwise leaves its map alone.
void applyControlMapFile(const UsedMapTable& usedMaps, KyNumericProperty* property, const std::string& mapName);

/// Loads the property's map texture, and the other PNG files of its set, as a map of the builder and sets `mapName` to
/// its key. A missing or unusable texture, or files that fit no growth mesh, leave `mapName` empty and no map behind.
void importControlMapTexture(TextureImportCache& cache, CoreHairBuilder& builder, const KyNumericProperty* property,
                             std::string& mapName);
