#include "kycore/scene/KyScene.h"
#include "kycore/script/KyScriptEngine.h"
#include "opencl/Buffers.h"
#include "opencl/UtilityLaunchers.h"
#include "support/KyhostProcess.h"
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

/// A hundred launches of the smallest kernel, one after the other as in a step, and the wait for them: what the
/// device costs a command whatever its work.
void HundredLaunches(benchmark::State& state)
{
    constexpr int launches = 100;
    const int count = static_cast<int>(state.range(0));
    SolverDevice& device = solverDevice();
    const cl::Buffer target = createBuffer<int>(device.context, count);
    for ([[maybe_unused]] auto _ : state) {
        for (int i = 0; i < launches; ++i)
            enqueueFillIntArray(i, target, count, device.factory, device.queue, 128);
        device.queue.finish();
    }
}
BENCHMARK(HundredLaunches)->ArgName("items")->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Two frames of a sheet of `side` by `side` quads draping over a ball at the engine's defaults (32 solver steps with
/// their collisions), set-up included.
void DrapeRun(benchmark::State& state)
{
    KyScriptEngine script;
    script.runFile(sourcePath("examples/lib/meshes.js"));
    script.run(QString(R"(var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
                          var ball = Scene.createMesh("ball", Meshes.ball({radius: 25, segments: 48}));
                          var sheet = Scene.createMesh("sheet", Meshes.sheet({columns: %1, rows: %1,
                                                                              center: [0, 26, 0]}));
                          engine.addModifier(sheet, 1);
                          function drape(frames) {
                              var settings = engine.getGlobalSimulationSettings();
                              settings.currentFrameOnly = false;
                              settings.startFromMemorizedPose = false;
                              settings.endTime = frames * settings.sceneTimeStep;
                              return engine.simulate([sheet, ball], [], settings);
                          }
                          drape(0);)")
                   .arg(state.range(0)),
               "drape");
    for ([[maybe_unused]] auto _ : state) {
        if (script.run("drape(1)", "drape").toInt32() != 0)
            state.SkipWithError("the run failed");
    }
    kyScene->clear();
}
BENCHMARK(DrapeRun)->ArgName("side")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Loading all programs from the disk cache.
void WarmKernelFactory(benchmark::State& state)
{
    solverDevice();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(KyOpenCLKernelFactory(firstOpenCLDevice(), {}).isValid());
}
BENCHMARK(WarmKernelFactory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
