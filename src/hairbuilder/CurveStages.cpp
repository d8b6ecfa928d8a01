// The style, clump and tweak stages of the staged build. Each works on a list of its own and publishes it whole, so
// that the owner can go on reading the previous results meanwhile.

#include "common/ParallelFor.h"
#include "hairbuilder/CoreHairBuilder.h"

using namespace HB;

// Hands one set of a stage's curves to the next stage: a copy while the caches are worth keeping,
// otherwise the curves themselves. Gives null when the stage has none for that set. Callers hold
// resultsMutex, since this may empty a slot of a published list.
std::unique_ptr<HBCurveSet> CoreHairBuilder::takeResult(HBCurveSetList& results, std::size_t set,
                                                        std::atomic<bool>& stageDirty)
{
    if (set >= results.size() || !results[set])
        return nullptr;
    if (!cachesStale)
        return std::make_unique<HBCurveSet>(*results[set]);
    // The slot is about to be empty, so the stage has to run again before its results can be used.
    // This also covers a taker that is cancelled and drops what it took.
    stageDirty = true;
    return std::move(results[set]);
}

void CoreHairBuilder::buildStyleCurves(HBCancelFlag* cancel, std::size_t set, const HBGuideSet& guides,
                                       HBCurveSetList& curveSets)
{
    if (isCancelled(cancel))
        return;
    curveSets[set] = std::make_unique<HBCurveSet>();
    HBFractions unused;
    buildCurves(cancel, rootSet(set), parameters->precomputedMapValues(set), guides, unused, curveSets[set].get());
    curveSets[set]->buildLineIndices();
}

// Reads the guides in place, without the copy that runStyleStage makes, so they must not change
// until this returns. The list must already have a slot for the set.
void CoreHairBuilder::buildStyleCurvesAt(HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets)
{
    buildStyleCurves(cancel, set, parameters->guides, curveSets);
}

void CoreHairBuilder::runStyleStage(HBCancelFlag* cancel)
{
    if (isCancelled(cancel))
        return;
    distributeRootChunks(cancel);
    if (isCancelled(cancel) || !styleDirty)
        return;
    // Copied under the lock and built from afterwards, so that the mutex is not held for the
    // length of the build.
    QMutexLocker guidesLock(&parametersMutex);
    const HBGuideSet guides = parameters->guides;
    guidesLock.unlock();
    // styleDirty stays set, so a later run tries again once there are guides.
    if (guides.guides.vertices.empty())
        return;

    HBCurveSetList curveSets(parameters->rootSets.size());
    parallelFor(curveSets.size(), 1, [&](std::size_t set) { buildStyleCurves(cancel, set, guides, curveSets); });
    if (isCancelled(cancel))
        return;

    const QMutexLocker lock(&resultsMutex);
    styleCurveSets = std::move(curveSets);
    // A request that cancelled this one just now may have come with changes that these curves lack.
    if (!isCancelled(cancel))
        styleDirty = false;
    // Set even if a late cancellation left styleDirty on: the published curves are new, and the
    // clump stage has to follow them.
    clump1Dirty = styleUpdated = true;
}

void CoreHairBuilder::runClumpLevel1(const HBCancelFlag* cancel)
{
    HBCurveSetList curveSets(parameters->rootSets.size());
    const bool active = parameters->clumpiness1 > 0 && parameters->clumping1CurvesDensity > 0;
    if (active) {
        buildClumpCurves1(cancel, false, false);
        clumpCurves1.buildLineIndices();
        // Leaves clump1Dirty set and the published curves as they were, so the next run starts
        // this level again.
        if (isCancelled(cancel))
            return;
        parallelFor(curveSets.size(), 1,
                    [&](std::size_t set) { applyClumping1(cancel, set, curveSets, nullptr, false, false); });
    }

    const QMutexLocker lock(&resultsMutex);
    clump1CurveSets.resize(curveSets.size());
    for (std::size_t set = 0; set < curveSets.size(); ++set) {
        // With clumping on, the new curves replace the slot. With it off, the style curves pass
        // through unchanged, and a set for which there are none keeps the curves it had.
        if (active)
            clump1CurveSets[set] = std::move(curveSets[set]);
        else if (auto unclumped = takeResult(styleCurveSets, set, styleDirty))
            clump1CurveSets[set] = std::move(unclumped);
    }
    clump2Dirty = true;
    clump1Dirty = false;
}

void CoreHairBuilder::runClumpLevel2(const HBCancelFlag* cancel)
{
    HBCurveSetList curveSets(parameters->rootSets.size());
    const bool active =
        !styleCurveSets.empty() && parameters->clumpiness2 > 0 && parameters->clumping2CurvesDensity > 0;
    if (active) {
        buildClumpCurves2(cancel, false, false);
        clumpCurves2.buildLineIndices();
        if (isCancelled(cancel))
            return;
        parallelFor(curveSets.size(), 1,
                    [&](std::size_t set) { applyClumping2(cancel, set, curveSets, nullptr, false, false); });
        if (isCancelled(cancel))
            return;
    } else if (clump1CurveSets.empty()) {
        // Nothing to clump and nothing to pass on; clump2Dirty stays set for a later run.
        return;
    }

    const QMutexLocker lock(&resultsMutex);
    // Runs only when this level is off, and then passes on the curves of level 1. With both levels
    // off and stale caches, the style curves themselves travel through both lists.
    for (std::size_t set = 0; !active && set < curveSets.size(); ++set)
        curveSets[set] = takeResult(clump1CurveSets, set, clump1Dirty);
    clump2CurveSets = std::move(curveSets);
    clumpUpdated = tweakDirty = true;
    clump2Dirty = false;
}

// The order matters: the style stage may set clump1Dirty, and level 1 sets clump2Dirty, so each
// flag is tested only after the step before it has run.
void CoreHairBuilder::runClumpStage(HBCancelFlag* cancel)
{
    runStyleStage(cancel);
    if (!isCancelled(cancel) && clump1Dirty && !styleCurveSets.empty())
        runClumpLevel1(cancel);
    if (!isCancelled(cancel) && clump2Dirty)
        runClumpLevel2(cancel);
}

// With `inPlace` the slot already holds the curves to tweak; otherwise they are first taken from
// the second clump level.
void CoreHairBuilder::tweakCurvesAt(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets,
                                    bool inPlace)
{
    if (!isCancelled(cancel) && !inPlace) {
        // Workers for several sets come here at once, and takeResult may change the shared list
        // and flag. The lock ends before the tweaking, which can then run in parallel.
        const QMutexLocker lock(&resultsMutex);
        curveSets[set] = takeResult(clump2CurveSets, set, clump2Dirty);
    }
    tweakCurves(cancel, set, curveSets);
}

void CoreHairBuilder::runTweakStage(HBCancelFlag* cancel)
{
    runClumpStage(cancel);
    if (isCancelled(cancel) || !tweakDirty || clump2CurveSets.empty())
        return;
    HBCurveSetList curveSets(parameters->rootSets.size());
    parallelFor(curveSets.size(), 1, [&](std::size_t set) { tweakCurvesAt(cancel, set, curveSets, false); });
    if (isCancelled(cancel))
        return;

    const QMutexLocker lock(&resultsMutex);
    if (tweakCurveSets.size() != curveSets.size())
        tweakCurveSets = HBCurveSetList(curveSets.size());
    // A set that yielded no curves this time keeps its earlier ones.
    for (std::size_t set = 0; set < curveSets.size(); ++set) {
        if (curveSets[set])
            tweakCurveSets[set] = std::move(curveSets[set]);
    }
    if (!isCancelled(cancel))
        tweakDirty = false;
    tweakUpdated = true;
}
