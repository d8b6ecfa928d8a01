/*
 * Turns the settings of one surface into a `KyDynamicsSurfaceParams`, converting units and
 * clamping some values on the way. `readSurfaceParams` is the entry: it starts from a default
 * record, reads strength and density itself, then hands the record to one helper per group of
 * settings, each of which fills its own fields. The order matters in two places: the flags are put
 * together last, from the collision switches already stored, and the tip stiffness of hair may
 * copy the stiffness read just before it. Nothing is kept between calls.
 */
#include "simobjects/KyDynamicsSurfaceParams.h"

#include "model/KyMobrixModifier.h"
#include "opencl/SolverConstants.h"
#include "simobjects/ProviderReader.h"

#include <algorithm>
#include <cmath>

namespace KyMobrixSimulation {

namespace {

using Provider = KyMobrixSettingsProvider;

/// What a stiffness setting of 1 is to the explicit spring iteration, which would diverge on much more.
constexpr float springStiffnessScale = 0.28f;
constexpr float lowestDensity = 0.5f; ///< grams per square metre
// A square metre has 10000 square centimetres, so a density per square metre is multiplied by
// 0.0001 to get it per square centimetre.
constexpr float squareMetresPerSquareCentimetre = 0.0001f;
constexpr float surfaceSmoothingScale = 0.5f;

/// Unlike `std::clamp`, this turns NaN into the lower bound.
float bounded(float value, float lowest, float highest)
{
    // Both comparisons are false for NaN, so it falls through to `lowest`.
    if (value > highest)
        return highest;
    return value > lowest ? value : lowest;
}

// Only stretch, shear and bend take the scale; buckling, the ratios and the dampings go through as
// read. With a scale of 0.28 a stretch setting of 0.5 becomes 0.14, with a scale of 1 it stays
// 0.5.
void readSprings(const ProviderReader& surface, float stiffnessScale, KyDynamicsSurfaceParams& params)
{
    params.stretch = surface.readProviderFloat(&Provider::getStretchStiffnessControl) * stiffnessScale;
    params.shear = surface.readProviderFloat(&Provider::getShearStiffnessControl) * stiffnessScale;
    params.bend = surface.readProviderFloat(&Provider::getBendStiffnessControl) * stiffnessScale;
    params.bucklingStiffness = surface.readProviderFloat(&Provider::getBucklingStiffnessControl);
    params.bucklingRatio = surface.readProviderFloat(&Provider::getBucklingRatioControl);
    params.contractionExpansionRatio = surface.readProviderFloat(&Provider::getContractionExpansionRatioControl);
    params.damping = surface.readProviderFloat(&Provider::getDampingControl);
    params.stretchDamping = surface.readProviderFloat(&Provider::getStretchDampingControl);
    params.shearDamping = surface.readProviderFloat(&Provider::getShearDampingControl);
    params.bendDamping = surface.readProviderFloat(&Provider::getBendDampingControl);
}

void readVolume(const ProviderReader& surface, KyDynamicsSurfaceParams& params)
{
    params.simulationType = surface.readProviderInt(&Provider::getSimulationTypeControl);
    params.compressionResistance = surface.readProviderFloat(&Provider::getCompressionResistanceControl);
    params.sphereColliderScale = surface.readProviderFloat(&Provider::getSphereColliderScaleControl);
}

void readSmoothing(const ProviderReader& surface, KyDynamicsSurfaceParams& params)
{
    params.velocitySmoothing = surface.readProviderFloat(&Provider::getVelocitySmoothingControl);
    // Halved, unlike the velocity smoothing: a setting of 0.8 is stored as 0.4.
    params.surfaceSmoothing = surface.readProviderFloat(&Provider::getSurfaceSmoothingControl) * surfaceSmoothingScale;
    params.velocitySmoothingIterations = surface.readProviderInt(&Provider::getVelocitySmoothingIterationsControl);
    params.surfaceSmoothingIterations = surface.readProviderInt(&Provider::getSurfaceSmoothingIterationsControl);
}

void readCollision(const ProviderReader& surface, KyDynamicsSurfaceParams& params)
{
    params.collide = surface.readProviderBool(&Provider::getCollideControl);
    params.selfCollide = surface.readProviderBool(&Provider::getSelfCollideControl);
    params.collisionLayer = surface.readProviderInt(&Provider::getCollisionLayerControl);
    params.collisionOffset = surface.readProviderFloat(&Provider::getCollisionOffsetControl);
    params.friction = surface.readProviderFloat(&Provider::getFrictionControl);
    // The one collision value with a clamp: 1.5 becomes 1, and -0.2 becomes 0.
    params.collisionResponseDamping =
        bounded(surface.readProviderFloat(&Provider::getCollisionResponseDampingControl), 0, 1);
}

/// Without a bias the stiffness is the same from root to tip.
void readLocalHairShape(const ProviderReader& surface, KyDynamicsSurfaceParams& params)
{
    constexpr float smallestBias = 1e-5f;
    constexpr float neutralGain = 0.5f, lowestGain = 1e-5f, highestGain = 0.99999f;

    params.localShapeConstraintIterations =
        surface.readProviderInt(&Provider::getLocalShapeConstraintIterationsControl);
    params.localShapeConstraintStiffness =
        surface.readProviderFloat(&Provider::getLocalShapeConstraintStiffnessControl);
    // Only the upper end is limited here: 1.7 becomes 1, while a negative bias is stored as it is
    // and takes the branch below.
    params.localShapeConstraintStiffnessBias =
        std::min(surface.readProviderFloat(&Provider::getLocalShapeConstraintStiffnessBiasControl), 1.0f);
    // The tip and gain controls are not even read in this case, so they have no effect until the
    // bias reaches 0.00001. The tip copies the stiffness, which therefore has to be read first.
    if (params.localShapeConstraintStiffnessBias < smallestBias) {
        params.localShapeConstraintTipStiffness = params.localShapeConstraintStiffness;
        params.localShapeConstraintStiffnessGain = neutralGain;
        return;
    }
    params.localShapeConstraintTipStiffness =
        surface.readProviderFloat(&Provider::getLocalShapeConstraintTipStiffnessControl);
    // Keeps the gain off both ends of its range: 0 becomes 0.00001 and 1 becomes 0.99999.
    params.localShapeConstraintStiffnessGain = bounded(
        surface.readProviderFloat(&Provider::getLocalShapeConstraintStiffnessGainControl), lowestGain, highestGain);
}

void readHair(const ProviderReader& surface, KyDynamicsSurfaceParams& params)
{
    readLocalHairShape(surface, params);
    params.globalShapeConstraintStiffness =
        surface.readProviderFloat(&Provider::getGlobalShapeConstraintStiffnessControl);
    params.globalShapeRange = surface.readProviderFloat(&Provider::getGlobalShapeRangeControl);
    params.velocityShockPropagation = surface.readProviderFloat(&Provider::getVelocityShockPropagationControl);
    params.velocityShockPropagationThreshold =
        surface.readProviderFloat(&Provider::getVelocityShockPropagationThresholdControl);
    // A rate of 0 or less counts as 1.
    params.hairSampleRate = std::max(surface.readProviderInt(&Provider::getHairSampleRateControl), 1);
    params.hairConstraintIterations = surface.readProviderInt(&Provider::getHairConstraintIterationsControl);
    params.lengthConstraintsIterations = surface.readProviderInt(&Provider::getLengthConstraintsIterationsControl);
    params.hairTipSeparation = surface.readProviderFloat(&Provider::getPreSimHairTipSeparationControl);
}

} // namespace

KyDynamicsSurfaceParams readSurfaceParams(const ProviderReader& surface, const SurfaceUse& use)
{
    KyDynamicsSurfaceParams params;
    // In the other cases the control is not read and the strength keeps its default of 0, whatever
    // the user has set.
    if (use.readStrength && use.objType != KyMobrixModifier::StaticSurface)
        params.dynamicsStrength = bounded(surface.readProviderFloat(&Provider::getDynamicsStrengthControl), 0, 1);
    // The sign is dropped and the lower limit applied while the value is still per square metre. A
    // setting of -150 gives 150 * 0.0001 = 0.015, and a setting of 0 gives 0.5 * 0.0001 = 0.00005,
    // so a massless surface cannot come from a zero setting.
    params.density = std::max(std::fabs(surface.readProviderFloat(&Provider::getDensityControl)), lowestDensity) *
                     squareMetresPerSquareCentimetre;

    readSprings(surface, use.stiffnessScaling ? springStiffnessScale : 1.0f, params);
    readVolume(surface, params);
    readSmoothing(surface, params);
    readCollision(surface, params);
    readHair(surface, params);
    // Needs `collide` and `selfCollide`, so it has to stay after `readCollision`.
    params.flags = surfaceFlags(params.collide, params.selfCollide, use.windMoves);
    return params;
}

// The three switches are independent: self-collision sets its bit even when `collide` is off. With
// none of them set the word is 0.
int surfaceFlags(bool collide, bool selfCollide, bool windMoves)
{
    return (collide ? VF_CAN_COLLIDE : 0) | (selfCollide ? VF_CAN_SELF_COLLIDE : 0) | (windMoves ? VF_WIND_MOVES : 0);
}

} // namespace KyMobrixSimulation
