#include "ModelTest.h"

#include "model/KyMobrixEngineSettings.h"

namespace {

using Settings = KyMobrixEngineSettings;

class EngineSettings : public ModelTest
{
protected:
    Settings settings;
};

TEST_F(EngineSettings, AScriptReadsAndWritesEachThroughItsOwnProperty)
{
    const struct {
        const char* stem;
        const char* property;
        double initial;
        const char* written;
        double read;
    } cases[] = {
        {"Gravity", "Gravity", 1, "5", 2},
        {"AirResistance", "Air Resistance", 0.15, "-1", 0},
        {"VelocityLimit", "Velocity Limit", 32.2, "50", 50},
        {"InitializationTime", "Initialization Time", 0, "11", 10},
        {"StartFromMemorizedPose", "Start Bones From Memorized Pose", 1, "false", 0},
        {"PoseTransitionTime", "Pose Transition Time", 1, "3", 3},
        {"FramesToSimulate", "Frames To Simulate", 0, "s.FsAnimatedCustom", 2},
        {"StabilizationTime", "Stabilization Time", 1, "4", 4},
        {"FramesPerSecondMultiplier", "Frames Per Second Multiplier", 2, "5", 5},
        {"Subframes", "Subframes", 8, "-3", -3},
        {"Iterations", "Iterations", 32, "6", 6},
        {"CollisionMeshResolution", "Collision Mesh Resolution", 0, "1", 1},
        {"CollisionMode", "Collision Mode", 1, "s.LineFaceCollision", 2},
        {"CollisionIterations", "Collision Iterations", 4, "7", 7},
    };
    publish("s", &settings);
    SignalCount changes(&settings, &Settings::settingsChanged);
    for (const auto& one : cases) {
        SCOPED_TRACE(one.stem);
        EXPECT_FLOAT_EQ(run(QString("s.get%1()").arg(one.stem)).toNumber(), one.initial);
        EXPECT_EQ(run(QString("s.set%1(%2); s.get%1()").arg(one.stem, one.written)).toNumber(), one.read);
        EXPECT_EQ(run(QString("s.findProperty('%1').getValue()").arg(one.property)).toNumber(), one.read);
        EXPECT_EQ(changes.take(), 1);
    }

    EXPECT_EQ(run("s.setVisualizeCellFrames([2, 3]); s.getVisualizeCellFrames().concat(s.getSimulationRange()).join()")
                  .toString(),
              "2,3,1,30");
    EXPECT_EQ(changes.take(), 0);
    EXPECT_EQ(settings.getRepulseDepthRatio(), 0.1f);
    EXPECT_EQ(settings.getRepulseStiffness(), 10000);
}

TEST_F(EngineSettings, ShowsTheTimesThatApplyAlsoInACopy)
{
    EXPECT_FALSE(settings.getStabilizationTimeControl()->isDynamicallyHidden());
    EXPECT_TRUE(settings.getSimulationRangeControl()->isDynamicallyHidden());
    settings.setFramesToSimulate(Settings::FsAnimatedCustom);

    KyElementDuplicateContext context;
    const std::unique_ptr<KyElement> element(settings.doDuplicateElement(&context));
    auto* copy = qobject_cast<Settings*>(element.get());
    ASSERT_NE(copy, nullptr);
    copy->setStartFromMemorizedPose(false);
    EXPECT_EQ(copy->getNumProperties(), 18);
    EXPECT_TRUE(copy->getStabilizationTimeControl()->isDynamicallyHidden());
    EXPECT_FALSE(copy->getSimulationRangeControl()->isDynamicallyHidden());
    EXPECT_TRUE(copy->getPoseTransitionTimeControl()->isDynamicallyHidden());
    EXPECT_FALSE(settings.getPoseTransitionTimeControl()->isDynamicallyHidden());
}

} // namespace
