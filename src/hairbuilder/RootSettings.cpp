/*
 * Turns the plain parameters of a builder into the bundles that the curve steps take. A slot
 * number picks a row in a table of member pointers, which names the amount and its map; value()
 * joins the two, and the bundles are made from its results. Each slot has its own sample storage
 * in the object, so asking for one map leaves the samples of another alone.
 */
#include "hairbuilder/RootSettings.h"

#include "hairbuilder/CoreHairBuilder.h"

namespace HB {

namespace {

using P = HBParameters;

struct SlotFields {
    float P::*amount; ///< Null for a map that scales several values.
    std::string P::*map;
};

/// In the order of `MapSlot`.
constexpr SlotFields slotFields[] = {
    {&P::partingAngle, &P::partingAngleMap},
    {nullptr, &P::singleGuideStrengthMap},
    {&P::clumpiness1, &P::clumpiness1Map},
    {&P::clumping1Bias, &P::clumping1BiasMap},
    {&P::clumpiness2, &P::clumpiness2Map},
    {&P::clumping2Bias, &P::clumping2BiasMap},
    {&P::reduceLengthAmount, &P::reduceLengthAmountMap},
    {&P::randomPitchAngle, &P::randomPitchAngleMap},
    {&P::randomRollAngle, &P::randomRollAngleMap},
    {&P::randomYawAngle, &P::randomYawAngleMap},
    {&P::randomLengthAmount, &P::randomLengthAmountMap},
    {&P::scraggliness1, &P::scraggliness1Map},
    {&P::scraggle1Frequency, &P::scraggle1FrequencyMap},
    {&P::scraggliness2, &P::scraggliness2Map},
    {&P::scraggle2Frequency, &P::scraggle2FrequencyMap},
    {&P::frizzBaseAmount, &P::frizzBaseAmountMap},
    {&P::frizzTipAmount, &P::frizzTipAmountMap},
};
// This catches a missing or surplus row but not two rows in the wrong order, which would compile
// and read the wrong parameters.
static_assert(std::size(slotFields) == MapSlotCount);

// Amount and frequency are slots because maps can scale them; the other fields are read straight
// from the parameters.
struct ScraggleFields {
    int P::*mode;
    MapSlot amount;
    MapSlot frequency;
    float P::*ratio;
    float P::*multiplier;
    float P::*depth;
};

constexpr ScraggleFields scraggleFields[] = {
    {&P::scraggle1Mode, Scraggliness1Slot, Scraggle1FrequencySlot, &P::scraggle1FreqRatio, &P::scraggle1FreqMult,
     &P::scraggle1FreqDepth},
    {&P::scraggle2Mode, Scraggliness2Slot, Scraggle2FrequencySlot, &P::scraggle2FreqRatio, &P::scraggle2FreqMult,
     &P::scraggle2FreqDepth},
};

} // namespace

// Keeps references, so the builder, its parameters, the roots and the precomputed values must
// outlive this object.
RootSettings::RootSettings(const CoreHairBuilder& builder, const HBRootSet& roots, const HBMapValueSlots& precomputed)
    : m_builder(builder), m_parameters(*builder.parameters), m_roots(roots), m_precomputed(precomputed)
{}

HBMappedValue RootSettings::value(MapSlot slot)
{
    const SlotFields& fields = slotFields[slot];
    // Without an amount the factor is 1, which leaves the strength to the map alone.
    const float amount = fields.amount ? m_parameters.*fields.amount : 1;
    // An amount of zero makes the map irrelevant, so it is not sampled.
    if (amount == 0)
        return {};
    return {amount, m_builder.rootMapValues(m_parameters.*fields.map, m_precomputed[slot], m_roots, m_sampled[slot])};
}

GuideFollowing RootSettings::guideFollowing()
{
    return {m_parameters.interpolationMode, m_parameters.interpolationSegmentLength,
            value(PartingAngleSlot),        m_parameters.singleGuideBase,
            m_parameters.singleGuideTip,    m_parameters.singleGuideBias,
            value(SingleGuideStrengthSlot)};
}

LengthCut RootSettings::lengthCut()
{
    // The sum is unsigned and wraps instead of overflowing. Seed 7 in group 2 gives 9, the same as
    // seed 8 in group 1.
    return {value(RandomLengthSlot), value(ReduceLengthSlot),
            std::uint32_t(m_parameters.randomLengthSeed) + std::uint32_t(m_parameters.groupIndex)};
}

bool RootSettings::scraggleIfMode(int layer, HairScraggleMode mode, HBCurveSet& curves)
{
    const ScraggleFields& fields = scraggleFields[layer];
    // Tested before value() is called, so a layer in another mode samples no maps.
    if (m_parameters.*fields.mode != mode)
        return false;
    const Scraggle scraggle{value(fields.amount), value(fields.frequency), m_parameters.*fields.ratio,
                            m_parameters.*fields.multiplier, m_parameters.*fields.depth};
    scraggleCurves(scraggle, m_roots, curves);
    return true;
}

} // namespace HB
