/*
 * Runs a table of script calls against one cloth and compares, as text, the error each raises and
 * the value it leaves. The fixture's constructor puts the modifier, the settings provider, the
 * engine's properties and the helper attempt() into script globals, and the test wraps each row's
 * call and read in functions for attempt(). Nothing is reset between rows, so a row can depend on
 * values that earlier ones set. After the loop, a weight map of the right size is accepted as the
 * counterpart of the refused one.
 */
#include "ModelTest.h"

namespace {

/// A script's values reach a setting as their author means them: clamped where the setting is clamped, or refused
/// with a script error that names the setting, its range and the value, the setting kept. No integer wraps.
class ScriptValues : public ModelTest
{
protected:
    ScriptValues()
    {
        // attempt() joins the error text and the later reading into one string, so a single
        // comparison shows both that the call was refused and that the setting survived. A call
        // that raises nothing yields the reading alone, such as "255".
        run(R"(engine.addModifier(Scene.findNodeByLabel("cloth"), KyMobrixModifier.DynamicSurface);
               var modifier = engine.findMobrixModifierOnNode(Scene.findNodeByLabel("cloth"));
               var p = Scene.findNodeByLabel("cloth").getObject().getCurrentShape()
                            .findSimulationSettingsProvider("Default");
               var s = engine.getPropertyHolder();
               /// What the call leaves, after its error if it raises one.
               function attempt(call, read) {
                   var error = "";
                   try { call(); } catch (e) { error = e.message + " | "; }
                   return error + read();
               })");
    }
};

} // namespace

/// The rows run in order on one scene, so that each shows what the one before left.
TEST_F(ScriptValues, AreClampedOrRefusedWithSettingRangeAndValue)
{
    // A clamped row expects the bare value, a refused one the message, " | " and the kept value.
    // 4294967304 is 2^32 + 8 and would wrap to 8 in 32 bits, so the 32 read back shows that
    // nothing was stored. -5.7 loses its fraction towards zero, and the -5 it leaves is what the
    // 1e10 row must then keep.
    const struct {
        const char* call;
        const char* read;
        const char* result;
    } cases[] = {
        {"p.setHairGrowthGroupID(300)", "p.getHairGrowthGroupID()", "255"},
        {"p.setHairGrowthGroupID(-1e20)", "p.getHairGrowthGroupID()", "0"},
        {"p.setFriction(7)", "p.getFriction()", "0.9990000128746033"},
        {"p.getFrictionControl().setValue(null)", "p.getFriction()",
         "Friction takes a number from 0.001 to 0.999, not null | 0.9990000128746033"},
        {"s.setIterations(4294967304)", "s.getIterations()",
         "Iterations (Per Subframe) takes a whole number from -2147483648 to 2147483647, not 4294967304 | 32"},
        {"s.setIterations(-5.7)", "s.getIterations()", "-5"},
        {"s.getIterationsControl().setValue(1e10)", "s.getIterations()",
         "Iterations (Per Subframe) takes a whole number from -2147483648 to 2147483647, not 10000000000 | -5"},
        {"s.setGravity(NaN)", "s.getGravity()", "Gravity takes a number from -2 to 2, not NaN | 1"},
        {"s.setGravity(null)", "s.getGravity()", "Gravity takes a number from -2 to 2, not null | 1"},
        {"s.setGravity('down')", "s.getGravity()", R"(Gravity takes a number from -2 to 2, not "down" | 1)"},
        {"s.setGravity({})", "s.getGravity()", "Gravity takes a number from -2 to 2, not an object | 1"},
        {"s.setGravity(Infinity)", "s.getGravity()", "Gravity takes a number from -2 to 2, not Infinity | 1"},
        {"p.setDensity(1e39)", "p.getDensity()",
         "Density (GSM) takes a number from -3.4028235e+38 to 3.4028235e+38, not 1e+39 | 180"},
        {"s.setFramesToSimulate(7)", "s.getFramesToSimulate()",
         "Frames To Simulate takes one of 0 (Current Frame), 1 (Animated (Use Timeline Play Range)), 2 (Animated "
         "(Custom)), not 7 | 0"},
        {"p.setPreSimScraggle1Mode(9)", "p.getPreSimScraggle1Mode()",
         "PS Scraggle 1 Mode takes one of 0 (None), 1 (Clumping 1 Curves), 2 (Clumping 2 Curves), 3 (Before "
         "Clumping 1), 4 (Before Clumping 2), 5 (Before Frizz), not 9 | 0"},
        {"modifier.setSimulationObjectType(5)", "modifier.getSimulationObjectType()", "5"},
        {"modifier.setSimulationObjectType(6)", "modifier.getSimulationObjectType()",
         "Simulation Object Type takes one of 0 (Static Surface), 1 (Dynamic Surface), 2 (Dynamic Surface Add-On), 3 "
         "(Volume), 4 (Volume Add-On), 5 (VolumeSurfaceAddOn), not 6 | 5"},
        {"modifier.setFreezeSimulation(null)", "modifier.getFreezeSimulation()",
         "Freeze Simulation takes true or false, not null | false"},
        {"modifier.setFreezeSimulation(true)", "modifier.getFreezeSimulation()", "true"},
        {"engine.addModifier(Scene.findNodeByLabel('cloth'), 99)", "modifier.getSimulationObjectType()",
         "addModifier takes a role of 0 (StaticSurface), 1 (DynamicSurface), 2 (DynamicSurfaceAddOn), 3 (Volume), 4 "
         "(VolumeAddOn), 5 (VolumeSurfaceAddOn), not 99. | 5"},
        {"modifier.setInfluenceWeights(new KyWeightMap(3))",
         "[modifier.getInfluenceWeights(), "
         "modifier.getTargetVertexCount()]",
         "The Influence Weights of modifier \"Mobrix Simulation\" must have 4 weights, one a vertex, not 3. | ,4"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.call);
        // String() makes numbers, flags and arrays comparable as text. In the last row the array
        // turns into ",4", because an element that is null or undefined prints as nothing.
        EXPECT_EQ(
            text(QString("attempt(function () { %1; }, function () { return String(%2); })").arg(one.call, one.read))
                .toStdString(),
            one.result);
    }
    // Four weights match the four vertices, so the same setter returns 0 here.
    EXPECT_EQ(number("modifier.setInfluenceWeights(new KyWeightMap(4))"), 0);
}
