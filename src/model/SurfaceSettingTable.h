#pragma once

#include "model/PropertySpec.h"
#include "model/SurfaceSettingList.h"

#include <QColor>

/// What a change of a setting sets off, beyond the provider's `settingsChanged`.
enum SettingEffect : unsigned {
    ValueShowsOthers = 1,
    MapShowsOthers = 2,
    ChangesPreSimHair = 4,
    ChangesPreRenderHair = 8,
    ChangesGrowthGroup = 16,
};

/// A later setting of the same clumping or scraggle level; both levels list theirs in the same order.
constexpr HairSetting operator+(HairSetting first, int places)
{
    return HairSetting(int(first) + places);
}

/// Each setting of a surface has an index of its own below surfaceSettingCount.
constexpr int settingIndex(BaseSetting setting)
{
    return int(setting);
}

constexpr int settingIndex(HairSettingSet set, HairSetting setting)
{
    return int(BaseSetting::Count) + int(set) * int(HairSetting::Count) + int(setting);
}

constexpr int surfaceSettingCount = settingIndex(HairSettingSet::PreRender, HairSetting::Count);

struct SurfaceSetting {
    int index;
    PropertySpec property;
    unsigned effects; ///< SettingEffect bits.
    QColor colorA;
    QColor colorB;
};

/// All settings, in the order in which the property editor shows them. Built once.
const std::vector<SurfaceSetting>& surfaceSettingTable();
