// The builder's two levels of clumping.

#include "hairbuilder/CoreHairBuilder.h"
#include "hairbuilder/RootSettings.h"

using namespace HB;

namespace {

constexpr std::uint32_t treeLeafSize = 4;

/// What tells the two levels apart, beside their state.
struct LevelKind {
    // Pointers to members let the same code read the settings of either level from one parameter
    // set.
    float HBParameters::*density;
    std::string HBParameters::*densityMap;
    int HBParameters::*seed;
    MapSlot clumpiness;
    MapSlot bias;
    HairScraggleMode scraggleBeforePull;
    V3f rootColour;
    V3f tipColour;
};

constexpr LevelKind coarseLevel{&HBParameters::clumping1CurvesDensity,
                                &HBParameters::clumping1CurvesDensityMap,
                                &HBParameters::clumping1Seed,
                                Clumpiness1Slot,
                                Clumping1BiasSlot,
                                ScraggleBeforeClump1,
                                {0.1f, 0.3f, 0.1f},
                                {0, 0.9f, 0}};

constexpr LevelKind fineLevel{&HBParameters::clumping2CurvesDensity,
                              &HBParameters::clumping2CurvesDensityMap,
                              &HBParameters::clumping2Seed,
                              Clumpiness2Slot,
                              Clumping2BiasSlot,
                              ScraggleBeforeClump2,
                              {0.3f, 0.1f, 0.3f},
                              {0.9f, 0, 0.9f}};

/// Measures hair that was bent, and moves its uncut lengths by as much as the true ones changed.
void updateBentLengths(HBCurveSet& hairs)
{
    // For a hair of uncut length 10, cut to 6, that measures 5.5 after bending, the uncut length
    // becomes 9.5. Hair that was never cut has no such list and is only measured.
    hairs.updateLengthsWithDelta(hairs.uncutLengths.empty() ? nullptr : hairs.uncutLengths.data());
}

} // namespace

// One level as the shared code sees it: its fixed traits and references to the builder's own
// members. It owns nothing, so what is done through it changes the builder directly.
struct CoreHairBuilder::ClumpLevel {
    const LevelKind& kind;
    HBRootSet& roots;
    HBCurveSet& curves;
    HBKdTree& tree;
    // These belong to the level's own roots, for growing its curves. The hair being pulled uses
    // the map values of its set instead.
    const HBMapValueSlots& mapSlots;
    // The staged result that the level takes its hair from.
    HBCurveSetList& input;
    // Raised when takeResult() takes the input itself and not a copy, since that stage then has to
    // run again.
    std::atomic<bool>& inputDirty;
};

CoreHairBuilder::ClumpLevel CoreHairBuilder::clumpLevel1()
{
    return {coarseLevel, clumpRoots1, clumpCurves1, clumpTree1, clumpMapSlots1, styleCurveSets, styleDirty};
}

CoreHairBuilder::ClumpLevel CoreHairBuilder::clumpLevel2()
{
    return {fineLevel, clumpRoots2, clumpCurves2, clumpTree2, clumpMapSlots2, clump1CurveSets, clump1Dirty};
}

// Replaces the level's centres and then its tree. The old curves stay until they are grown anew,
// except when there are no centres.
void CoreHairBuilder::sampleClumpRoots(const ClumpLevel& level)
{
    // Adding as unsigned lets a large seed wrap around, where a signed sum would be undefined. The
    // group index gives groups with equal seeds different scatters.
    const std::uint32_t seed = std::uint32_t(parameters->*level.kind.seed) + std::uint32_t(parameters->groupIndex);
    parameters->distributeRoots(parameters->*level.kind.densityMap, parameters->*level.kind.density, seed, nullptr,
                                false, level.roots);
    // The old tree points into positions that have just been replaced. Without centres the level
    // keeps this empty one.
    level.tree = HBKdTree();
    const std::vector<V3f>& centres = level.roots.positions;
    // Curves left over from earlier centres would otherwise still count as a level to be pulled
    // towards.
    if (centres.empty())
        level.curves = HBCurveSet();
    else
        level.tree.build(centres.data(), centres.data() + centres.size(), treeLeafSize);
}

void CoreHairBuilder::sampleClumpRoots1()
{
    sampleClumpRoots(clumpLevel1());
}

void CoreHairBuilder::sampleClumpRoots2()
{
    sampleClumpRoots(clumpLevel2());
    if (clumpRoots2.empty())
        releaseStorage(levelAssociations);
}

// Both kinds of growth leave the lengths to the caller, which bends the curves further or measures
// them before use.
bool CoreHairBuilder::growClumpCurves(const ClumpLevel& level, const HBCancelFlag* cancel, bool update)
{
    // An update reshapes curves that exist, so it has nothing to work on before the first full
    // build.
    if (level.roots.empty() || isCancelled(cancel) || (update && level.curves.strandCount() == 0))
        return false;
    RootSettings settings(*this, level.roots, level.mapSlots);
    const GuideFollowing following = settings.guideFollowing();
    {
        // The guides may be rebuilt on another thread meanwhile. The lock ends with the growth, as
        // colouring does not read them.
        const QMutexLocker lock(&parametersMutex);
        HBFractions unused;
        if (update)
            computeCurvePositions(parameters->guides, following, nullptr, level.roots, true, level.curves);
        else
            generateCurvesFromGuides(parameters->guides, following, LengthCut(), level.roots, unused, level.curves);
    }
    // Returning false also keeps the callers from scraggling or pulling curves whose growth was
    // cancelled.
    if (isCancelled(cancel))
        return false;

    if (noColours)
        level.curves.clearColours();
    else
        level.curves.computeSimpleColours(level.kind.rootColour, level.kind.tipColour);
    return true;
}

void CoreHairBuilder::buildClumpCurves1(const HBCancelFlag* cancel, bool rootsReady, bool update)
{
    if (!update && !rootsReady)
        sampleClumpRoots1();
    if (!growClumpCurves(clumpLevel1(), cancel, update))
        return;
    RootSettings settings(*this, clumpRoots1, clumpMapSlots1);
    for (const int layer : RootSettings::scraggleLayers) {
        if (isCancelled(cancel))
            return;
        settings.scraggleIfMode(layer, ScraggleClumpCurves1, clumpCurves1);
    }
    // Measured once, after the last layer. Without lengths, clump() would refuse to pull anything
    // towards these curves.
    clumpCurves1.updateLengths();
}

// Level 1 must be up to date before this: its centres, tree and curves are what the new curves are
// associated with and pulled towards. The order is growth, measuring, pull, then scraggle, so the
// scraggle of this level is not smoothed out by the pull.
void CoreHairBuilder::buildClumpCurves2(const HBCancelFlag* cancel, bool rootsReady, bool update)
{
    if (!update && !rootsReady)
        sampleClumpRoots2();
    if (!growClumpCurves(clumpLevel2(), cancel, update))
        return;
    // With no curves the old associations have no use, and their memory is given back.
    if (clumpCurves2.strandCount() == 0) {
        releaseStorage(levelAssociations);
        return;
    }
    // clump() does nothing to hairs without lengths, so they are measured before the pull.
    clumpCurves2.updateLengths();

    RootSettings settings(*this, clumpRoots2, clumpMapSlots2);
    if (clumpCurves1.strandCount() > 0) {
        // An update keeps the centres of this level, so the associations from the last full build
        // are reused.
        if (!update)
            associateClumpLevels();
        // The lengths stay those from before this pull, so a hair still meets its clump curve point for point.
        if (parameters->clumpiness1 > 0)
            ClumpCurveMod::clump(settings.value(coarseLevel.clumpiness), settings.value(coarseLevel.bias),
                                 levelAssociations, clumpCurves1, clumpCurves2);
    }
    for (const int layer : RootSettings::scraggleLayers) {
        // Each layer that bends the curves is followed by a new measurement, so a cancel between
        // layers leaves lengths that fit the last one applied.
        if (!isCancelled(cancel) && settings.scraggleIfMode(layer, ScraggleClumpCurves2, clumpCurves2))
            clumpCurves2.updateLengths();
    }
}

void CoreHairBuilder::associateClumpLevels()
{
    // An empty list does not fit the number of curves, which makes clump() return without a pull.
    if (clumpTree1.empty())
        releaseStorage(levelAssociations);
    else
        ClumpCurveMod::associateClumps(clumpTree1, clumpRoots1.positions, clumpRoots2.positions, levelAssociations);
}

// Takes the hair from the stage before unless it is already in place, scraggles it, finds its
// nearest clumps and pulls it towards one of them. Lengths are renewed after each bend, because
// the next step places points by arc length.
void CoreHairBuilder::applyClumping(const ClumpLevel& level, std::size_t set, HBCurveSetList& out,
                                    std::vector<HBAssociations>* associations, bool reuseAssociations, bool inPlace)
{
    if (!inPlace) {
        // The lock covers only the hand-over from the shared results; the bending after it runs
        // without the lock.
        const QMutexLocker lock(&resultsMutex);
        out[set] = takeResult(level.input, set, level.inputDirty);
    }
    const HBRootSet* roots = rootSet(set);
    if (!roots || !out[set])
        return;
    HBCurveSet& hairs = *out[set];
    RootSettings settings(*this, *roots, parameters->precomputedMapValues(set));
    for (const int layer : RootSettings::scraggleLayers) {
        if (settings.scraggleIfMode(layer, level.kind.scraggleBeforePull, hairs))
            updateBentLengths(hairs);
    }

    const HBMappedValue clumpiness = settings.value(level.kind.clumpiness);
    // Tested after the scraggle layers, so they take effect even when the level pulls nothing. The
    // negated test also stops at NaN.
    if (!(clumpiness.amount > 0) || level.roots.empty())
        return;
    HBAssociations unkept;
    // Without a list for this set the associations go to a local one and are lost on return. If
    // they were to be reused, that local list is empty and clump() leaves the hair as it is.
    HBAssociations& nearest = associations && set < associations->size() ? (*associations)[set] : unkept;
    // Reuse is only right while both the set's roots and the level's centres are those the list
    // was made from.
    if (!reuseAssociations)
        ClumpCurveMod::associateClumps(level.tree, level.roots.positions, roots->positions, nearest);
    ClumpCurveMod::clump(clumpiness, settings.value(level.kind.bias), nearest, level.curves, hairs);
    updateBentLengths(hairs);
}

void CoreHairBuilder::applyClumping1(const HBCancelFlag*, std::size_t set, HBCurveSetList& out,
                                     std::vector<HBAssociations>* associations, bool reuseAssociations, bool inPlace)
{
    applyClumping(clumpLevel1(), set, out, associations, reuseAssociations, inPlace);
}

void CoreHairBuilder::applyClumping2(const HBCancelFlag*, std::size_t set, HBCurveSetList& out,
                                     std::vector<HBAssociations>* associations, bool reuseAssociations, bool inPlace)
{
    applyClumping(clumpLevel2(), set, out, associations, reuseAssociations, inPlace);
}
