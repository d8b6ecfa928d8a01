/*
 * Checks how named script values become solver settings, with the amounts derived from them and
 * the overrides of a starting collision test.
 */
#include "opencl/SimulationSettings.h"

#include <gtest/gtest.h>

using namespace KyMobrixSimulation;

TEST(SimulationSettings, ScalesGravityAndAirToTheStep)
{
    const SimulationSettings defaults;
    EXPECT_FLOAT_EQ(defaults.gravityPerStep, 980.665f / (240 * 240));
    EXPECT_FLOAT_EQ(defaults.airDensityPerIteration, 0.06f / (32 * 240));

    const SimulationSettings fromScript(
        {{"simulationTimeStep", 80.9}, {"subFrames", 4.0}, {"gravity", 576}, {"endTime", "x"}});
    // 80.9 loses its fraction, 576 / 240² gives 0.01, and a text or a number too big for an int
    // becomes 0.
    EXPECT_EQ(fromScript.simulationTimeStep, 80);
    EXPECT_FLOAT_EQ(fromScript.gravityPerStep, 0.01f);
    EXPECT_EQ(fromScript.endTime, 0);
    EXPECT_EQ(SimulationSettings({{"simulationTimeStep", 1e30}}).simulationTimeStep, 0);
}

TEST(SimulationSettings, AStartingCollisionTestIsOneStepWithoutSprings)
{
    const SimulationSettings settings(
        {{"selectStartingCollision", true}, {"startTime", 320}, {"enableCCDCollision", false}});
    // The end follows the start, and the collision switch comes on although the input turned it
    // off.
    EXPECT_EQ(settings.endTime, 320);
    EXPECT_EQ(settings.subFrames, 1);
    EXPECT_EQ(settings.iterations, 0);
    EXPECT_TRUE(settings.currentFrameOnly && settings.enableCCDCollision);
}
