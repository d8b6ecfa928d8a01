#include "hairsim/KyStrandEngineInterface.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "model/KyMobrixModifier.h"
#include "opencl/OpenCL.h"
#include "support/KyhostProcess.h"
#include "support/ScriptTest.h"

#include <cmath>
#include <vector>

using testing::HasSubstr;

namespace {

/// Centimetres that gravity adds to a point's step in each of the 240 passes a second.
constexpr double fallPerPass = 980.665 / 240 / 240;

/// How far a free point has fallen after n passes, when each pass adds gravity to the step before moving.
double freeFall(int passes, double damping = 0)
{
    double step = 0, fallen = 0;
    for (int pass = 0; pass < passes; ++pass) {
        step = step * (1 - damping) + fallPerPass;
        fallen += step;
    }
    return fallen;
}

/// Scripts get a square `scalp` collider in the plane x = 0 with its centre at the origin, and `grow(groups)`, which
/// makes the hair node `hair` on it from a list of material groups, each a list of polylines. `strand(n)` is n points
/// 2 cm apart along +X from the origin. `run(map)` simulates scalp and hair, "collisionIterations" 0 unless given.
class HairRun : public ScriptTest
{
protected:
    HairRun()
    {
        run(QString("include('%1');").arg(sourcePath("examples/lib/simulation.js")));
        run(R"(
            var scalp = Scene.createMesh("scalp", {vertices: [[0, -3, -3], [0, -3, 3], [0, 3, 3], [0, 3, -3]],
                                                   uvs: [[0, 0], [1, 0], [1, 1], [0, 1]], faces: [[0, 1, 2, 3]]});
            engine.addModifier(scalp, 0);
            var hair = null;
            function strand(n, along) {
                var points = [];
                for (var i = 0; i < n; ++i)
                    points.push(along ? along(i) : [2 * i, 0, 0]);
                return points;
            }
            function grow(groups, names) {
                var mesh = {vertices: [], uvs: [], groups: []};
                groups.forEach(function (lines, g) {
                    var group = {material: names ? names[g] : "Group" + g, lines: []};
                    lines.forEach(function (points) {
                        var line = [];
                        points.forEach(function (p, k) {
                            mesh.uvs.push([0.5, k / points.length]);
                            line.push(mesh.vertices.push(p) - 1);
                        });
                        group.lines.push(line);
                    });
                    mesh.groups.push(group);
                });
                hair = Scene.createMesh("hair", mesh);
                scalp.addNodeChild(hair, false);
                engine.addHairModifiers(hair);
                engine.addModifier(hair, 1);
                hair.getObject().findModifier("Mobrix Hair Generator").setGenerateHairs(false);
            }
            function group(name) { return surfaceOf(hair, name || "Group0"); }
            function run(given, extra) {
                var map = {subFrames: 8, simulationTimeStep: 160, sceneTimeStep: 160, iterations: 32,
                           gravity: 980.665, startTime: 0, endTime: 4800, collisionIterations: 0};
                for (var key in given)
                    map[key] = given[key];
                return engine.simulate([scalp, hair].concat(extra || []), [], map);
            })");
    }

    /// The stored displacements of the hair's points in frame `frame`.
    QVector<KyVec3> offsets(int frame, const QString& node = "hair")
    {
        const auto& frames = KyMobrixModifier::findOn(object<KyNode>(node))->getSimulationFrames();
        return frame < frames.size() ? frames[frame].offsets : QVector<KyVec3>();
    }

    /// The largest stored displacement of frame `frame`; NaN if any is not finite.
    double largestOffset(int frame, const QString& node = "hair")
    {
        double largest = 0;
        for (const KyVec3& offset : offsets(frame, node)) {
            const double size = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
            if (!std::isfinite(size))
                return NAN;
            largest = std::max(largest, size);
        }
        return largest;
    }
};

TEST_F(HairRun, FreeFallKeepsRootsAndEachGroupsOwnDamping)
{
    run(R"(grow([[strand(8)], [strand(8, function (i) { return [2 * i, 0, 1]; })]]);
           group("Group0").setDamping(0);
           group("Group1").setDamping(0.08);
           [group("Group0"), group("Group1")].forEach(function (g) { g.setHairConstraintIterations(0); });)");
    ASSERT_EQ(number("run({endTime: 1440})"), 0);

    struct Case {
        int frame;
        int point;
        double drop;
    };
    for (const Case& c : {Case{0, 2, freeFall(8)},
                          {1, 7, freeFall(16)},
                          {9, 5, freeFall(80)},
                          {0, 10, freeFall(8, 0.08)},
                          {1, 15, freeFall(16, 0.08)},
                          {9, 10, freeFall(80, 0.08)},
                          {9, 13, freeFall(80, 0.08)}}) {
        const QVector<KyVec3> moved = offsets(c.frame);
        ASSERT_EQ(moved.size(), 16);
        EXPECT_NEAR(-moved[c.point].y, c.drop, c.drop * 1e-3) << "frame " << c.frame << ", point " << c.point;
        for (const int root : {0, 1, 8, 9})
            EXPECT_LT(std::abs(moved[root].y), 1e-5) << "frame " << c.frame;
    }

    run(R"(group("Group0").setHairSampleRate(2);)");
    ASSERT_EQ(number("run({endTime: 0})"), 0);
    EXPECT_NEAR(-offsets(0)[4].y, freeFall(16), freeFall(16) * 1e-3) << "two passes a sub-frame";
}

TEST_F(HairRun, AwkwardStrandsRestAndUnusableGroupsAreLeftAlone)
{
    run(R"(function curl(n) {
               return strand(n, function (i) { return [1.5 * i, Math.sin(i), 0.5 * Math.cos(1.3 * i) - 0.5]; });
           }
           function doubled(points, k) { points.splice(k, 0, points[k]); return points; }
           grow([[curl(1), curl(2), curl(3), curl(5), curl(8)], [doubled(strand(7), 0)], [doubled(strand(7), 3)],
                 [[[0, 1, 1]], [[0, -1, 1]]]]);)");
    ASSERT_EQ(number("run({gravity: 0, endTime: 4800})"), 0);
    EXPECT_LT(largestOffset(30), 0.01);
    EXPECT_EQ(offsets(30).size(), number("Scene.getVertices(hair).length"));
    EXPECT_THAT(log(), HasSubstr("Hair has invalid point count: 1"));
}

TEST_F(HairRun, ADoubledPointBarelyMovesUnderGravity)
{
    run(R"(grow([[strand(7).slice(0, 3).concat([[4, 0, 0]], strand(7).slice(3))]]);)");
    ASSERT_EQ(number("run({endTime: 1600})"), 0);
    EXPECT_LT(largestOffset(9), 0.3);
}

TEST_F(HairRun, AStrandHangsAtItsLengthOrKeepsItsShape)
{
    run(R"(grow([[strand(8)], [strand(8, function (i) { return [2 * i, 0, 1]; })]]);
           group("Group0").setLocalShapeConstraintIterations(0);
           group("Group0").setStretchStiffness(1);)");
    ASSERT_EQ(number("run({endTime: 9600})"), 0);
    const QVector<KyVec3> moved = offsets(60);
    ASSERT_EQ(moved.size(), 16);
    // The first strand hangs straight down from its second root point at x = 2. No segment is shorter than its
    // 2 cm; the length passes leave some stretched a little under the weight below them, the whole by at most 2 %.
    for (int k = 2; k < 8; ++k) {
        EXPECT_NEAR(moved[k].x + 2 * k, 2, 0.02) << k;
        EXPECT_GE(moved[k - 1].y - moved[k].y, 2 - 1e-3) << k;
        EXPECT_LE(moved[k - 1].y - moved[k].y, 2 * 1.05) << k;
    }
    EXPECT_LE(-moved[7].y, 12 * 1.02);
    // The second keeps its straight shape: it sags, more towards the tip, by less than a tenth of its segment length.
    for (int k = 10; k < 16; ++k) {
        EXPECT_LT(moved[k].y, moved[k - 1].y) << k;
        EXPECT_LT(std::abs(moved[k].x) + std::abs(moved[k].z), 0.02) << k;
    }
    EXPECT_GT(moved[15].y, -0.2);
}

TEST_F(HairRun, GlobalShapeHoldsItsRangeAndFollowsAMovingScalp)
{
    run(R"(grow([[strand(8)]]);
           group().setHairConstraintIterations(0);
           group().setDamping(0);
           group().setGlobalShapeConstraintStiffness(1);
           group().setGlobalShapeRange(0.5);)");
    ASSERT_EQ(number("run({endTime: 160})"), 0);
    EXPECT_LT(std::abs(offsets(1)[3].y), 1e-5);
    EXPECT_NEAR(-offsets(1)[6].y, freeFall(16), freeFall(16) * 1e-3);

    // A full pull holds every point; half of one lets each pass's gravity through, and no more.
    for (const double stiffness : {1.0, 0.5}) {
        run(QString("group().setGlobalShapeConstraintStiffness(%1); group().setGlobalShapeRange(1);").arg(stiffness));
        ASSERT_EQ(number("run({endTime: 1440})"), 0);
        for (int point = 2; point < 8; ++point)
            EXPECT_NEAR(offsets(9)[point].y, stiffness == 1 ? 0 : -fallPerPass, 1e-5) << stiffness;
    }

    run(R"(scalp.getZPosControl().setValue(0, 0);
           scalp.getZPosControl().setValue(1600, 30);)");
    ASSERT_EQ(number("run({gravity: 0, endTime: 9600})"), 0);
    EXPECT_LT(largestOffset(60), 0.001);
}

TEST_F(HairRun, ATurningScalpTakesItsHairAlong)
{
    for (const int degrees : {180, -180}) {
        run(QString(R"(if (!hair) grow([[strand(8)]]);
                       scalp.getYRotControl().setValue(0, 0);
                       scalp.getYRotControl().setValue(7200, %1);)")
                .arg(degrees));
        ASSERT_EQ(number("run({gravity: 0, endTime: 14400})"), 0);
        EXPECT_LT(largestOffset(90), 0.01) << degrees;
    }

    // Starting from the turned pose.
    run("engine.findMobrixModifierOnNode(hair).setSimulationBaseShapeMode(1);");
    ASSERT_EQ(number("run({gravity: 0, startTime: 14400, endTime: 16000})"), 0);
    EXPECT_LT(largestOffset(0), 0.01);
    EXPECT_LT(largestOffset(9), 0.01);
}

TEST_F(HairRun, WindBlowsAcrossStrandsAndNotAlongThem)
{
    run(R"(grow([[strand(8, function (i) { return [2 * i, 0, -50]; })],
                 [strand(8, function (i) { return [0, 0.5, -50 - 2 * i]; })]]);
           scalp.getXPosControl().setValue(0, 0);
           var wind = new KyMobrixWindNode();
           Scene.addNode(wind);
           [group("Group0"), group("Group1")].forEach(function (g) {
               g.setDamping(0);
               g.setHairConstraintIterations(0);
           });)");
    // The scalp stays at the origin; the strands hang in the air 50 cm in front of the fan.
    ASSERT_EQ(number("run({gravity: 0, endTime: 160}, [wind])"), 0);
    const double push = 5.0 / 3840 / 0.018;
    for (const int frame : {0, 1}) {
        const int n = 8 * (frame + 1);
        const QVector<KyVec3> moved = offsets(frame);
        ASSERT_EQ(moved.size(), 16);
        EXPECT_NEAR(-moved[7].z, push * (n + n * (n + 1) / 2), 0.01) << frame;
        EXPECT_LT(std::abs(moved[1].z), 1e-5);
        EXPECT_LT(std::abs(moved[15].z) + std::abs(moved[15].x), 1e-3) << "along the wind";
    }

    run(R"(group("Group0").setHairConstraintIterations(1);
           group("Group0").setDamping(0.08);
           group("Group0").setHairSampleRate(2);)");
    ASSERT_EQ(number("run({gravity: 0, endTime: 4800}, [wind])"), 0);
    for (int frame = 0; frame <= 30; ++frame) {
        const QVector<KyVec3> moved = offsets(frame);
        const KyVec3 tip(14 + moved[7].x, moved[7].y, moved[7].z);
        EXPECT_LT(std::sqrt(tip.x * tip.x + tip.y * tip.y + tip.z * tip.z), 14.5) << frame;
    }
}

TEST_F(HairRun, TipsOfShortAndLongStrandsFeelTheWindAlike)
{
    // Strands of 3 to 8 points in one group: all but the longest are padded to its 8 points. Without constraints each
    // free point takes the push across its own direction, so every tip moves as far as every other; only the tip of
    // 3 points, whose one free segment turns about a pinned point, turns into the wind and is pushed a little less.
    run(R"(var lines = [];
           for (var n = 3; n <= 8; ++n)
               lines.push(strand(n, function (i) { return [2 * i, 0.5 * n, -50]; }));
           grow([lines]);
           var wind = new KyMobrixWindNode();
           Scene.addNode(wind);
           wind.setStrength(0.5);
           group().setDamping(0);
           group().setHairConstraintIterations(0);)");
    ASSERT_EQ(number("run({gravity: 0, endTime: 160}, [wind])"), 0);
    const QVector<KyVec3> moved = offsets(1);
    ASSERT_EQ(moved.size(), 33);
    std::vector<double> tips;
    for (int n = 3, end = 0; n <= 8; ++n) {
        end += n;
        tips.push_back(-moved[end - 1].z);
    }
    const double longest = tips.back();
    EXPECT_GT(longest, 0.5);
    for (int n = 3; n <= 8; ++n)
        EXPECT_NEAR(tips[n - 3], longest, 0.15 * longest) << n << " points";
}

/// A floor 5 cm below the roots, wide enough for a strand that falls about its root.
constexpr char addFloor[] = R"(
    var floor = Scene.createMesh("floor", Meshes.sheet({width: 60, depth: 60, columns: 2, rows: 2,
                                                        center: [0, -5, 0]}));
    engine.addModifier(floor, 0);)";

TEST_F(HairRun, StrandsRestOnAFloorAndGoThroughItWithoutCollisions)
{
    run(addFloor);
    run(R"(grow([[strand(8)]]);
           group().setLocalShapeConstraintIterations(0);)");
    for (const int rate : {1, 2}) {
        run(QString("group().setHairSampleRate(%1);").arg(rate));
        ASSERT_EQ(number("run({collisionIterations: 4, endTime: 4800}, [floor])"), 0);
        double lowest = 0;
        for (int frame = 0; frame <= 30; ++frame) {
            for (const KyVec3& offset : offsets(frame))
                lowest = std::min(lowest, double(offset.y));
        }
        EXPECT_GT(lowest, -5.01) << "sample rate " << rate;
    }
    ASSERT_EQ(number("run({collisionIterations: 0, endTime: 4800}, [floor])"), 0);
    EXPECT_LT(offsets(30)[7].y, -11);
}

TEST_F(HairRun, ACollisionDampsOnlyWhileItLasts)
{
    run(addFloor);
    run(R"(grow([[strand(8)]]);
           group().setLocalShapeConstraintIterations(0);
           group().setCollisionResponseDamping(1);
           floor.getYPosControl().setValue(0, 0);
           floor.getYPosControl().setValue(1600, 0);
           floor.getYPosControl().setValue(1760, -1000);)");
    ASSERT_EQ(number("run({collisionIterations: 4, endTime: 4160}, [floor])"), 0);
    EXPECT_GT(offsets(9)[7].y, -5.01);
    EXPECT_LT(offsets(25)[7].y, -11.5) << "the tip falls freely once the floor has gone";
}

TEST_F(HairRun, HairCollidesWithClothAndABodyInOneRun)
{
    // A hammock of cloth, held at both ends, hangs 2 cm below one strand; the other misses it and falls to the floor.
    run(addFloor);
    run(R"(grow([[strand(8)], [strand(8, function (i) { return [2 * i, 0, 10]; })]]);
           group("Group0").setLocalShapeConstraintIterations(0);
           group("Group1").setLocalShapeConstraintIterations(0);
           var cloth = Scene.createMesh("cloth", Meshes.sheet({width: 40, depth: 10, columns: 16, rows: 4,
                                                               center: [8, -2, 0]}));
           engine.addModifier(cloth, 1);
           pin(cloth, function (vertex) { var column = vertex % 17; return column == 0 || column == 16; });)");
    ASSERT_EQ(number("run({collisionIterations: 4, endTime: 3200}, [floor, cloth])"), 0);
    const QVector<KyVec3> moved = offsets(20);
    ASSERT_EQ(moved.size(), 16);
    const double clothSag = -offsets(20, "cloth")[8 + 17 * 2].y;
    EXPECT_TRUE(std::isfinite(largestOffset(20, "cloth")));
    EXPECT_GT(moved[7].y, -8) << "the strand lies on the cloth";
    EXPECT_GT(clothSag, 0.05) << "which sags under it";
    EXPECT_LT(moved[15].y, -4.5) << "the other strand reaches the floor";
    for (const KyVec3& offset : moved)
        EXPECT_GT(offset.y, -5.01) << "and stays on it";

    ASSERT_EQ(number("run({collisionIterations: 0, endTime: 3200}, [floor, cloth])"), 0);
    EXPECT_LT(offsets(20)[7].y, -11) << "without collisions both strands hang through";
    EXPECT_LT(offsets(20)[15].y, -11);
}

TEST_F(HairRun, RenderHairGrowsFromTheSimulatedStrands)
{
    run(R"(grow([[strand(8)]]);
           group().setPreRenderHairsPerGuide(3);
           group().setLocalShapeConstraintIterations(0);)");
    ASSERT_EQ(number("run({endTime: 1600})"), 0);
    run("App.getRenderMgr().setRendering(true); Scene.setTime(1600);");
    const KyFacetMeshPtr rendered = qobject_cast<KyFacetMesh*>(object<KyNode>("hair")->getObject()->getCachedGeom());
    ASSERT_TRUE(rendered);
    ASSERT_EQ(rendered->getNumPolylines(), 4);

    // The rendered hairs stand around the guide, which hangs down from its second point by now.
    const KyVec3 guideTip = KyVec3(14, 0, 0) + offsets(10)[7];
    ASSERT_LT(guideTip.y, -5);
    for (int line = 0; line < rendered->getNumPolylines(); ++line) {
        const KyVec3 tip = rendered->getVertex(rendered->getPolylineVertexIndices(line).back());
        EXPECT_LT((tip - guideTip).length(), 1.5) << "hair " << line << " ends at " << tip;
    }
    run("App.getRenderMgr().setRendering(false);");
}

TEST_F(HairRun, HairThatCannotGoOnTheDeviceEndsTheRun)
{
    run(R"(grow([[strand(8)]]);)");
    KyMobrixSimulation::KyStrandEngineInterface& engine = KyMobrixSimulation::strandEngine();
    const auto createComputePipeline = engine.createComputePipeline;
    engine.createComputePipeline = [](KyMobrixSimulation::KyDynamicsStrandMgr&,
                                      const char*) -> KyMobrixSimulation::KyHairComputePipeline* {
        throw cl::Error(CL_OUT_OF_RESOURCES, "clCreateKernel");
    };
    const double result = number("run({endTime: 160})");
    engine.createComputePipeline = createComputePipeline;

    EXPECT_EQ(result, KY_OPERATION_FAILED_ERROR);
    EXPECT_THAT(log(), HasSubstr("clCreateKernel (-5)"));
    EXPECT_TRUE(offsets(0).isEmpty()) << "no unmoved hair is stored as if it had been simulated";
}

TEST_F(HairRun, HairWithoutASurfaceFallsWithNothingToCollideWith)
{
    // A hair node without any surface to grow on has no face to collide with either: its strands fall freely.
    run(R"(grow([[strand(8)]]);)");
    EXPECT_EQ(number("engine.simulate([hair], [], {endTime: 160})"), 0);
    EXPECT_GT(largestOffset(1), 0.1);
}

} // namespace
