/*
 * Holds the settings as two macro lists whose rows call a macro X that the user passes in, so one
 * row can yield an enumerator here and accessor slots elsewhere. The hair list also takes two
 * prefixes, so it can be expanded for each set: with PreRender and AdditionalPreRender, the
 * HairSeed row gives the stem PreRenderHairSeed and the HairsDensity row gives
 * AdditionalPreRenderHairsDensity. Row order numbers the enumerators from 0, and the table code
 * steps from one hair setting to the next by offset, so rows cannot be reordered freely.
 */
#pragma once

// The settings of a surface, listed once. KyMobrixSettingsProvider expands the lists into its accessor slots, and
// SurfaceSettingTable.cpp gives each setting its name, default and range.

// clang-format off

/// X(stem, value type, property kind)
#define KY_BASE_SETTINGS(X)                                 \
    X(VisibleInSimulation, bool, Bool)                      \
    X(Friction, float, Float)                               \
    X(CollisionLayer, int, Int)                             \
    X(Collide, bool, Bool)                                  \
    X(SelfCollide, bool, Bool)                              \
    X(CollisionOffset, float, Float)                        \
    X(CollisionResponseDamping, float, Float)               \
    X(SimulationType, SimulationType, Enum)                 \
    X(DynamicsStrength, float, Float)                       \
    X(StretchStiffness, float, Float)                       \
    X(ShearStiffness, float, Float)                         \
    X(CompressionResistance, float, Float)                  \
    X(SphereColliderScale, float, Float)                    \
    X(BendStiffness, float, Float)                          \
    X(BucklingStiffness, float, Float)                      \
    X(BucklingRatio, float, Float)                          \
    X(Density, float, Float)                                \
    X(ContractionExpansionRatio, float, Float)              \
    X(Damping, float, Float)                                \
    X(StretchDamping, float, Float)                         \
    X(ShearDamping, float, Float)                           \
    X(BendDamping, float, Float)                            \
    X(VelocityShockPropagation, float, Float)               \
    X(VelocityShockPropagationThreshold, float, Float)      \
    X(LocalShapeConstraintStiffness, float, Float)          \
    X(LocalShapeConstraintStiffnessBias, float, Float)      \
    X(LocalShapeConstraintStiffnessGain, float, Float)      \
    X(LocalShapeConstraintTipStiffness, float, Float)       \
    X(HairSampleRate, int, Int)                             \
    X(HairConstraintIterations, int, Int)                   \
    X(LocalShapeConstraintIterations, int, Int)             \
    X(LengthConstraintsIterations, int, Int)                \
    X(GlobalShapeConstraintStiffness, float, Float)         \
    X(GlobalShapeRange, float, Float)                       \
    X(HairGenerationMode, HairGenerationMode, Enum)         \
    X(UseTargetSurfaceUVs, bool, Bool)                      \
    X(HairGrowthGroupID, quint8, Int)                       \
    X(SurfaceGrowthGroups, QString, String)                 \
    X(VertexStyleCurveTolerance, float, Float)              \
    X(PreSimHairsAtStyleCurves, bool, Bool)                 \
    X(VelocitySmoothing, float, Float)                      \
    X(VelocitySmoothingIterations, int, Int)                \
    X(SurfaceSmoothing, float, Float)                       \
    X(SurfaceSmoothingIterations, int, Int)

/// X(stem prefix, name, value type, property kind, slots). The slots are VALUE, MAP (value and map) or TEXTURE (value,
/// map and texture modifier). Two stems have a prefix of their own, since the render set adds to the simulated hairs.
#define KY_HAIR_SETTINGS(X, Set, AmountSet)                         \
    X(AmountSet, HairsDensity, float, Float, MAP)                   \
    X(Set, HairSeed, int, Int, VALUE)                               \
    X(AmountSet, PointsPerHair, int, Int, VALUE)                    \
    X(Set, HairsPerGuide, int, Int, VALUE)                          \
    X(Set, HairDistributionRadius, float, Float, VALUE)             \
    X(Set, HairTipSeparation, float, Float, VALUE)                  \
    X(Set, HairBias, float, Float, VALUE)                           \
    X(Set, HairGain, float, Float, VALUE)                           \
    X(Set, GeneratedStyleCurveSegmentLength, float, Float, VALUE)   \
    X(Set, InterpolationSegmentLength, float, Float, VALUE)         \
    X(Set, InterpolationMode, HairInterpolationMode, Enum, VALUE)   \
    X(Set, InterpolationAutoPartingAngle, float, Float, TEXTURE)    \
    X(Set, InterpolationSingleGuideStrength, float, Float, TEXTURE) \
    X(Set, InterpolationSingleGuideBase, float, Float, VALUE)       \
    X(Set, InterpolationSingleGuideTip, float, Float, VALUE)        \
    X(Set, InterpolationSingleGuideBias, float, Float, VALUE)       \
    X(Set, Clumping1CurvesDensity, float, Float, MAP)               \
    X(Set, Clumpiness1, float, Float, TEXTURE)                      \
    X(Set, Clumping1Bias, float, Float, TEXTURE)                    \
    X(Set, Clumping1Seed, int, Int, VALUE)                          \
    X(Set, Clumping2CurvesDensity, float, Float, MAP)               \
    X(Set, Clumpiness2, float, Float, TEXTURE)                      \
    X(Set, Clumping2Bias, float, Float, TEXTURE)                    \
    X(Set, Clumping2Seed, int, Int, VALUE)                          \
    X(Set, RandomLengthAmount, float, Float, TEXTURE)               \
    X(Set, RandomLengthSeed, int, Int, VALUE)                       \
    X(Set, ReduceLengthAmount, float, Float, TEXTURE)               \
    X(Set, RandomPitchAngle, float, Float, TEXTURE)                 \
    X(Set, RandomRollAngle, float, Float, TEXTURE)                  \
    X(Set, RandomYawAngle, float, Float, TEXTURE)                   \
    X(Set, RandomAngleSeed, int, Int, VALUE)                        \
    X(Set, Scraggle1Mode, HairScraggleMode, Enum, VALUE)            \
    X(Set, Scraggliness1, float, Float, TEXTURE)                    \
    X(Set, Scraggle1Frequency, float, Float, TEXTURE)               \
    X(Set, Scraggle1FreqDepth, int, Int, VALUE)                     \
    X(Set, Scraggle1FreqRatio, float, Float, VALUE)                 \
    X(Set, Scraggle1FreqMult, float, Float, VALUE)                  \
    X(Set, Scraggle2Mode, HairScraggleMode, Enum, VALUE)            \
    X(Set, Scraggliness2, float, Float, TEXTURE)                    \
    X(Set, Scraggle2Frequency, float, Float, TEXTURE)               \
    X(Set, Scraggle2FreqDepth, int, Int, VALUE)                     \
    X(Set, Scraggle2FreqRatio, float, Float, VALUE)                 \
    X(Set, Scraggle2FreqMult, float, Float, VALUE)                  \
    X(Set, FrizzBaseAmount, float, Float, TEXTURE)                  \
    X(Set, FrizzTipAmount, float, Float, TEXTURE)                   \
    X(Set, FrizzSeed, int, Int, VALUE)                              \
    X(Set, GeneratedHairScale, float, Float, TEXTURE)               \
    X(Set, MinimumGeneratedHairScale, float, Float, TEXTURE)

// Keeps the stem of a row and drops its value type and property kind. The trailing comma lets the
// rows follow one another and Count close the enumeration. VisibleInSimulation is therefore 0,
// Friction 1 and CollisionLayer 2, up to SurfaceSmoothingIterations at 43, which makes Count 44,
// the number of rows. A new row raises Count by itself and shifts the numbers of the rows below
// it. SimulationType and HairGenerationMode each name both a setting and its value type, which
// works because the enumeration is scoped: BaseSetting::SimulationType does not hide the type.
#define KY_BASE_ENUMERATOR(Stem, Value, Kind) Stem,
// Drops the prefix, so both sets share one enumerator for a setting and the set has to be given
// beside it; the filler Any can therefore stand for both prefixes. The numbers run from
// HairsDensity at 0 to MinimumGeneratedHairScale at 47, so Count is 48. The rows of a clumping or
// scraggle level must stay together and in this order, since the table adds offsets to the first
// of them: Clumping1CurvesDensity is 16 and Clumping1Seed 19, Scraggle1Mode is 31 and
// Scraggle1FreqMult 36. Level 2 repeats the pattern from 20 and 37.
#define KY_HAIR_ENUMERATOR(Set, Name, Value, Kind, Slots) Name,

/// The settings that a surface has once.
enum class BaseSetting { KY_BASE_SETTINGS(KY_BASE_ENUMERATOR) Count };

/// The settings that a surface has once for each HairSettingSet.
enum class HairSetting { KY_HAIR_SETTINGS(KY_HAIR_ENUMERATOR, Any, Any) Count };

/// Hair is generated twice: before the simulation, and from its result for rendering.
enum class HairSettingSet { PreSim, PreRender };

#undef KY_BASE_ENUMERATOR
#undef KY_HAIR_ENUMERATOR

// clang-format on
