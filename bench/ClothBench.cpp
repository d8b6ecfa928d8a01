#include "kycore/scene/KyScene.h"
#include "support/Meshes.h"
#include "support/SolverDevice.h"
#include "support/TableScene.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace KyMobrixSimulation;

namespace {

/// A level sheet with `side` vertices each way, a centimetre apart, pinned along one edge.
KyNode* addSheet(int side)
{
    const auto size = static_cast<float>(side - 1);
    KyNode* sheet = TableScene::addNode("sheet", Meshes::gridSheet(side - 1, side - 1, size, size));
    std::vector<double> influence(static_cast<size_t>(side) * side, 1.0);
    std::fill_n(influence.begin(), side, 0.0);
    TableScene::setWeights(sheet, ModifierWeights::Influence, influence);
    return sheet;
}

/// From the node to the tables on the host, or on to all of them on the device.
void SolverTables(benchmark::State& state)
{
    KyNode* sheet = addSheet(static_cast<int>(state.range(0)));
    const bool upload = state.range(1) != 0;
    solverDevice();
    for ([[maybe_unused]] auto _ : state) {
        // A run starts on fresh pages, and touching them is most of its set-up. Small sizes would reuse theirs.
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();

        TableScene scene;
        scene.addRecord(sheet);
        if (upload)
            scene.prepare();
        else
            scene.build();
    }
    kyScene->clear();
}
BENCHMARK(SolverTables)
    ->ArgNames({"side", "upload"})
    ->ArgsProduct({{250, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// One solver step of 32 spring iterations on a swinging sheet, without collisions.
void ClothStep(benchmark::State& state)
{
    constexpr int stepsToStartSwinging = 30;
    TableScene scene;
    scene.addRecord(addSheet(static_cast<int>(state.range(0))));
    scene.prepare();
    scene.stepCloth(stepsToStartSwinging);
    for ([[maybe_unused]] auto _ : state)
        scene.stepCloth(1);
    kyScene->clear();
}
BENCHMARK(ClothStep)->ArgName("side")->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Loading all programs from the disk cache.
void WarmKernelFactory(benchmark::State& state)
{
    solverDevice();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(KyOpenCLKernelFactory(firstOpenCLDevice(), {}).isValid());
}
BENCHMARK(WarmKernelFactory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
