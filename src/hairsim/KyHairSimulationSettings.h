#pragma once

namespace KyMobrixSimulation {

/// The settings of one hair group. Damping and stiffnesses are shares from 0 to 1 that act once a pass, so their
/// effect depends on the number of sub-frames.
struct KyHairSimulationSettings {
    float vspCoeff = 0.8f;          ///< Share of the root's motion that carries the strand along rigidly.
    float vspAccelThreshold = 1.4f; ///< Root acceleration, in cm per pass squared, above which that share is 1.
    int hairConstraintIterations = 1;
    float localStiffness = 0.9f;
    float localTipStiffness = 0.9f;
    float localStiffnessBias = 0.0f;
    float localStiffnessGain = 0.0f;
    int localShapeIterations = 2;
    float stretchStiffness = 1.0f;
    float globalStiffness = 0.0f;
    float globalRange = 0.0f; ///< Share of a strand, from the root, that is pulled to its unsimulated place.
    int lengthIterations = 2;
    float damping = 0.08f;
    float gravity = 10.0f; ///< In cm/s^2.
    float tipSeparation = 0.0f;
    float reserved[5] = {0.0f, 1.0f, 0.0f, 0.0f, 0.6981317f};
};
static_assert(sizeof(KyHairSimulationSettings) == 20 * 4);

} // namespace KyMobrixSimulation
