/*
 * Drives the Mobrix simulation engine mostly through scripts and checks result codes, stored
 * frames, vertex positions and message texts. The fixture `Run` puts a sheet, an `errors` list and
 * the helpers `fall` and `at` into the script; a test typically changes the scene, runs the
 * engine, then reads back through `at`, `frameTimes` and `takeErrors`. `at` moves the scene time
 * as a side effect, and script variables live on from one `run` call to the next within a test.
 * Times are in ticks, 4800 to the second, with frames 160 apart; under the defaults of `fall` a
 * frame takes eight solver steps, 240 a second. `ProgressWatcher` listens to the engine's progress
 * and can cancel a run part way.
 */
#include "engine/KyMobrixEngine.h"
#include "engine/SettingsMaps.h"
#include "kycore/base/KyAppSettings.h"
#include "kycore/base/KyProgress.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/script/KyHost.h"
#include "support/KyhostProcess.h"
#include "support/ScriptTest.h"

#include <QProcess>

#include <csignal>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// How far a body falls in that many solver steps, when each moves it before gravity acts.
double freeFall(int steps, double stepsPerSecond = 240)
{
    // The first step moves nothing, since the body has no velocity yet, so the distances add up as
    // 0 + 1 + ... + (steps - 1), which is steps x (steps - 1) / 2. Eight steps at 240 a second
    // give 980.665 / 57600 x 28, about 0.477 cm; 32 steps give about 8.44 cm.
    return 980.665 / (stepsPerSecond * stepsPerSecond) * steps * (steps - 1) / 2;
}

/// How far a level sheet of `density` g/cm² falls in that many solver steps through air of `airResistance`, the
/// engine setting. Each step moves it before gravity acts, as in `freeFall`; then each of its `iterations` takes the
/// share airResistance / (iterations x steps per second) x area / mass of the velocity along the normal, which for a
/// level sheet is all of it, and moves it back by what it took. A sheet that stays level and flat stretches no spring.
double fallThroughAir(int steps, double stepsPerSecond, int iterations, double airResistance, double density)
{
    const double gravityPerStep = 980.665 / (stepsPerSecond * stepsPerSecond);
    // With 480 steps a second, 32 iterations, air resistance 0.15 and density 0.018, each
    // iteration takes about 0.054 % of the velocity, which makes about 1.7 % per step.
    const double dragPerIteration = airResistance / (iterations * stepsPerSecond) / density;
    double depth = 0, velocity = 0;
    for (int step = 0; step < steps; ++step) {
        depth += velocity;
        velocity += gravityPerStep;
        for (int iteration = 0; iteration < iterations; ++iteration) {
            // The loss is taken from the velocity as the previous iteration left it, so it
            // compounds. Taking the whole step's share at once would give a slightly larger drag.
            const double drag = dragPerIteration * velocity;
            velocity -= drag;
            depth -= drag;
        }
    }
    return depth;
}

/// Centimetres between a cloth resting on a collider and the collider: each surface keeps half its Collision Offset,
/// 0.2 cm by default, so that the two meet at their mean.
constexpr double restingGap = 0.2 / 2 + 0.2 / 2;

/// A deformer that fails as no deformer of the host is meant to, by throwing, once it is told to.
class ThrowingModifier : public KyModifier
{
public:
    KyError apply(KyVertexMesh&, KyNode&) override
    {
        // Until it is armed the modifier leaves the mesh untouched and reports success, so the
        // scene can be set up and evaluated with it in place.
        if (armed)
            throw std::runtime_error("the deformer broke");
        return KY_NO_ERROR;
    }

    bool armed = false;
};

/// Scripts get a dynamic `sheet` of 4 by 4 quads of 10 cm, and `fall(settings)` to drop it through empty space.
class Run : public ScriptTest
{
protected:
    Run()
    {
        // The include has to run first, because the script below uses names it does not declare
        // itself, such as `Meshes`.
        run(QString("include('%1');").arg(sourcePath("examples/lib/simulation.js")));
        // The end time 480 gives the four frames 0, 160, 320 and 480. Air and collisions are
        // switched off so that a fall can be compared with `freeFall`, and whatever a test passes
        // replaces these values key by key. The sheet has 25 vertices in rows of five: 0 is the
        // corner at (-20, 0, -20), 12 the centre and 20 to 24 the far row. `at` looks the sheet up
        // by its label unless it gets a node, so it still works after a scene has been reloaded.
        run(R"(
            var settings = engine.getPropertyHolder(), errors = [];
            engine.simulationError.connect(function (text) { errors.push(text); });
            var sheet = Scene.createMesh("sheet", Meshes.sheet({width: 40, depth: 40, columns: 4, rows: 4}));
            engine.addModifier(sheet, 1);
            function fall(given) {
                var map = {startTime: 0, endTime: 480, airDensity: 0, collisionIterations: 0, iterations: 2};
                for (var key in given)
                    map[key] = given[key];
                return engine.simulate(Scene.getNodeList(), [], map);
            }
            function at(time, vertex, node) {
                Scene.setTime(time);
                return Scene.getVertices(node || Scene.findNodeByLabel("sheet"))[vertex];
            })");
    }

    std::vector<KyTime> frameTimes(const QString& node = "sheet")
    {
        std::vector<KyTime> times;
        // The result of `findOn` is used unchecked, so the named node must carry a Mobrix
        // modifier. One that was never simulated gives an empty list.
        for (const auto& frame : KyMobrixModifier::findOn(object<KyNode>(node))->getSimulationFrames())
            times.push_back(frame.time);
        return times;
    }

    // Splicing empties the list while returning it, so each call yields the messages since the
    // previous one. A test that expects none after an earlier failure has to have taken that
    // failure's text first.
    QStringList takeErrors() { return run("errors.splice(0, errors.length)").toVariant().toStringList(); }
};

/// Records the progress texts, and cancels once the scene has reached a time, or a stage's progress a step.
class ProgressWatcher : public KyProgressListener
{
public:
    // The defaults are the largest values of their types, so a watcher made without arguments in
    // effect just records. It listens from construction on, and must therefore exist before the
    // run it is to observe.
    explicit ProgressWatcher(KyTime cancelAt = INT_MAX, qint64 cancelAtStep = LLONG_MAX)
        : m_cancelAt(cancelAt), m_cancelAtStep(cancelAtStep), m_before(KyProgress::setListener(this))
    {}
    // Puts back the listener that was there before, so watchers must be destroyed in the reverse
    // order of their creation. As local variables they are.
    ~ProgressWatcher() override { KyProgress::setListener(m_before); }

    void progressChanged(const KyProgress& progress) override
    {
        const QString text = progress.getText();
        // The trailing space in "Simulating " keeps the enclosing progress "Simulating..." out,
        // while "Simulating Animation..." and "Initializing Simulation..." count. Without that,
        // the steps of the enclosing progress would overwrite those of the stage.
        if (text.startsWith("Simulating ") || text.endsWith(" Simulation..."))
            lastStep = progress.getStep();
        // Checked on each report, whatever its text, against the last step noted. Once a limit is
        // reached, further reports ask for the cancel again.
        if (kyScene->getTime() >= m_cancelAt || lastStep >= m_cancelAtStep)
            KyProgress::cancelRunning();
    }
    void progressFinished(const KyProgress& progress) override
    {
        if (!progress.getText().startsWith("Preparing"))
            finished += progress.getText();
    }

    QStringList finished;
    qint64 lastStep = 0; ///< of the latest stage

private:
    KyTime m_cancelAt;
    qint64 m_cancelAtStep;
    // Declared last, hence initialized last: the watcher registers itself only after its limits,
    // `finished` and `lastStep` have their values, so a report can't meet a half-built object.
    KyProgressListener* m_before;
};

} // namespace

TEST_F(Run, FreeFallMatchesTheClosedFormWhereverTheNodeIsAndAfterLoading)
{
    for (const char* placement :
         {"", "sheet.getXPosControl().setValue(30); sheet.setOrigin([5, 6, 7])", "sheet.getZRotControl().setValue(70)",
          "sheet.getScaleControl().setValue(2); sheet.getXScaleControl().setValue(-0.5)"}) {
        SCOPED_TRACE(placement);
        // The sheet is looked up again because the previous round cleared and reloaded the scene.
        // The old frames are dropped before `rest` is read, which would otherwise hold a fallen
        // position. The placements add up from round to round, since the loaded scene keeps the
        // earlier ones.
        run(QString("sheet = Scene.findNodeByLabel('sheet'); engine.clearSimulation(); %1; var rest = at(0, 3);")
                .arg(placement));
        ASSERT_EQ(number("fall()"), 0);
        EXPECT_EQ(kyScene->getTime(), 480);

        // Clearing the scene before loading makes sure that the positions checked below come from
        // the file and not from memory.
        run("Scene.save(tempDir + '/fall.kyf'); Scene.clear(); Scene.load(tempDir + '/fall.kyf');");
        for (int frame = 0; frame < 4; ++frame) {
            // The frame at the start time already holds one step of the scene, that is eight
            // solver steps. Frame 0 therefore lies about 0.48 cm below the rest position and frame
            // 3, at time 480, about 8.44 cm.
            EXPECT_NEAR(number(QString("rest[1] - at(%1, 3)[1]").arg(frame * 160)), freeFall(8 * (frame + 1)), 1e-3);
            EXPECT_NEAR(number(QString("rest[0] - at(%1, 3)[0]").arg(frame * 160)), 0, 1e-3);
        }
        // Time 80 lies halfway between two stored frames, and the position there is their linear
        // mean: (0.477 + 2.043) / 2, about 1.26 cm. The true parabola would give another value.
        EXPECT_NEAR(number("rest[1] - at(80, 3)[1]"), (freeFall(8) + freeFall(16)) / 2, 1e-3);
    }
}

TEST_F(Run, CurrentFrameLeavesOneFrameAtTheSceneTime)
{
    // Every default: the Stabilization Time of 1 s at the step of 160 / 2 ticks (FPS multiplier 2) is 60 steps and
    // the one at its start, each of 8 sub-frames, so 480 solver steps a second with 32 iterations each, through the
    // Air Resistance 0.15 on cloth of the Density 180 g/m². The air holds the sheet back to about a fifth of its fall.
    constexpr int stabilizingSteps = (60 + 1) * 8;
    constexpr double clothDensity = 180 * 1e-4; // g/cm²
    run("Scene.setTime(1234)");
    ASSERT_EQ(number("engine.simulate()"), 0);
    EXPECT_NEAR(number("-at(1234, 0)[1]"), fallThroughAir(stabilizingSteps, 480, 32, 0.15, clothDensity), 0.05);
    EXPECT_NEAR(number("-at(1234, 12)[1]"), number("-at(1234, 0)[1]"), 1e-3) << "the sheet stays level";

    // Without air the same 488 steps are a plain free fall of about 506 cm. The tolerance is
    // therefore wider than in the tests with short falls.
    run("settings.setAirResistance(0); settings.setIterations(1); settings.setCollisionIterations(0);");
    ASSERT_EQ(number("engine.simulate()"), 0);
    // The time 1234 is no multiple of 160: a run for the current frame stores its frame at the
    // exact scene time, without rounding it to a frame.
    EXPECT_THAT(frameTimes(), ElementsAre(1234));
    EXPECT_NEAR(number("-at(1234, 0)[1]"), freeFall(stabilizingSteps, 480), 0.1);

    // Bones may be led from their memorized pose, but there are none: nothing would be stored.
    const QString nothing = "Nothing would be simulated: for the current frame, Stabilization Time and Initialization "
                            "Time are both 0, and no bone is away from its memorized pose.";
    run("settings.setStabilizationTime(0)");
    EXPECT_EQ(number("engine.simulate()"), KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(takeErrors(), ElementsAre(nothing));
    EXPECT_THAT(frameTimes(), ElementsAre(1234)) << "nothing is erased";
    // The same refusal is reached through a script's map, where `fall` supplies the other values,
    // as through the engine's own settings above.
    EXPECT_EQ(number("fall({startTime: 1234, currentFrameOnly: true, stabilizationTime: 0})"),
              KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(takeErrors(), ElementsAre(nothing));
    EXPECT_THAT(frameTimes(), ElementsAre(1234));

    // A time for the initialization stage is enough by itself to make the run worthwhile again.
    run("settings.setInitializationTime(0.01)");
    EXPECT_EQ(number("engine.simulate()"), 0);
    EXPECT_THAT(frameTimes(), ElementsAre(1234));
}

TEST_F(Run, EveryFrameOfARangeIsStoredWhateverTheMultiplier)
{
    // With this setting at 2 the frames come from the simulation range; further down it is set to
    // 1, and they come from the scene's play range.
    run("settings.setSubframes(1); settings.setIterations(0); settings.setCollisionIterations(0);"
        "settings.setFramesToSimulate(2);");
    // Most of these multipliers do not divide 160. With 3 a step is 53 1/3 ticks long, so a run
    // that added up rounded steps would miss the frame times, store frames twice or lose the last
    // one. The ranges also cover negative frames and a single one, frame 5 at time 800.
    for (const auto& [multiplier, first, last] :
         {std::tuple(3, 0, 27), {6, 0, 14}, {9, 1, 10}, {11, -3, 0}, {2, 5, 5}}) {
        run(QString("settings.setFramesPerSecondMultiplier(%1); settings.setSimulationRange([%2, %3]);")
                .arg(multiplier)
                .arg(first)
                .arg(last));
        std::vector<KyTime> expected;
        for (int frame = first; frame <= last; ++frame)
            expected.push_back(frame * 160);
        ASSERT_EQ(number("engine.simulate()"), 0);
        EXPECT_EQ(frameTimes(), expected) << "multiplier " << multiplier;
    }

    // The play range is rounded to whole frames, also before time 0.
    run("settings.setFramesToSimulate(1); settings.setFramesPerSecondMultiplier(2);");
    // Rounding goes to the nearest frame, not towards zero: -250 / 160 is -1.56 and becomes -2,
    // and 90 / 160 is 0.56 and becomes 1. With start and end both at 100 one frame remains, at
    // time 160, since 100 / 160 is 0.63.
    for (const auto& [start, end, first, last] : {std::tuple(-160, 320, -1, 2), {-250, 90, -2, 1}, {100, 100, 1, 1}}) {
        run(QString("Scene.setPlayRange(%1, %2)").arg(start).arg(end));
        std::vector<KyTime> expected;
        for (int frame = first; frame <= last; ++frame)
            expected.push_back(frame * 160);
        ASSERT_EQ(number("engine.simulate()"), 0);
        EXPECT_EQ(frameTimes(), expected) << "play range " << start << " to " << end;
        EXPECT_EQ(kyScene->getTime(), expected.back());
    }
}

TEST_F(Run, FreeVerticesStayBehindAnAnimatedNodeAndPinnedOnesFollowIt)
{
    run("sheet.getXPosControl().setValue(0, 0); sheet.getXPosControl().setValue(480, 30);");
    ASSERT_EQ(number("fall()"), 0);
    // The node travels 30 cm along X during the run. A free vertex has nothing that pulls it
    // along, so it keeps its place in the scene at x = -20.
    EXPECT_NEAR(number("at(480, 0)[0]"), -20, 1e-3);

    run("pin(sheet, function (vertex) { return vertex < 5; })");
    ASSERT_EQ(number("fall({iterations: 16})"), 0);
    // Pinned vertex 0 goes with the node from x = -20 to 10. The comparison is by text, so the
    // vertex may not drift even slightly, neither sideways nor under gravity.
    EXPECT_EQ(text("at(480, 0)"), "10,0,-20");
    EXPECT_GT(number("at(480, 5)[0]"), 0) << "the row beside the pinned one is dragged along";
}

TEST_F(Run, AnAnimatedColliderLiftsTheCloth)
{
    run(R"(var lift = Scene.createMesh("lift", Meshes.sheet({columns: 3, rows: 3, center: [1, -2, 2]}));
           lift.getYPosControl().setValue(0, 0);
           lift.getYPosControl().setValue(1600, 12);)");
    // At time 1440 the collider is at -2 + 10.8 = 8.8 and the sheet at 9.0; at 1600 they are at 10
    // and 10.2. Two corners and the centre are compared, so a tilted or sagging sheet fails too.
    ASSERT_EQ(number("fall({endTime: 1600, collisionIterations: 2, iterations: 8})"), 0);
    // The collider rises by 12 cm from -2 over the run; the sheet lies on it, level, wherever it is by then.
    for (const int time : {1440, 1600})
        for (const int vertex : {0, 12, 24})
            EXPECT_NEAR(number(QString("at(%1, %2)[1]").arg(time).arg(vertex)), -2 + 12.0 * time / 1600 + restingGap,
                        1e-3)
                << time;
}

TEST_F(Run, TheMemorizedPoseLeadsBonesIntoPlaceAndLeavesNoController)
{
    // A tray on a bone starts under the sheet and is posed above it: only a transition takes the sheet along.
    run(R"(var tray = Scene.createMesh("tray", Meshes.sheet({columns: 3, rows: 3, center: [1, -1, 2]}), new KyFigure());
           var bone = new KyBone("hip"), skin = new KySkinBinding(), weights = new KyWeightMap(16);
           tray.addNodeChild(bone, false);
           weights.fill(1);
           skin.addBoneBinding(bone, weights);
           tray.getObject().addModifier(skin);
           bone.getYPosControl().setValue(6);
           var map = {currentFrameOnly: true, stabilizationTime: 800, poseTransitionTime: 1600,
                      collisionIterations: 2, iterations: 8};)");
    ASSERT_EQ(number("fall(map)"), 0);
    // The tray's surface lies at -1 and its bone lifts it by 6, to 5. Without the transition it is
    // there from the start, above the sheet at 0, and the sheet falls away beneath it.
    EXPECT_LT(number("at(0, 12)[1]"), -5);

    // Created after the first run, so that `finished` holds the stages of the second one alone
    // when it is compared below.
    const ProgressWatcher watcher;
    run("map.startFromMemorizedPose = true; map.initializationTime = 160;");
    ASSERT_EQ(number("fall(map)"), 0);
    // With the transition the tray passes the sheet on its way up and carries it to 5, plus the
    // gap of 0.2.
    EXPECT_NEAR(number("at(0, 12)[1]"), -1 + 6 + restingGap, 1e-3) << "on the tray in its posed place";
    EXPECT_THAT(frameTimes(), ElementsAre(0));
    // The bone is moved during the run, but no animation keys may stay behind on its control, or
    // the user's pose would have become an animation.
    EXPECT_EQ(number("bone.getYPosControl().getNumControllers()"), 0);
    // The stages finish in the order in which they run. "Simulating..." comes last because it
    // encloses the others.
    EXPECT_THAT(watcher.finished, ElementsAre("Initializing Simulation...", "Simulating From Memorized Pose...",
                                              "Stabilizing Simulation...", "Simulating..."));

    // The pose stage alone stores a frame.
    run("map.initializationTime = 0; map.stabilizationTime = 0; bone.getYPosControl().setValue(5);");
    EXPECT_EQ(number("fall(map)"), 0);
    EXPECT_THAT(frameTimes(), ElementsAre(0));
}

TEST_F(Run, PinnedVerticesFollowTheirBone)
{
    // The sheet is built anew because this one needs a figure as its object to carry a bone and a
    // skin binding. The old one is removed first, so that the label "sheet" leads `at` and
    // `frameTimes` to the new one. The weight map has 25 entries, one for each vertex.
    run(R"(Scene.removeNode(sheet);
           sheet = Scene.createMesh("sheet", Meshes.sheet({width: 40, depth: 40, columns: 4, rows: 4}), new KyFigure());
           var bone = new KyBone("hip"), skin = new KySkinBinding(), weights = new KyWeightMap(25);
           sheet.addNodeChild(bone, false);
           weights.fill(1);
           skin.addBoneBinding(bone, weights);
           sheet.getObject().addModifier(skin);
           engine.addModifier(sheet, 1);
           pin(sheet, function (vertex) { return vertex < 5; });
           bone.getYPosControl().setValue(0, 0);
           bone.getYPosControl().setValue(4800, 100);)");
    ASSERT_EQ(number("fall({endTime: 4800, iterations: 16, airDensity: 0.5})"), 0);
    EXPECT_NEAR(number("at(4800, 2)[1]"), 100, 1e-3);
    // The pinned row ends at a height of 100 and the sheet is 40 cm long, hence 60. The wide
    // tolerance leaves room for stretch and swing.
    EXPECT_NEAR(number("at(4800, 22)[1]"), 60, 6) << "the far edge hangs the sheet's length below";
}

TEST_F(Run, WindPushesWithItsScaleAndStaysFiniteWithoutIterations)
{
    run(R"(Scene.removeNode(sheet);
           sheet = Scene.createMesh("sheet", Meshes.sheet({width: 10, depth: 10, columns: 1, rows: 1, upright: true,
                                                           center: [0, 0, -50]}));
           engine.addModifier(sheet, 1);
           Scene.addNode(new KyMobrixWindNode());)");
    // Without gravity the wind alone moves the quad, so its whole displacement can be put down to
    // the wind.
    ASSERT_EQ(number("fall({gravity: 0, iterations: 32, endTime: 160})"), 0);
    // 7680 is 240 solver steps a second times the 32 iterations given above, the same division
    // into iterations as in `fallThroughAir`.
    const double pushPerStep = 5 * (2.0 / 7680) / 0.45;
    // The frame at 160 is the second one, so 16 solver steps have passed. The push already moves
    // the quad in the step that adds it, so the sum runs from 1 to 16, which is 136, and not from
    // 0 to 15 as in `freeFall`. The result is about 0.39 cm towards negative Z.
    EXPECT_NEAR(number("-50 - at(160, 0)[2]"), pushPerStep * 16 * 17 / 2, 1e-3);

    // The share per iteration has no value when there are no iterations. Had the positions ceased
    // to be finite, the run would report a failure, as ADivergedFrameIsReportedAndNotStored shows.
    EXPECT_EQ(number("fall({iterations: 0})"), 0);
}

TEST_F(Run, AnAddOnHangsFromItsParentEvenThroughAGroupNode)
{
    // The tail is 10 cm wide around (-15, 0, 25), so its vertex 0 starts at (-20, 0, 20), exactly
    // on vertex 20 of the sheet. The group between them has no geometry, so the attachment must be
    // found on the node above it.
    run(R"(var group = new KyGroupNode("group");
           sheet.addNodeChild(group, false);
           var tail = Scene.createMesh("tail", Meshes.sheet({width: 10, depth: 10, columns: 1, rows: 1,
                                                             center: [-15, 0, 25]}));
           group.addNodeChild(tail, false);
           engine.addModifier(tail, 2);
           pin(sheet, function (vertex) { return vertex < 5; });)");
    ASSERT_EQ(number("fall({iterations: 8, endTime: 1600})"), 0);
    // Shows first that the corner has really moved, since two vertices that both stayed at rest
    // would pass the comparison below as well.
    EXPECT_LT(number("at(1600, 20)[1]"), -10);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(number(QString("at(1600, 20)[%1] - at(1600, 0, tail)[%1]").arg(axis)), 0, 1e-4);
}

TEST_F(Run, CancellingKeepsTheFramesSoFarAndIsNoError)
{
    // The cancel comes as soon as the scene reaches 160. Both frames up to then stay, although the
    // run was meant to reach 4800.
    const ProgressWatcher watcher(160);
    EXPECT_EQ(number("fall({endTime: 4800})"), KY_USER_CANCELLED_ERROR);
    EXPECT_THAT(frameTimes(), ElementsAre(0, 160)) << "the step under way is not stored";
    EXPECT_THAT(takeErrors(), IsEmpty());
}

TEST_F(Run, ACancelIsHeardAtTheEndOfTheSubFrame)
{
    // Without collision iterations each of the eight sub-frames of a step is one step of the progress.
    for (const auto& [cancelAt, frames] : {std::pair(3, 0), {8, 1}, {9, 1}}) {
        // The time limit is out of reach here, so the step count alone cancels. After 3 sub-frames
        // no step is complete and no frame is stored; after 8 the first is complete; after 9 the
        // second has just begun and is dropped.
        const ProgressWatcher watcher(INT_MAX, cancelAt);
        EXPECT_EQ(number("fall({endTime: 4800})"), KY_USER_CANCELLED_ERROR);
        // Equality shows that no further sub-frame ran after the cancel.
        EXPECT_EQ(watcher.lastStep, cancelAt);
        EXPECT_EQ(frameTimes().size(), frames) << "a whole step is stored";
    }
}

TEST_F(Run, CancellingTheFirstStageSkipsTheOthersAndKeepsItsFrame)
{
    run("Scene.setTime(320)");
    // Nine sub-frames are one whole step of the initialization and the start of a second, so there
    // is a state worth storing.
    const ProgressWatcher watcher(INT_MAX, 9);
    EXPECT_EQ(number("fall({startTime: 320, currentFrameOnly: true, initializationTime: 1600})"),
              KY_USER_CANCELLED_ERROR);
    EXPECT_THAT(frameTimes(), ElementsAre(320));
    // "Stabilizing Simulation..." is missing, as that stage was not entered after the cancel.
    EXPECT_THAT(watcher.finished, ElementsAre("Initializing Simulation...", "Simulating..."));
    EXPECT_THAT(takeErrors(), IsEmpty());
}

TEST_F(Run, CtrlCEndsTheRunOfAKyhostProcess)
{
    // The end time stands for a million frames, so that the process is still simulating when the
    // signal comes. The text printed at time 320 tells the test when the run is under way.
    const QString script = writeFile("long.js", QString(R"(include("%1");
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        var sheet = Scene.createMesh("sheet", Meshes.sheet());
        engine.addModifier(sheet, 1);
        Scene.timeChanged.connect(function (time) { if (time == 320) print("under way"); });
        var code = engine.simulate([sheet], [], {endTime: 160000000, iterations: 1, collisionIterations: 0});
        print(code, Scene.getVertices(sheet)[0][1] < -1);)")
                                                    .arg(sourcePath("examples/lib/meshes.js"))
                                                    .toUtf8());
    QProcess process;
    startKyhost(process, {script});
    ASSERT_TRUE(process.waitForReadyRead(-1));
    // Sent only after the first output. An earlier signal could arrive before the simulation has
    // begun and would then test something else.
    kill(static_cast<pid_t>(process.processId()), SIGINT);
    // The script goes on after the cancelled run: it prints the code 100 and `true`, since the
    // sheet has already dropped by more than 1 cm in the frames that were kept.
    EXPECT_THAT(finishKyhost(process).out, HasSubstr("100 true"));
}

TEST_F(Run, ATerminalShowsTheProgressOfEachStage)
{
    const QString script = writeFile("stages.js", QString(R"(include("%1");
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        var sheet = Scene.createMesh("sheet", Meshes.sheet({columns: 4, rows: 4}));
        engine.addModifier(sheet, 1);
        print("result", engine.simulate([sheet], [], {initializationTime: 160, endTime: 1600, iterations: 1,
                                                      collisionIterations: 0}));)")
                                                      .arg(sourcePath("examples/lib/meshes.js"))
                                                      .toUtf8());
    // The bar goes to stderr only when that is a terminal: here a pseudo-terminal, which also takes stdout.
    const QString command = QString("'%1' '%2'").arg(KyHost::installedPath("bin/kyhost"), script);
    QProcess process;
    // The `script` utility runs the command in a pseudo-terminal. With `--return` it passes on the
    // exit code of the command, without which the check for 0 below would say nothing about
    // kyhost; the recording goes to /dev/null.
    process.start("script", {"--quiet", "--return", "--command", command, "/dev/null"});
    const KyhostResult result = finishKyhost(process);
    EXPECT_EQ(result.exitCode, 0);
    for (const char* shown : {"% 0:00:", "Initializing Simulation...", "Simulating Animation...", "result 0"})
        EXPECT_THAT(result.out, HasSubstr(shown));

    EXPECT_THAT(runKyhost({script}).err, testing::Not(HasSubstr("Simulating Animation..."))) << "not on a pipe";
}

TEST_F(Run, RefusedSettingsEraseNothing)
{
    using namespace KyMobrixSimulation;
    ASSERT_EQ(number("fall()"), 0);
    // Some of these would look valid after a careless conversion: 4294967304 is 2^32 + 8 and wraps
    // to 8 in 32 bits, `null` becomes 0 and `[480]` becomes 480 under JavaScript's rules. In -2e9
    // to 2e9 each end fits into 32 bits, but the length of 4e9 does not.
    for (const QString& given :
         {QString("sceneTimeStep: 0"), QString("simulationTimeStep: 0.5"), QString("subFrames: 0"),
          QString("endTime: -160"), QString("startTime: -2e9, endTime: 2e9"),
          QString("startTime: 2147483000, currentFrameOnly: true"), QString("endTime: 1e12"), QString("gravity: NaN"),
          QString("subFrames: %1").arg(maxSubFrames + 1), QString("iterations: %1").arg(maxIterations + 1),
          QString("collisionIterations: %1").arg(maxCollisionIterations + 1),
          QString("collisionIterations: -%1").arg(maxCollisionIterations + 1), QString("iterations: 'many'"),
          QString("collisionIterations: null"), QString("iterations: 2.5"), QString("iterations: 4294967304"),
          QString("gravity: 'down'"), QString("endTime: [480]")}) {
        SCOPED_TRACE(given.toStdString());
        EXPECT_EQ(number(QString("fall({%1})").arg(given)), KY_OPERATION_FAILED_ERROR);
        EXPECT_THAT(takeErrors().join('|').toStdString(), testing::StartsWith("Invalid simulation settings."));
        // The four frames of the first run must survive each refusal, so the settings have to be
        // checked before old frames are erased.
        EXPECT_THAT(frameTimes(), ElementsAre(0, 160, 320, 480));
    }

    // The engine's setting counts by its magnitude, and the refusal names it.
    run("settings.setSubframes(-2147483648)");
    // The magnitude of -2147483648 is one more than the largest 32-bit integer, so the message
    // shows the nearest value that fits, 2147483647.
    EXPECT_EQ(number("engine.simulate()"), KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(takeErrors(), ElementsAre("Invalid simulation settings. Subframes is 2147483647, more than the 1000 "
                                          "that a run can take."));
    EXPECT_THAT(frameTimes(), ElementsAre(0, 160, 320, 480));
}

TEST_F(Run, HairCountsAboveTheirLimitsAreRefusedBeforeAnythingIsErased)
{
    using namespace KyMobrixSimulation;
    run(QString("include('%1');").arg(sourcePath("examples/lib/head.js")));
    run(R"(var scalp = Scene.createMesh("scalp", Head.scalp(2)), hair = Scene.createMesh("hair", Head.guides(2, 10, 4));
           scalp.addNodeChild(hair, false);
           engine.addHairModifiers(hair);
           engine.addModifier(hair, 1);
           hair.getObject().findModifier("Mobrix Hair Generator").setGenerateHairs(false);)");
    ASSERT_EQ(number("fall({endTime: 0})"), 0);
    // Each row holds the end of the getter's and setter's names, the label expected in the
    // message, and the limit.
    const std::tuple<const char*, const char*, int> counts[] = {
        {"HairSampleRate", "Hair Sample Rate", maxHairSampleRate},
        {"HairConstraintIterations", "Hair Constraint Iterations", maxHairConstraintIterations},
        {"LocalShapeConstraintIterations", "Local Shape Constraint Iterations", maxLocalShapeConstraintIterations},
        {"LengthConstraintsIterations", "Length Constraints Iterations", maxLengthConstraintsIterations},
    };
    for (const auto& [stem, label, limit] : counts) {
        // One above the limit is the smallest value that must be refused. The old value is
        // remembered in the script and put back at the end of the round; otherwise the next round
        // would have two counts out of range and might be told of the wrong one.
        run(QString("var before = surfaceOf(hair, 'Hair').get%1(); surfaceOf(hair, 'Hair').set%1(%2);")
                .arg(stem)
                .arg(limit + 1));
        EXPECT_EQ(number("fall({endTime: 0})"), KY_OPERATION_FAILED_ERROR);
        EXPECT_THAT(takeErrors(), ElementsAre(QString("Invalid simulation settings. %1 of the surface \"Hair\" of "
                                                      "\"hair\" is %2, more than the %3 that a run can take.")
                                                  .arg(label)
                                                  .arg(limit + 1)
                                                  .arg(limit)));
        EXPECT_THAT(frameTimes("hair"), ElementsAre(0));
        run(QString("surfaceOf(hair, 'Hair').set%1(before)").arg(stem));
    }
}

TEST_F(Run, ADivergedFrameIsReportedAndNotStored)
{
    // The gravity is close to the largest value of a float, about 3.4e38, and the steps are a
    // whole second long. Frame 0 is still finite, but what it has gained carries frame 1 beyond
    // the range.
    EXPECT_EQ(number("fall({gravity: 3e38, simulationTimeStep: 4800, sceneTimeStep: 4800, endTime: 48000, "
                     "iterations: 0})"),
              KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(frameTimes(), ElementsAre(0));
    const char* fault = "The simulation of \"sheet\" went wrong at frame 1 (time 4800): its positions are not finite. "
                        "The frames before it were kept.";
    // One fault is told in two forms: listeners get it behind a general sentence, the log behind
    // "ERROR: ".
    EXPECT_THAT(takeErrors(), ElementsAre(QString("Error during simulation. See log for more details. ") + fault));
    EXPECT_THAT(log(), HasSubstr(std::string("ERROR: ") + fault));
}

TEST_F(Run, ANodeScaledToNothingGetsZeroOffsets)
{
    // A scale of 0 can't be inverted, so there is no way back from a simulated position in the
    // scene to an offset in the node's own space.
    run("sheet.getYScaleControl().setValue(0)");
    ASSERT_EQ(number("fall()"), 0);
    run("sheet.getYScaleControl().setValue(1)");
    // With the scale restored the frames show the sheet exactly at rest, which proves that the
    // stored offsets are zeros and not infinite or undefined numbers.
    EXPECT_EQ(text("at(480, 0)"), "-20,0,-20");
}

TEST_F(Run, TellsWhatWouldGiveItSomethingToSimulate)
{
    const QString lead = "No objects to simulate. To simulate, perform one of the following actions:\n\n - ";
    const QString last = "Add a Mobrix compatible object to the scene";
    // The cases build on one another and must stay in this order. The second makes the sheet
    // visible again before freezing it, the fourth gives the sheet back the modifier that the
    // third removed, and the last empties the scene, which leaves a single suggestion in a
    // sentence instead of a list.
    const std::pair<const char*, QString> cases[] = {
        {"sheet.setVisible(false)",
         lead + "Re-enable visibility for an object that is currently invisible to simulation\n - " + last},
        {"sheet.setVisible(true); engine.findMobrixModifierOnNode(sheet).setFreezeSimulation(true)",
         lead + "Re-enable simulation for an object that is currently frozen\n - " + last},
        {"engine.removeModifier(sheet)",
         lead + "Add a Mobrix modifier to an object that is already in the scene\n - " + last},
        {"engine.addModifier(sheet, 0)",
         lead + "Modify an object currently set as a static type to be a dynamic type\n - " + last},
        {"Scene.clear()", "No objects to simulate. " + last + "."},
    };
    for (const auto& [change, expected] : cases) {
        run(change);
        EXPECT_EQ(number("engine.simulate()"), KY_OPERATION_FAILED_ERROR);
        EXPECT_THAT(takeErrors(), ElementsAre(expected));
    }
}

TEST_F(Run, SetUpFailuresHaveTheirTexts)
{
    // A sheet that is held everywhere runs, and stays where it is.
    run("surfaceOf(sheet).setDynamicsStrength(0)");
    EXPECT_EQ(number("fall()"), KY_NO_ERROR);
    EXPECT_THAT(takeErrors(), ElementsAre());
    // Comparing the JSON texts asks for identical numbers, not just close ones.
    EXPECT_TRUE(run("JSON.stringify(at(480, 7)) === JSON.stringify(at(0, 7))").toBool());

    run("surfaceOf(sheet).setDynamicsStrength(1); engine.addModifier(sheet, 3);");
    EXPECT_EQ(number("fall()"), KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(takeErrors(), ElementsAre("Error preparing volumetric objects. The volume \"sheet\" cannot be filled "
                                          "with cells: none of its simulated surfaces is skin, so nothing would bound "
                                          "them."));
    EXPECT_THAT(log(), HasSubstr("Cell Population Failed"));

    // One triangle alone has too few faces for a collision tree, and nothing to collide with: it falls freely.
    run(R"(Scene.removeNode(sheet);
           var triangle = Scene.createMesh("triangle", {vertices: [[0, 0, 0], [10, 0, 0], [0, 0, 10]],
                                                        faces: [[0, 1, 2]]});
           engine.addModifier(triangle, 1);)");
    EXPECT_EQ(number("fall()"), KY_NO_ERROR);
    EXPECT_THAT(takeErrors(), ElementsAre());
    // An unhindered fall over the four frames is about 8.4 cm, so the limit of 5 tells it clearly
    // from a triangle that is stuck.
    EXPECT_LT(number("at(480, 2, triangle)[1]"), -5);
    // The fall is straight down, so Z must not change at all.
    EXPECT_EQ(number("at(480, 2, triangle)[2]"), 10);
}

TEST_F(Run, AnythingElseThatFailsIsAnUnknownErrorWithItsCauseInTheLog)
{
    // The test goes on using this pointer after adding the modifier, so the sheet's object has to
    // keep it alive until the end.
    auto* deformer = new ThrowingModifier;
    object<KyNode>("sheet")->getObject()->addModifier(deformer);
    run("Scene.setTime(160)");
    // Armed only after the scene time has been set, so that the exception is thrown inside the run
    // and not in the test's own call.
    deformer->armed = true;
    EXPECT_EQ(number("fall()"), KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(takeErrors(), ElementsAre("Unknown simulation error, see log for details."));
    EXPECT_THAT(log(), HasSubstr("ERROR: the deformer broke"));
    deformer->armed = false;
    // A run after the exception works normally, so the engine left nothing locked or half done.
    EXPECT_EQ(number("fall()"), 0);
    EXPECT_THAT(takeErrors(), IsEmpty());
}

/// A script's map takes the iteration counts by their magnitude, as the engine's settings do, and a node named twice
/// is simulated once: a sheet that falls onto a box from 2 cm comes to rest on it either way.
TEST_F(Run, AScriptsMapTakesCountsByTheirMagnitudeAndANodeNamedTwiceOnce)
{
    // The box is 20 cm high around y = 10, so its top is at 20, and the sheet starts at 22. At 60
    // cm the box is wider than the sheet, which therefore can't slip over its edge.
    run(R"(var box = Scene.createMesh("box", Meshes.box({size: [60, 20, 60], center: [0, 10, 0]}));
           sheet.getYPosControl().setValue(22);
           function lowest() {
               return Math.min.apply(null, Scene.getVertices(sheet).map(function (v) { return v[1]; }));
           }
           function settle(nodes, given) {
               var map = {startTime: 0, endTime: 960, airDensity: 0, collisionIterations: 4, iterations: 2};
               for (var key in given)
                   map[key] = given[key];
               var code = engine.simulate(nodes, [], map);
               Scene.setTime(960);
               return [code, lowest()];
           })");
    // Keeps the result code and the lowest height as one text. The comparisons below are then
    // exact: a count taken differently, or a sheet simulated twice, would change at least the last
    // digits.
    const std::string resting = text("settle([sheet, box], {})").toStdString();
    EXPECT_NEAR(number("lowest()"), 20 + restingGap, 0.1);
    EXPECT_EQ(text("settle([sheet, box], {collisionIterations: -4})").toStdString(), resting);
    EXPECT_EQ(text("settle([sheet, box, sheet, sheet], {})").toStdString(), resting);
}

TEST_F(Run, ScriptMapsStayPairedWithTheirNodesAndNeedNoModifier)
{
    // Two nodes with one map can't be paired. The call fails by its code alone and no error text
    // is sent.
    EXPECT_EQ(number("engine.simulate([sheet, sheet], [{}], {})"), KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(takeErrors(), IsEmpty());

    run("engine.removeModifier(sheet); engine.removeSettingsProviders(sheet);");
    // The 5 is no node and is passed over together with its map, so the sheet still gets the
    // second one. If just the node were dropped, the sheet would get the empty map and, having no
    // modifier left, would not be simulated.
    ASSERT_EQ(number("engine.simulate([5, sheet], [{}, {isSim: true, objType: 1}], {endTime: 0, airDensity: 0})"), 0);
    EXPECT_NEAR(number("-at(0, 0)[1]"), freeFall(8), 1e-3);
}

TEST_F(Run, AFrozenObjectKeepsItsFramesThroughLaterRuns)
{
    // These four frames are what the later, shorter run must leave alone.
    ASSERT_EQ(number("fall()"), 0);
    // A frozen volume is only a collider, and needs no cells.
    run(R"(engine.findMobrixModifierOnNode(sheet).setFreezeSimulation(true);
           var other = Scene.createMesh("other", Meshes.sheet({columns: 2, rows: 2, center: [500, 0, 0]}));
           engine.addModifier(other, 1);
           var cube = Scene.createMesh("cube", Meshes.box({size: [10, 10, 10], divisions: 5, center: [-500, 0, 0]}));
           engine.addModifier(cube, 3);
           engine.findMobrixModifierOnNode(cube).setFreezeSimulation(true);)");
    // The other two objects are 500 cm away on either side, so nothing collides and the new sheet
    // falls freely.
    ASSERT_EQ(number("fall({endTime: 160})"), 0);
    EXPECT_THAT(frameTimes(), ElementsAre(0, 160, 320, 480));
    EXPECT_THAT(frameTimes("other"), ElementsAre(0, 160));
    EXPECT_THAT(frameTimes("cube"), IsEmpty());
    EXPECT_NEAR(number("-at(160, 0, other)[1]"), freeFall(16), 1e-3);
}

TEST_F(Run, AVolumeFallsBesideAFrozenSheet)
{
    // The frozen sheet is a collider of type cloth, which leaves the run no spring to launch.
    ASSERT_EQ(number("fall()"), 0);
    // A volume needs a skin surface to bound its cells, or the run fails as in
    // SetUpFailuresHaveTheirTexts; here the surface's type is set before the run. `rest` is read
    // before it too, while the cube has no frames.
    run(R"(engine.findMobrixModifierOnNode(sheet).setFreezeSimulation(true);
           var cube = Scene.createMesh("cube", Meshes.box({size: [10, 10, 10], divisions: 5, center: [100, 0, 0]}));
           engine.addModifier(cube, 3);
           surfaceOf(cube).setSimulationType(1);
           var rest = at(0, 0, cube);)");
    ASSERT_EQ(number("fall()"), 0);
    EXPECT_NEAR(number("rest[1] - at(480, 0, cube)[1]"), freeFall(32), 0.02);
    EXPECT_THAT(frameTimes(), ElementsAre(0, 160, 320, 480));
}

TEST_F(Run, ANodeWhoseVertexCountChangesStaysWhereItWas)
{
    // A collider taken at its viewport resolution gains vertices when the host subdivides it part way. Scripts may not
    // change the scene during a run, so the host's own code does it here.
    run(R"(var floor = Scene.createMesh("floor", Meshes.sheet({width: 200, depth: 200, columns: 1, rows: 1,
                                                              center: [0, -500, 0]}));
           var before = Scene.getVertices(floor).length;)");
    auto* shape = qobject_cast<KyFacetShape*>(object<KyNode>("floor")->getObject()->getCurrentShape());
    ASSERT_NE(shape, nullptr);
    // Subdividing once turns the single quad with 4 vertices into four quads with 9, from time 160
    // on, when the run has already taken the collider with 4.
    const QMetaObject::Connection subdivide = QObject::connect(kyScene, &KyScene::timeChanged, [shape](KyTime time) {
        if (time >= 160)
            shape->setSubDDrawLevel(1);
    });
    const double result = number("fall({allowResolutionChange: true})");
    // Disconnected before the assertion, which would leave the test at once and let the handler
    // act on a shape that may be gone by the next time change.
    QObject::disconnect(subdivide);
    ASSERT_EQ(result, 0);
    EXPECT_GT(number("Scene.getVertices(floor).length"), number("before"));
    EXPECT_THAT(log(), HasSubstr("ERROR: Geometry vertex count for \"floor\" does not match (9!=4)."));
    EXPECT_NEAR(number("-at(480, 0)[1]"), freeFall(32), 1e-3);
}

TEST_F(Run, LengthenedSpringsAreReportedUnderTheNodesOwnLabel)
{
    // The label looks like a placeholder of `QString::arg`. A text built by chained `arg` calls
    // would put a later value in place of the "%2" that came with the label. The scale shrinks
    // springs of 10 cm to 0.125 cm, below the collision offset.
    run(R"(var lines = [];
           App.statusLineChanged.connect(function (text) { lines.push(text); });
           sheet.setLabel("50%2");
           sheet.getXScaleControl().setValue(0.0125);)");
    ASSERT_EQ(number("fall({endTime: 0})"), 0);
    EXPECT_EQ(text("lines[0]"),
              "Spring(0, 1) of node \"50%2\" extended: rest length < collsion offset (0.125 < 0.20001)");
    EXPECT_EQ(text("lines.pop()"), "Shortest spring had length: 0.125");
}

TEST_F(Run, SpringsOfVolumesCollidersAndPinnedPairsAreNotReported)
{
    // Squeezed along X, each row's springs of 0.125 cm along X are shorter than the collision offset of 0.2 cm.
    run(R"js(var lines = [];
           App.statusLineChanged.connect(function (text) { lines.push(text); });
           function springs() { return lines.splice(0, lines.length).filter(function (text) {
               return text.indexOf("Spring(") === 0; }).map(function (text) {
               return text.substring(7, text.indexOf(")")); }).join(";"); }
           var squeezed = Scene.createMesh("squeezed", Meshes.sheet({width: 40, depth: 40, columns: 4, rows: 4,
                                                                     center: [0, 0, 100]}));
           squeezed.getXScaleControl().setValue(0.0125);)js");

    // Colliders are not reported: a static surface, nor a frozen one, whose cloth keeps its strength but is not
    // simulated. Nor is a volume, though the volume's edges of 2 cm are shorter than its collision offset.
    run("engine.addModifier(squeezed, 0)");
    ASSERT_EQ(number("fall({endTime: 0})"), 0);
    EXPECT_EQ(text("springs()"), "");
    run("engine.addModifier(squeezed, 1); engine.findMobrixModifierOnNode(squeezed).setFreezeSimulation(true)");
    ASSERT_EQ(number("fall({endTime: 0})"), 0);
    EXPECT_EQ(text("springs()"), "");
    // The box has 5 divisions over 10 cm, so its edges are 2 cm long, and an offset of 2.5 would
    // have them reported if volumes were.
    run(R"(Scene.removeNode(squeezed);
           var cube = Scene.createMesh("cube", Meshes.box({size: [10, 10, 10], divisions: 5, center: [100, 0, 0]}));
           engine.addModifier(cube, 3);
           surfaceOf(cube).setSimulationType(1);
           surfaceOf(cube).setCollisionOffset(2.5);)");
    ASSERT_EQ(number("fall({endTime: 0})"), 0);
    EXPECT_EQ(text("springs()"), "");

    // With vertices 0 and 1 pinned, the spring between them stays unreported; the one from 1 to the free 2 is.
    run(R"(Scene.removeNode(cube);
           sheet.getXScaleControl().setValue(0.0125);
           pin(sheet, function (vertex) { return vertex < 2; });)");
    ASSERT_EQ(number("fall({endTime: 0})"), 0);
    const QStringList reported = text("springs()").split(';');
    EXPECT_FALSE(reported.contains("0, 1")) << reported.join(";").toStdString();
    EXPECT_TRUE(reported.contains("1, 2")) << reported.join(";").toStdString();
}

TEST_F(Run, AsksOnceForEachVersionBeforeCompilingKernels)
{
    const QString key = "DeviceVersion-" + findMobrixEngine()->getActiveDeviceGuid().toString();
    // Stores an older version for this device, so that the next run finds a difference and has to
    // ask.
    KyAppSettings("Mobrix").setStringValue(key, "1.8.0.0");
    run("App.setShowPrompts(true)");

    EXPECT_EQ(number("fall()"), KY_USER_CANCELLED_ERROR) << "No is the default";
    run("Dialogs.answer('Yes')");
    // The refusal was not remembered as consent, so this run asks again, and the answer stores the
    // new version. The run after it finds that version and asks nothing, which makes two dialogs
    // for three runs.
    EXPECT_EQ(number("fall()"), 0);
    EXPECT_EQ(number("fall()"), 0);
    EXPECT_EQ(dialogs().shown().size(), 2);
    EXPECT_EQ(KyAppSettings("Mobrix").getStringValue(key), "1.8.0.1");
}

TEST_F(Run, StartingCollisionsSelectTheSimulatedVerticesOnlyAndKeepTheFrames)
{
    // An upright quad that pierces a floor away from its diagonal.
    run(R"(Scene.removeNode(sheet);
           var floor = Scene.createMesh("floor", Meshes.sheet({width: 200, depth: 200, columns: 1, rows: 1}));
           var quad = Scene.createMesh("quad", Meshes.sheet({width: 10, depth: 10, columns: 1, rows: 1, upright: true,
                                                             center: [30, 2, 20]}));
           engine.addModifier(quad, 1);
           settings.setFramesToSimulate(2);
           settings.setSimulationRange([0, 2]);
           settings.setIterations(2);)");
    // Stores the frames that the searches below must neither erase nor replace.
    ASSERT_EQ(number("engine.simulate()"), 0);
    run("Scene.setTime(0)");
    EXPECT_EQ(number("engine.selectStartingCollided()"), 0);
    EXPECT_EQ(text("Scene.getSelectedVertices(quad)"), "0,1,2,3");
    EXPECT_EQ(text("Scene.getSelectedVertices(floor)"), "");
    EXPECT_THAT(frameTimes("quad"), ElementsAre(0, 160, 320));

    // Lifts the quad clear of the floor. Finding no collision has a code of its own and is not
    // reported as an error.
    run("quad.getYPosControl().setValue(20)");
    EXPECT_EQ(number("engine.selectStartingCollided()"), KY_NOT_FOUND_ERROR);
    EXPECT_THAT(frameTimes("quad"), ElementsAre(0, 160, 320));
    EXPECT_THAT(takeErrors(), IsEmpty());
}

TEST_F(Run, TheStartingCollisionActionSelectsAndKeepsTheFrames)
{
    ASSERT_EQ(number("fall()"), 0);
    // The wall first hangs near y = 50, far from the sheet. Moved down by 49 it reaches from -1 to
    // 3 at z = -15, and so cuts the sheet's edge between vertex 0 at z = -20 and vertex 5 at z =
    // -10.
    run(R"(Scene.setTime(0);
           var action = new KySelectMobrixStartingCollisionVerticesAction();
           var wall = Scene.createMesh("wall", Meshes.sheet({width: 4, depth: 4, columns: 1, rows: 1, upright: true,
                                                             center: [-19.5, 50, -15]}));
           action.executeAction();
           wall.getYPosControl().setValue(-49);
           action.executeAction();)");
    ASSERT_EQ(dialogs().shown().size(), 2);
    EXPECT_EQ(dialogs().shown()[0].title, "No Collision");
    EXPECT_EQ(dialogs().shown()[1].title, "Vertex Selection Changed");
    // A superset is enough, because the other corners of the triangles that are hit are selected
    // too.
    EXPECT_THAT(text("Scene.getSelectedVertices(sheet)").split(','), testing::IsSupersetOf({"0", "5"}));
    EXPECT_EQ(text("Scene.getSelectedVertices(wall)"), "");
    EXPECT_THAT(frameTimes(), ElementsAre(0, 160, 320, 480));
}

TEST_F(Run, TheStartingCollisionActionShowsWhyTheRunFailedOnlyWhenItMayAsk)
{
    // Without a simulated node the run ends before the test, with its text, not with "No Collision".
    run(R"(engine.findMobrixModifierOnNode(sheet).setSimulationObjectType(0);
           var action = new KySelectMobrixStartingCollisionVerticesAction();)");
    const QString failure = "No objects to simulate. To simulate, perform one of the following actions:\n\n"
                            " - Modify an object currently set as a static type to be a dynamic type\n"
                            " - Add a Mobrix compatible object to the scene";
    run("action.executeAction()");
    EXPECT_TRUE(dialogs().shown().isEmpty()) << "prompts are off";
    EXPECT_THAT(takeErrors(), ElementsAre(failure));

    kyApp->setShowPrompts(true);
    run("action.executeAction(); action.executeAction()");
    // Switched off again before the assertion, which could end the test early and leave prompts on
    // for the tests that follow.
    kyApp->setShowPrompts(false);
    ASSERT_EQ(dialogs().shown().size(), 2);
    for (const KyShownDialog& shown : dialogs().shown()) {
        EXPECT_EQ(shown.kind, "warning");
        EXPECT_EQ(shown.title, "Simulation Error");
        EXPECT_EQ(shown.text, failure) << "each run's own text, collected afresh";
    }
}
