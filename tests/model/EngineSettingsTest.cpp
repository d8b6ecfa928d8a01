/*
 * Checks the simulation settings as scripts, the property list and a duplicate see them. The first
 * test writes through the script setters and reads back through both the getter and the named
 * property, while a counter watches settingsChanged. The second compares the property list with a
 * table, row by row, and sends each property's own change signal. The third follows which time
 * properties are hidden as the choices they depend on change, in the settings and in a copy.
 */
#include "ModelTest.h"
#include "PropertyRows.h"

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
    // The stem forms the names of the getter and the setter, and `written` is a script expression.
    // `read` is the value after limits apply: a gravity of 5 comes back as 2 and an air resistance
    // of -1 as 0, but -3 subframes stay -3. Each `read` differs from its `initial`, so each write
    // is a real change.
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
        // The initial values 0.15 and 32.2 have no exact binary form, so they are compared with a
        // float's tolerance. The values read back later are whole numbers and compare exactly; a
        // script's true and false turn into 1 and 0.
        EXPECT_FLOAT_EQ(run(QString("s.get%1()").arg(one.stem)).toNumber(), one.initial);
        EXPECT_EQ(run(QString("s.set%1(%2); s.get%1()").arg(one.stem, one.written)).toNumber(), one.read);
        EXPECT_EQ(run(QString("s.findProperty('%1').getValue()").arg(one.property)).toNumber(), one.read);
        // One write gives one signal, and the reads in between give none. Taking the count also
        // resets it for the next case.
        EXPECT_EQ(changes.take(), 1);
    }

    EXPECT_EQ(run("s.setVisualizeCellFrames([2, 3]); s.getVisualizeCellFrames().concat(s.getSimulationRange()).join()")
                  .toString(),
              "2,3,1,30");
    // The frames at which cells are shown do not count as a change of the settings, though the new
    // pair was stored.
    EXPECT_EQ(changes.take(), 0);
    EXPECT_EQ(settings.getRepulseDepthRatio(), 0.1f);
    EXPECT_EQ(settings.getRepulseStiffness(), 10000);
}

TEST_F(EngineSettings, EveryPropertyIsMadeAsItsTableRowSays)
{
    const QStringList frames{"Current Frame", "Animated (Use Timeline Play Range)", "Animated (Custom)"};
    const QStringList modes{"Best - Continuous : CCD", "Better - Continuous : CCD Vertex-Face",
                            "Good - Discrete : Swept Vertex"};
    // The rows stand in the order of the property list, as the two are compared by index. An Int2
    // row has room for one number only, so both parts of those defaults are checked after the
    // loop.
    const PropertyRow rows[] = {
        tableRow("Gravity", "=", "Float", 1, "-2 to 2", "clamped", "Environment"),
        tableRow("Air Resistance", "=", "Float", 0.15, "0 to 1", "clamped", "Environment"),
        tableRow("Velocity Limit", "=", "Float", 32.2, "-", "hidden", "Environment/Advanced"),
        tableRow("Initialization Time", "=", "Float", 0, "0 to 10", "clamped", "Simulation/Initialization"),
        tableRow("Start Bones From Memorized Pose", "=", "Bool", 1, "-", "", "Simulation/Initialization"),
        tableRow("Pose Transition Time", "=", "Float", 1, "-", "", "Simulation/Initialization"),
        tableRow("Frames To Simulate", "=", "Enum", 0, "-", "", "Simulation/Duration", frames),
        tableRow("Stabilization Time", "=", "Float", 1, "-", "", "Simulation/Duration"),
        tableRow("Simulation Range", "=", "Int2", 1, "-", "", "Simulation/Duration"),
        tableRow("Visualize Cells at Frames", "=", "Int2", -1, "-", "", "Simulation/Duration"),
        tableRow("Frames Per Second Multiplier", "Frames Per Second (FPS) Multiplier", "Int", 2, "-", "",
                 "Simulation/Quality"),
        tableRow("Subframes", "=", "Int", 8, "-", "", "Simulation/Quality"),
        tableRow("Iterations", "Iterations (Per Subframe)", "Int", 32, "-", "", "Simulation/Quality"),
        tableRow("Collision Mesh Resolution", "=", "Enum", 0, "-", "", "Simulation/Collision", {"Base", "Viewport"}),
        tableRow("Collision Mode", "=", "Enum", 1, "-", "", "Simulation/Collision", modes),
        tableRow("Collision Iterations", "Collision Iterations (Per Subframe)", "Int", 4, "-", "",
                 "Simulation/Collision"),
        tableRow("Repulse Depth Ratio", "=", "Float", 0.1, "-", "hidden", "Simulation/Collision/Advanced"),
        tableRow("Repulse Stiffness Control", "=", "Float", 10000, "-", "hidden", "Simulation/Collision/Advanced"),
    };
    const KyPropertyList& properties = settings.getPropertyList();
    // The loop below indexes the rows by property, so a longer list must stop the test here before
    // it reads past the table.
    ASSERT_EQ(properties.size(), int(std::size(rows)));
    SignalCount changes(&settings, &Settings::settingsChanged);
    for (int i = 0; i < properties.size(); ++i) {
        expectRow(properties[i], rows[i]);
        // The signal is sent by hand with the value unchanged, which tests the connection to
        // settingsChanged apart from any setter.
        emit properties[i]->currentValueChanged();
        EXPECT_EQ(changes.take(), rows[i].name == "Visualize Cells at Frames" ? 0 : 1) << rows[i].name.toStdString();
    }
    EXPECT_EQ(settings.getSimulationRangeControl()->getDefaultInt2Value(), KyInt2(1, 30));
    EXPECT_EQ(settings.getVisualizeCellFramesControl()->getDefaultInt2Value(), KyInt2(-1, -1));
}

TEST_F(EngineSettings, ShowsTheTimesThatApplyAlsoInACopy)
{
    // By default only the current frame is simulated, so the stabilization time shows and the
    // simulation range is hidden. The custom choice swaps the two.
    EXPECT_FALSE(settings.getStabilizationTimeControl()->isDynamicallyHidden());
    EXPECT_TRUE(settings.getSimulationRangeControl()->isDynamicallyHidden());
    settings.setFramesToSimulate(Settings::FsAnimatedCustom);

    KyElementDuplicateContext context;
    const std::unique_ptr<KyElement> element(settings.doDuplicateElement(&context));
    auto* copy = qobject_cast<Settings*>(element.get());
    ASSERT_NE(copy, nullptr);
    // This is set on the copy alone and after the duplication, so the hiding below shows that the
    // copy's properties react to its own values. The original still shows its transition time.
    copy->setStartFromMemorizedPose(false);
    // As many as the table of the test above has rows: a copy neither loses properties nor gains
    // them twice.
    EXPECT_EQ(copy->getNumProperties(), 18);
    EXPECT_TRUE(copy->getStabilizationTimeControl()->isDynamicallyHidden());
    EXPECT_FALSE(copy->getSimulationRangeControl()->isDynamicallyHidden());
    EXPECT_TRUE(copy->getPoseTransitionTimeControl()->isDynamicallyHidden());
    EXPECT_FALSE(settings.getPoseTransitionTimeControl()->isDynamicallyHidden());
}

} // namespace
