#pragma once

/// Names and numbers by which the plug-in marks, and finds again, what it puts into a scene.
/// Scene files hold them, so they must not change. None of the texts is translated.
namespace KyMobrixConstants {

/// The name of the simulation in texts for the user; it fills their "%1".
inline constexpr char featureName[] = "Mobrix";

/// Followed by the node's name: the morph that holds a node's simulation base shape.
inline constexpr char baseShapeMorphPrefix[] = "SimulationBase_";
/// Followed by another morph's name: what that morph does to the simulation base shape.
inline constexpr char shapeMorphPrefix[] = "SimulationShape_";
inline constexpr char baseShapePresentationType[] = "Modifier/Simulation/Base";
inline constexpr char shapePresentationType[] = "Modifier/Simulation/Shape";

/// The texture-modifier controls (scale, offset, invert, tiling) that mapped settings offer.
inline constexpr int textureModifierFlags = 23;

/// Modifier-stack sections, in the order of evaluation.
inline constexpr int preSimHairSection = 1399900000;
inline constexpr int simulationSection = 1400000000;
inline constexpr int preRenderHairSection = 1899900000;

} // namespace KyMobrixConstants
