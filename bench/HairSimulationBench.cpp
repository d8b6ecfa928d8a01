#include "hairsim/HairExchange.h"
#include "hairsim/StrandRig.h"

#include <benchmark/benchmark.h>

using namespace KyMobrixSimulation;

namespace {

/// One frame of hair at the engine's 16 sub-frames, without wind or collisions: each sub-frame hands the strands to
/// the solver's vertex table before and after its pass, as a run does. Curled strands of 16 points on a grid of roots.
void HairFrame(benchmark::State& state)
{
    constexpr int subFrames = 16;
    const int strandCount = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(strandCount)));
    std::vector<Polyline> lines;
    for (int strand = 0; strand < strandCount; ++strand)
        lines.push_back(curledStrand(16, KyVec3(float(strand % side), 0, float(strand / side))));

    KyHairSimulationSettings settings;
    settings.gravity = StrandRig::earthGravity;
    StrandRig rig(lines, settings);
    SolverDevice& device = rig.device;
    const auto exchange = [&](HairExchangeLauncher* launcher) {
        launcher(rig.hair, rig.objects, device.queue, device.factory, StrandRig::groupSize);
    };
    const auto frame = [&] {
        for (int subFrame = 1; subFrame <= subFrames; ++subFrame) {
            exchange(enqueueUpdatePastForCollisionFromStrands);
            rig.manager.simulateHair(rig.simulator, {rig.hair}, rig.objects, float(subFrame), float(subFrames),
                                     device.factory, device.queue, StrandRig::groupSize);
            exchange(enqueueUpdateForCollisionFromStrands);
        }
        device.queue.finish();
    };
    frame();
    for ([[maybe_unused]] auto _ : state)
        frame();
    state.counters["points"] = double(rig.asset.vertexCount());
    state.counters["per strand"] = benchmark::Counter(
        double(strandCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(HairFrame)
    ->ArgName("strands")
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
