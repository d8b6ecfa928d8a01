#pragma once

#include <array>

/// The per-vertex weight maps of a simulation modifier. X(name)
// clang-format off
#define KY_MODIFIER_WEIGHTS(X) \
    X(Influence)               \
    X(StretchStiffness)        \
    X(ShearStiffness)          \
    X(BendStiffness)           \
    X(BucklingStiffness)       \
    X(BucklingRatio)           \
    X(MassDensity)             \
    X(VelocitySmoothing)       \
    X(SurfaceSmoothing)

#define KY_WEIGHTS_ENUMERATOR(Name) Name,
enum class ModifierWeights { KY_MODIFIER_WEIGHTS(KY_WEIGHTS_ENUMERATOR) };
#undef KY_WEIGHTS_ENUMERATOR
// clang-format on

struct ModifierWeightsInfo {
    ModifierWeights which;
    const char* displayName;   ///< The map's name and label.
    const char* fileKey;       ///< Its member in scene files.
    const char* formerFileKey; ///< Still read, never written; may be null.
};

/// In the order of ModifierWeights, which is also the order in files and menus.
inline constexpr std::array<ModifierWeightsInfo, 9> modifierWeightsTable{{
    {ModifierWeights::Influence, "Influence Weights", "influence_weights", nullptr},
    {ModifierWeights::StretchStiffness, "Stretch Stiffness Weights", "stretch_stiffness_weights",
     "primary_stiffness_weights"},
    {ModifierWeights::ShearStiffness, "Shear Stiffness Weights", "shear_stiffness_weights", nullptr},
    {ModifierWeights::BendStiffness, "Bend Stiffness Weights", "bend_stiffness_weights", "secondary_stiffness_weights"},
    {ModifierWeights::BucklingStiffness, "Buckling Stiffness Weights", "buckling_stiffness_weights", nullptr},
    {ModifierWeights::BucklingRatio, "Buckling Ratio Weights", "buckling_ratio_weights", nullptr},
    {ModifierWeights::MassDensity, "Mass Density Weights", "mass_density_weights", nullptr},
    {ModifierWeights::VelocitySmoothing, "Velocity Smoothing Weights", "velocity_smoothing_weights", nullptr},
    {ModifierWeights::SurfaceSmoothing, "Surface Smoothing Weights", "smoothing_weights", nullptr},
}};
