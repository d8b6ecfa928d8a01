#include "engine/StageClock.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

using namespace KyMobrixSimulation;
using testing::ElementsAre;

namespace {

struct Step {
    qint64 elapsed;
    bool beginsFrame;
    bool operator==(const Step& other) const { return elapsed == other.elapsed && beginsFrame == other.beginsFrame; }
};

std::vector<Step> stepsOf(KyTime length, KyTime simulationStep, KyTime sceneStep)
{
    std::vector<Step> steps;
    StageClock clock(length, simulationStep, sceneStep);
    while (clock.advance())
        steps.push_back({clock.elapsed(), clock.beginsFrame()});
    return steps;
}

/// A loop that tests the end before falling back onto a frame, and so can stop short of the last one.
std::vector<Step> endTestedFirst(KyTime length, KyTime simulationStep, KyTime sceneStep)
{
    std::vector<Step> steps;
    const auto planned =
        static_cast<qint64>(std::ceil(static_cast<float>(length) / static_cast<float>(simulationStep)));
    qint64 storedFrame = -1;
    for (qint64 elapsed = 0; elapsed <= planned * simulationStep; elapsed += simulationStep) {
        const qint64 frame = elapsed / sceneStep;
        const bool beginsFrame = frame != storedFrame;
        if (beginsFrame) {
            storedFrame = frame;
            elapsed = frame * sceneStep;
        }
        steps.push_back({elapsed, beginsFrame});
    }
    return steps;
}

std::vector<qint64> framesOf(const std::vector<Step>& steps)
{
    std::vector<qint64> times;
    for (const Step& step : steps) {
        if (step.beginsFrame)
            times.push_back(step.elapsed);
    }
    return times;
}

} // namespace

TEST(StageClock, FallsBackOntoEachNewFrame)
{
    std::vector<qint64> times;
    for (const Step& step : stepsOf(480, 54, 160))
        times.push_back(step.elapsed);
    EXPECT_THAT(times, ElementsAre(0, 54, 108, 160, 214, 268, 320, 374, 428, 480));
    EXPECT_THAT(framesOf(stepsOf(480, 160, 160)), ElementsAre(0, 160, 320, 480));
    EXPECT_THAT(framesOf(stepsOf(0, 160, 160)), ElementsAre(0)) << "a stage of one frame still takes a step";
    EXPECT_EQ(StageClock(480, 54, 160).plannedSteps(), 9);
}

TEST(StageClock, ReachesTheLastFrameAndOtherwiseKeepsItsSteps)
{
    for (int multiplier = 1; multiplier <= 12; ++multiplier) {
        const auto simulationStep = static_cast<KyTime>(std::ceil(160.0f / static_cast<float>(multiplier)));
        // Steps a frame takes before the next one begins: the smallest count whose steps reach 160 ticks.
        const qint64 perFrame = (160 + simulationStep - 1) / simulationStep;
        for (int lastFrame = 0; lastFrame <= 60; ++lastFrame) {
            SCOPED_TRACE(testing::Message() << "multiplier " << multiplier << ", last frame " << lastFrame);
            // Every frame before the last takes its steps from its own start. The stage ends at the first step at or
            // after its end, which lies less than one step past the last frame, so that frame has one step alone.
            std::vector<Step> expected;
            for (qint64 frame = 0; frame < lastFrame; ++frame) {
                for (qint64 step = 0; step < perFrame; ++step)
                    expected.push_back({frame * 160 + step * simulationStep, step == 0});
            }
            expected.push_back({lastFrame * 160, true});
            const std::vector<Step> steps = stepsOf(lastFrame * 160, simulationStep, 160);
            ASSERT_EQ(steps, expected);

            // A loop that tests the end first takes the same steps, or loses only the last frame's.
            std::vector<Step> endFirst = endTestedFirst(lastFrame * 160, simulationStep, 160);
            if (endFirst.size() + 1 == steps.size())
                endFirst.push_back({lastFrame * 160, true});
            EXPECT_EQ(steps, endFirst);
        }
    }
    // Multiplier 3 steps by 54 ticks; at frame 27 the stage ends at 80 x 54 = 4320, which the step from 4268 passes.
    const std::vector<Step> steps = stepsOf(27 * 160, 54, 160);
    EXPECT_EQ(steps.back(), (Step{4320, true}));
    EXPECT_EQ(endTestedFirst(27 * 160, 54, 160).back(), (Step{4268, false}));
}
