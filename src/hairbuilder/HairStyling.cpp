// The builder's steps that shape one set of hair, clumping apart: growing, cutting, colouring and tweaking.

#include "hairbuilder/CoreHairBuilder.h"
#include "hairbuilder/CurveCuts.h"
#include "hairbuilder/RootSettings.h"

using namespace HB;

namespace {

constexpr V3f simpleRootColour(0.3f, 0.2f, 0.1f);
constexpr V3f simpleTipColour(1.0f, 0.9f, 0.9f);

} // namespace

// Puts a fresh curve set in the slot before building. If the build is then refused, the slot holds
// an empty set rather than the old hair; a request already cancelled on entry leaves the slot as
// it was.
void CoreHairBuilder::generateCurves(std::size_t set, HBCancelFlag* cancel, const HBGuideSet& guides,
                                     HBCurveSetList& curveSets, std::vector<HBFractions>& fractions)
{
    if (isCancelled(cancel))
        return;
    curveSets[set] = std::make_unique<HBCurveSet>();
    buildCurves(cancel, rootSet(set), parameters->precomputedMapValues(set), guides, fractions[set],
                curveSets[set].get());
}

void CoreHairBuilder::interpolateCurves(std::size_t set, HBCancelFlag* cancel, HBCurveSetList& curveSets,
                                        const std::vector<HBFractions>& fractions, const HBGuideSet& guides)
{
    if (isCancelled(cancel) || !curveSets[set])
        return;
    // The fractions are used only when there is one list for each curve set and one entry for each
    // strand of this set. Otherwise a null pointer goes on, so that no strand reads past the end
    // of a list or takes a fraction from a different layout.
    const bool wasCut = fractions.size() == curveSets.size() && fractions[set].size() == curveSets[set]->strandCount();
    repositionCurves(cancel, rootSet(set), parameters->precomputedMapValues(set), guides, curveSets[set].get(),
                     wasCut ? fractions[set].data() : nullptr);
}

// Hands the estimate over as a function instead of a number, so that it is worked out only if the
// check asks for it.
bool CoreHairBuilder::mayGrowCurves(HBCancelFlag* cancel, const HBGuideSet& guides, const HBRootSet& roots)
{
    return mayAllocate(cancel,
                       [&] { return estimateCurveMemory(guides, parameters->interpolationSegmentLength, roots); });
}

void CoreHairBuilder::buildCurves(HBCancelFlag* cancel, const HBRootSet* roots, const HBMapValueSlots& mapSlots,
                                  const HBGuideSet& guides, HBFractions& fractions, HBCurveSet* curves)
{
    if (!roots || !curves || !mayGrowCurves(cancel, guides, *roots))
        return;
    // Made only once the memory check has passed, so a refused request ends before any settings
    // are built.
    RootSettings settings(*this, *roots, mapSlots);
    generateCurvesFromGuides(guides, settings.guideFollowing(), settings.lengthCut(), *roots, fractions, *curves);
    colourCurves(*curves, *roots);
    // Comes last, when the strands have their final points for this step.
    curves->updateLengths();
}

// Computes new positions for strands that already exist. Colours are not touched, but the lengths
// are brought up to date because the points have moved. The fractions may be null.
void CoreHairBuilder::repositionCurves(HBCancelFlag* cancel, const HBRootSet* roots, const HBMapValueSlots& mapSlots,
                                       const HBGuideSet& guides, HBCurveSet* curves, const float* fractions)
{
    if (!roots || !curves || !mayGrowCurves(cancel, guides, *roots))
        return;
    RootSettings settings(*this, *roots, mapSlots);
    computeCurvePositions(guides, settings.guideFollowing(), fractions, *roots, true, *curves);
    curves->updateLengths();
}

void CoreHairBuilder::colourCurves(HBCurveSet& curves, const HBRootSet& roots) const
{
    // Switching colours off wins over simple colours when both are set. The maps are looked up and
    // sampled only in the last case, at each root's own UV.
    if (noColours) {
        curves.clearColours();
    } else if (simpleColours) {
        curves.computeSimpleColours(simpleRootColour, simpleTipColour);
    } else {
        std::vector<V3f> rootValues;
        std::vector<V3f> tipValues;
        HBParameters::sampleMapColours(parameters->findMap(parameters->rootColourMap), roots, roots.uvs, rootValues);
        HBParameters::sampleMapColours(parameters->findMap(parameters->tipColourMap), roots, roots.uvs, tipValues);
        curves.computeColours(parameters->rootColour, rootValues, parameters->tipColour, tipValues, *parameters);
    }
}

void CoreHairBuilder::cutCurves(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets,
                                HBCurveSetList* output, bool* replaced)
{
    // Cleared before the early return, so that the caller reads a defined value when nothing was
    // cut.
    if (replaced)
        *replaced = false;
    const HBRootSet* roots = rootSet(set);
    // A negative amount counts as zero. An amount of -0.5 with the other at 0 therefore leaves the
    // curves uncut.
    const float randomAmount = std::max(parameters->randomLengthAmount, 0.0f);
    const float reduceAmount = std::max(parameters->reduceLengthAmount, 0.0f);
    if (isCancelled(cancel) || !roots || !curveSets[set] || !(randomAmount > 0 || reduceAmount > 0))
        return;

    std::vector<float> randomValues;
    std::vector<float> reduceValues;
    rootMapValues(parameters->randomLengthAmountMap, nullptr, *roots, randomValues);
    rootMapValues(parameters->reduceLengthAmountMap, nullptr, *roots, reduceValues);
    curveSets[set]->updateLengths();
    // The cut goes into a new set, because the old one is still being read while the new one is
    // filled.
    auto cut = std::make_unique<HBCurveSet>();
    cutCurvesRandomReduce(randomAmount, randomValues, reduceAmount, reduceValues, *curveSets[set], *cut);

    (output ? *output : curveSets)[set] = std::move(cut);
    if (replaced)
        *replaced = output != nullptr;
    colourCurves(*curveSets[set], *roots);
}

// Changes the strands in place, so each step works on what the one before it left, and changing
// the order changes the hair.
void CoreHairBuilder::tweakCurves(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets)
{
    const HBRootSet* roots = rootSet(set);
    if (isCancelled(cancel) || !roots || !curveSets[set])
        return;
    HBCurveSet& curves = *curveSets[set];
    RootSettings settings(*this, *roots, parameters->precomputedMapValues(set));

    for (const int layer : RootSettings::scraggleLayers)
        settings.scraggleIfMode(layer, ScraggleBeforeFrizz, curves);
    // One positive amount is enough to run the frizz, since base and tip are separate settings.
    if (parameters->frizzBaseAmount > 0 || parameters->frizzTipAmount > 0) {
        // Scraggling may have moved points, so the lengths are refreshed before the frizz.
        curves.updateLengths();
        frizzCurves(parameters->frizzSeed, parameters->groupIndex, settings.value(FrizzBaseSlot),
                    settings.value(FrizzTipSlot), *roots, curves);
    }
    // The three angles are passed as settings taken at the roots, so their maps can vary the
    // limits from one root to the next.
    const RandomRotation limits{settings.value(RandomPitchSlot), settings.value(RandomRollSlot),
                                settings.value(RandomYawSlot)};
    randomRotateCurves(limits, parameters->randomAngleSeed, parameters->groupIndex, *roots, curves);
}
