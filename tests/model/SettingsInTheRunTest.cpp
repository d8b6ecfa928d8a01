/*
 * Simulates a four-frame run of a cloth without air resistance, then checks the vertex offsets and
 * what a script handler may do meanwhile. The fixture configures the engine through script, and
 * lastOffsetsOfARun() starts a run and reads back the frames stored on the modifier. Script
 * globals such as cloth and settings stay available to the scripts in the tests.
 */
#include "ModelTest.h"

namespace {

class SettingsInTheRun : public ModelTest
{
protected:
    SettingsInTheRun()
    {
        run(R"(var cloth = Scene.findNodeByLabel("cloth");
               engine.addModifier(cloth, KyMobrixModifier.DynamicSurface);
               var settings = engine.getPropertyHolder();
               settings.setAirResistance(0);
               settings.setIterations(4);
               settings.setFramesToSimulate(settings.FsAnimatedCustom);
               settings.setSimulationRange([0, 3]);)");
    }

    QVector<KyVec3> lastOffsetsOfARun()
    {
        EXPECT_EQ(number("engine.simulate()"), KY_NO_ERROR);
        const auto& frames = KyMobrixModifier::findOn(cloth)->getSimulationFrames();
        return frames.isEmpty() ? offsets({}) : frames.last().offsets;
    }
};

TEST_F(SettingsInTheRun, AFreeQuadFallsAsGravitySays)
{
    // Each step moves by the speed gained before it, so the distances sum as 0 + 1 + ... + 55 = 56
    // * 55 / 2 = 1540 and drop is about 6.55. The 1% tolerance (0.066) excludes the 6.67 of the
    // continuous formula.
    constexpr double stepsPerSecond = 480;
    constexpr double steps = 56;
    constexpr double drop = 980.665 / (stepsPerSecond * stepsPerSecond) * steps * (steps - 1) / 2;
    EXPECT_NEAR(lastOffsetsOfARun()[0].y, -drop, 0.01 * drop);
    run("settings.setGravity(0.5)");
    EXPECT_NEAR(lastOffsetsOfARun()[0].y, -drop / 2, 0.01 * drop);
}

TEST_F(SettingsInTheRun, FullInfluenceChangesNothingAndNonePins)
{
    const QVector<KyVec3> withoutMap = lastOffsetsOfARun();
    run(R"(var weights = new KyMobrixModifierWeightNode();
           cloth.addNodeChild(weights, false);
           var group = weights.getWeightMapHandler().getWeightGroup(0);
           group.createWeightMap("Mobrix Simulation::Influence Weights");)");
    // A freshly created map must give exactly the offsets of the run without one.
    EXPECT_EQ(lastOffsetsOfARun(), withoutMap);

    run("group.currentWeightContext().paint([0, 1], 0)");
    const QVector<KyVec3> pinned = lastOffsetsOfARun();
    EXPECT_EQ(pinned.mid(0, 2), QVector<KyVec3>(2));
    EXPECT_LT(pinned[2].y, -1);
}

TEST_F(SettingsInTheRun, AHandlerCanNeitherChangeTheSceneNorStartAnotherRun)
{
    run(R"(var heard = 0, refused = 0;
           function attempt(call) {
               try {
                   call();
               } catch (error) {
                   ++refused;
               }
           }
           Scene.timeChanged.connect(function () {
               ++heard;
               attempt(function () { engine.simulate(); });
               attempt(function () { engine.removeModifier(cloth); });
               attempt(function () { Scene.clear(); });
           });)");
    EXPECT_EQ(number("engine.simulate()"), KY_NO_ERROR);
    EXPECT_GT(number("heard"), 4);
    // Each signal makes three attempts and all must throw; one that got through would leave this
    // count short.
    EXPECT_EQ(number("refused"), 3 * number("heard"));
    EXPECT_EQ(kyScene->getNumNodes(), 1);
    EXPECT_EQ(KyMobrixModifier::findOn(cloth)->getSimulationFrames().size(), 4);
}

} // namespace
