/*
 * Checks the settings map that the engine builds for a simulation, by changing properties from
 * script and reading chosen keys back as text. The cases run in order against one property holder,
 * so a change stays in force for the cases after it. The two cases that read the defaults
 * therefore have to come first.
 */
#include "support/ScriptTest.h"

using SettingsMap = ScriptTest;

TEST_F(SettingsMap, ConvertsAndBoundsTheEnginesSettings)
{
    struct Case {
        const char* change;
        const char* keys;
        const char* expected;
    };
    // Times are in ticks, 160 to a frame: a multiplier of 3 gives 160 / 3 = 53.3, rounded up to
    // 54. A negative count loses its sign, and a value too large for an int stops at 2147483647.
    const Case cases[] = {
        {"", "fpsMultiplier simulationTimeStep subFrames iterations collisionIterations", "2,80,8,32,4"},
        {"", "currentFrameOnly poseTransitionTime enableCCDCollision enableCCDCollisionEdgeEdge",
         "true,4800,true,false"},
        {"s.setFramesPerSecondMultiplier(3)", "simulationTimeStep", "54"},
        {"s.setSubframes(0); s.setIterations(-5); s.setFramesPerSecondMultiplier(0)",
         "subFrames iterations fpsMultiplier", "1,5,1"},
        {"s.setInitializationTime(0.01); s.setStabilizationTime(-1)", "initializationTime stabilizationTime",
         "160,4800"},
        {"s.setStabilizationTime(1e30); s.setIterations(-2147483648)", "stabilizationTime iterations",
         "2147483647,2147483647"},
        {"Scene.setTime(1234)", "startTime endTime", "1234,1234"},
        {"s.setFramesToSimulate(1); Scene.setPlayRange(100, 4900)", "startTime endTime currentFrameOnly",
         "160,4960,false"},
        {"Scene.setPlayRange(-160, 0)", "startTime", "-160"},
        {"s.setFramesToSimulate(2); s.setSimulationRange([-2, 7])", "startTime endTime", "-320,1120"},
        {"s.setVisualizeCellFrames([-3, 12])", "visualizeCellsTime1 visualizeCellsTime2", "-1,1920"},
        {"s.setCollisionMode(0)", "enableCCDCollision enableCCDCollisionEdgeEdge", "true,true"},
        {"s.setCollisionMode(2)", "enableCCDCollision enableCCDCollisionEdgeEdge", "false,false"},
    };

    // values() fetches the map again on each call, so it sees the change made just before it in
    // the same script.
    run(R"(var s = engine.getPropertyHolder();
           function values(keys) {
               var map = engine.getGlobalSimulationSettings();
               return keys.split(" ").map(function (key) { return map[key]; });
           })");
    EXPECT_EQ(number("Object.keys(engine.getGlobalSimulationSettings()).length"), 23);
    EXPECT_NEAR(number("values('gravity')[0]"), 980.665, 1e-3);
    for (const auto& [change, keys, expected] : cases)
        EXPECT_EQ(text(QString("%1; values('%2')").arg(change, keys)), expected) << change;
}
