#include "engine/KyMobrixEngine.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "support/Meshes.h"
#include "support/TableScene.h"

#include <benchmark/benchmark.h>

namespace {

/// Scene frames of a whole run at the engine's default settings: a sheet of `side` by `side` quads falling onto a
/// ball, with every collision pass. The time is given per scene frame.
void SimulateFrames(benchmark::State& state)
{
    constexpr int frames = 4;
    const int side = static_cast<int>(state.range(0));
    KyNode* ball = TableScene::addNode("ball", Meshes::ball(25, {}, 48), KyMobrixModifier::StaticSurface);
    KyNode* sheet = TableScene::addNode("sheet", Meshes::gridSheet(side, side, 100, 100, {0, 30, 0}));
    KyMobrixEngine::addModifier(sheet, KyMobrixModifier::DynamicSurface);
    KyMobrixEngine* engine = findMobrixEngine();
    QVariantMap settings = engine->getGlobalSimulationSettings();
    settings["currentFrameOnly"] = false;
    settings["startTime"] = 0;
    settings["endTime"] = (frames - 1) * kyScene->getTimeStep();
    const QVariantList nodes{QVariant::fromValue<QObject*>(ball), QVariant::fromValue<QObject*>(sheet)};

    // The first run also compiles each kernel for the sizes that this scene launches.
    if (engine->simulate(nodes, {}, settings) != KY_NO_ERROR)
        state.SkipWithError("the run failed");
    for ([[maybe_unused]] auto _ : state)
        engine->simulate(nodes, {}, settings);
    state.counters["per frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    kyScene->clear();
}
BENCHMARK(SimulateFrames)->ArgName("side")->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
