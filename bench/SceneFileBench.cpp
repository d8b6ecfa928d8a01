/*
 * Times saving and loading a scene with many frames of simulated offsets, and the creation of a
 * settings provider. The two file benchmarks also report how far memory rose at its peak. The
 * watcher's place decides what counts: when saving, it starts before the sheet is built, so the
 * frames themselves are included. When loading, it starts after the scene has been written and
 * cleared.
 */
#include "kycore/io/KySceneFile.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixModifier.h"
#include "model/KyMobrixSettingsProvider.h"
#include "support/Meshes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>

namespace {

constexpr int columns = 249;
constexpr int rows = 199;
// 250 x 200 = 50,000 vertices, which must match the grid made in addSimulatedSheet().
constexpr int vertexCount = (columns + 1) * (rows + 1);
constexpr int frameCount = 30;
constexpr double frameBytes = double(frameCount) * vertexCount * sizeof(KyVec3);

/// Watches how far the resident memory of the process rises above its level at construction.
class PeakMemory
{
public:
    PeakMemory()
    {
        // Gives free heap pages back to the system. Otherwise later allocations could reuse them
        // without raising the resident size, and the rise would come out too small.
        malloc_trim(0);
        QFile control("/proc/self/clear_refs");
        // If the file can't be opened, the peak stays that of the whole process so far, and rise()
        // may be too high.
        if (control.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            control.write("5"); // Resets the peak.
        m_start = statusBytes("VmRSS");
    }

    double rise() const { return statusBytes("VmHWM") - m_start; }

private:
    static double statusBytes(const QString& field)
    {
        QFile status("/proc/self/status");
        status.open(QIODevice::ReadOnly);
        // The kernel gives these fields in kB, so 2048 becomes 2,097,152 bytes. A field that isn't
        // found counts as 0.
        return 1024 * QRegularExpression(field + R"(:\s*(\d+))").match(status.readAll()).captured(1).toDouble();
    }

    double m_start;
};

/// Random offsets need all their digits, as simulated ones do.
void addSimulatedSheet()
{
    auto* modifier = new KyMobrixModifier;
    modifier->setTargetVertexCount(vertexCount);
    // The fixed seed gives the same offsets in every run.
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> distance(-50, 50);
    for (int frame = 0; frame < frameCount; ++frame) {
        QVector<KyVec3> offsets(vertexCount);
        for (KyVec3& offset : offsets)
            offset = {distance(generator), distance(generator), distance(generator)};
        modifier->addSimulationData(frame * kyScene->getTimeStep(), offsets);
    }
    KyNode* node = KyFacetShape::createMeshNode("sheet", Meshes::gridSheet(columns, rows, 250, 200));
    node->getObject()->addModifier(modifier);
    kyScene->addNode(node);
}

// "peak_per_frames" is the peak memory above the empty scene's, as a multiple of the frames' own size.

void SaveSimulatedScene(benchmark::State& state)
{
    const QTemporaryDir folder;
    const PeakMemory memory;
    addSimulatedSheet();
    for (auto _ : state)
        kySaveScene(folder.filePath("sheet.kyf"));
    state.counters["peak_per_frames"] = memory.rise() / frameBytes;
    kyScene->clear();
}
BENCHMARK(SaveSimulatedScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadSimulatedScene(benchmark::State& state)
{
    const QTemporaryDir folder;
    addSimulatedSheet();
    kySaveScene(folder.filePath("sheet.kyf"));
    // Has to come before the watcher below, so that its starting level doesn't include the sheet.
    kyScene->clear();
    const PeakMemory memory;
    for (auto _ : state) {
        kyLoadScene(folder.filePath("sheet.kyf"));
        // Part of the time, and needed so that scenes don't pile up and raise the peak.
        kyScene->clear();
    }
    state.counters["peak_per_frames"] = memory.rise() / frameBytes;
}
BENCHMARK(LoadSimulatedScene)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A run makes several for each node.
void CreateSettingsProvider(benchmark::State& state)
{
    for (auto _ : state) {
        const KyMobrixSettingsProvider provider;
        benchmark::DoNotOptimize(provider.getFriction());
    }
}
BENCHMARK(CreateSettingsProvider)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
