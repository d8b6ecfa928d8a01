#include "support/KyhostProcess.h"
#include "support/ScriptTest.h"

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KY_TEST_ADDRESS_SANITIZER
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define KY_TEST_ADDRESS_SANITIZER
#endif
#ifdef KY_TEST_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace {

/// The bytes that the program holds on the heap now. The sanitizer's own count leaves out its quarantine.
double liveHeapBytes()
{
#ifdef KY_TEST_ADDRESS_SANITIZER
    return double(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#endif
}

class RepeatedRuns : public ScriptTest
{
};

TEST_F(RepeatedRuns, FiftyRunsInOneProcessDoNotGrowItsMemory)
{
    // Cloth over a collider, a volume and hair in the wind, built anew for every run.
    run(QString("include('%1');").arg(sourcePath("examples/lib/simulation.js")));
    run(R"(
        function simulateScene() {
            Scene.clear();
            Scene.createMesh("ball", Meshes.ball({radius: 10, segments: 10}));
            var sheet = Scene.createMesh("sheet", Meshes.sheet({width: 30, depth: 30, columns: 6, rows: 6, center: [0, 15, 0]}));
            engine.addModifier(sheet, KyMobrixModifier.DynamicSurface);
            var box = Scene.createMesh("box", Meshes.box({size: [24, 24, 24], center: [40, 14, 0]}));
            engine.addModifier(box, KyMobrixModifier.Volume);
            surfaceOf(box).setSimulationType(1); // a dynamic volume
            var strands = {vertices: [], faces: [], groups: [{material: "Hair", lines: []}]};
            for (var s = 0; s < 8; ++s) {
                var line = [];
                for (var p = 0; p < 6; ++p)
                    line.push(strands.vertices.push([-30 + s, 20 - 2 * p, 0]) - 1);
                strands.groups[0].lines.push(line);
            }
            var hair = Scene.createMesh("hair", strands);
            engine.addHairModifiers(hair);
            engine.addModifier(hair, KyMobrixModifier.DynamicSurface);
            var wind = new KyMobrixWindNode();
            Scene.addNode(wind);
            wind.setStrength(10);
            Scene.setPlayRange(0, 2 * Scene.getTimeStep());
            engine.getPropertyHolder().setFramesToSimulate(1);
            return engine.simulate();
        })");

    // The first runs fill the caches of kernels, buffers and threads, which take a dozen runs to settle.
    for (int warmUp = 0; warmUp < 15; ++warmUp)
        ASSERT_EQ(number("simulateScene()"), 0);
    const double before = liveHeapBytes();
    for (int later = 15; later < 50; ++later)
        ASSERT_EQ(number("simulateScene()"), 0);
    const double after = liveHeapBytes();

    // A leak of one small array a run would show; the heap's own noise stays well under this.
    EXPECT_LT(after - before, 512.0 * 1024) << "from " << before << " to " << after << " bytes";
}

} // namespace
