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

/// The loop that tested the end before falling back onto a frame, and so could stop short of the last one.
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
    int mended = 0;
    for (int multiplier = 1; multiplier <= 12; ++multiplier) {
        const auto simulationStep = static_cast<KyTime>(std::ceil(160.0f / static_cast<float>(multiplier)));
        for (int lastFrame = 0; lastFrame <= 60; ++lastFrame) {
            SCOPED_TRACE(testing::Message() << "multiplier " << multiplier << ", last frame " << lastFrame);
            const std::vector<Step> steps = stepsOf(lastFrame * 160, simulationStep, 160);
            std::vector<qint64> expectedFrames;
            for (int frame = 0; frame <= lastFrame; ++frame)
                expectedFrames.push_back(frame * 160);
            ASSERT_EQ(framesOf(steps), expectedFrames);

            // Where the old loop reached every frame nothing changes; elsewhere only the last frame's step is added.
            std::vector<Step> before = endTestedFirst(lastFrame * 160, simulationStep, 160);
            if (framesOf(before) != expectedFrames) {
                before.push_back({lastFrame * 160, true});
                ++mended;
            }
            EXPECT_EQ(steps, before);
        }
    }
    // Multiplier 3 lost frame 27 or 54; 6 lost 14, 27, 41 or 54; 7 lost 23 or 46; 9 every multiple of 9; 11 every
    // multiple of 3; and 12 lost 34 of its 60 ranges.
    EXPECT_EQ(mended, 2 + 4 + 2 + 6 + 20 + 34);
}
