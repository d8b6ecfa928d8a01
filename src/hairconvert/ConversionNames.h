#pragma once

#include "model/SceneConstants.h"

/// The names that both conversions, Filamor to Mobrix hair and back, show or store. None of them is translated.
namespace KyMobrixConversion {

using KyMobrixConstants::featureName;
inline constexpr char filamorHair[] = "Filamor Hair";
inline constexpr char mobrixHair[] = "Mobrix Hair";
/// The object name of both options dialogs.
inline constexpr char dialogName[] = "MobrixConvertFilamorHairOptionsDlg";
/// Below a mapped content folder: where the control map images of converted hair go, by vendor and product.
inline constexpr char texturesFolder[] = "Runtime/Textures";

} // namespace KyMobrixConversion
