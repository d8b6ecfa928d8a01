// The accessor slots of KyMobrixSettingsProvider, one family for each row of SurfaceSettingList.h.

#include "model/KyMobrixSettingsProvider.h"
#include "model/PropertySlots.h"

namespace {

// The set that each prefix of a stem stands for.
constexpr HairSettingSet setOfPreSim = HairSettingSet::PreSim;
constexpr HairSettingSet setOfPreRender = HairSettingSet::PreRender;
// The amount settings of the render set have a longer prefix but belong to the same set, so
// getAdditionalPreRenderHairsDensity reads from HairSettingSet::PreRender.
constexpr HairSettingSet setOfAdditionalPreRender = HairSettingSet::PreRender;

using Provider = KyMobrixSettingsProvider;

} // namespace

// clang-format off
#define KY_VALUE_SLOTS(Stem, Value, Kind, control) KY_PROPERTY_SLOTS(Provider, Stem, Value, Kind, control)

// The map is reached through the control itself, without the cast to the property kind that the
// value slots use.
#define KY_MAP_SLOTS(Stem, Value, Kind, control)                                                                       \
    KY_VALUE_SLOTS(Stem, Value, Kind, control)                                                                         \
    KyTexture* Provider::get##Stem##Map() const { return (control)->getMapValue(); }                                     \
    void Provider::set##Stem##Map(KyTexture* map) { (control)->setMap(map); }

#define KY_TEXTURE_SLOTS(Stem, Value, Kind, control)                                                                   \
    KY_MAP_SLOTS(Stem, Value, Kind, control)                                                                           \
    KyTextureModifier* Provider::get##Stem##TextureModifer() const { return (control)->getTextureModifier(); }           \
    void Provider::set##Stem##TextureModifer(KyTextureModifier* modifier) { (control)->setTextureModifier(modifier); }   \
    int Provider::get##Stem##TextureModiferFlags() const { return (control)->getTextureModifierFlags(); }

#define KY_BASE_SLOTS(Stem, Value, Kind) KY_VALUE_SLOTS(Stem, Value, Kind, getControl(BaseSetting::Stem))
// The Slots column picks the macro by name: the TEXTURE row of Clumpiness1 in PreSim expands
// KY_TEXTURE_SLOTS with the stem PreSimClumpiness1, and its prefix selects setOfPreSim. A new
// prefix needs a constant of that form above.
#define KY_HAIR_SLOTS(Set, Name, Value, Kind, Slots) \
    KY_##Slots##_SLOTS(Set##Name, Value, Kind, getControl(setOf##Set, HairSetting::Name))

KY_BASE_SETTINGS(KY_BASE_SLOTS)
KY_HAIR_SETTINGS(KY_HAIR_SLOTS, PreSim, PreSim)
KY_HAIR_SETTINGS(KY_HAIR_SLOTS, PreRender, AdditionalPreRender)

QStringList KyMobrixSettingsProvider::getSurfaceGrowthGroupsList() const
// clang-format on
{
    const QString groups = getSurfaceGrowthGroups();
    // Splitting an empty text would give a list with one empty name, hence the check. Blanks after
    // a comma stay in the names, since only the ends of the whole text are trimmed.
    return groups.isEmpty() ? QStringList() : groups.split(',');
}

// A name must not contain a comma, or it comes back as two.
void KyMobrixSettingsProvider::setSurfaceGrowthGroupsList(const QStringList& groups)
{
    setSurfaceGrowthGroups(groups.join(','));
}
