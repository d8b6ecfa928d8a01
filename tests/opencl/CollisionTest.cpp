#include "RunScene.h"

#include <cmath>

using Collision = RunScene;
/// The scenes of tens of seconds, which ctest starts first by their suite's name.
using SlowCollision = RunScene;

namespace {

/// `wedge(x, height, halfAngle, length)`: a closed wedge standing on y = 0, its ridge along z at `x` and `height`.
/// `verticesInside(cloth, shapes, meshes, frame)`: the cloth's vertices inside the closed shapes at `frame`, those from
/// which a ray crosses a shape's faces an odd number of times. `drop(frames)` runs the engine at its defaults from
/// frame 0, and `worstStretch(cloth, mesh, frame)` measures the cloth's edges against those of its rest `mesh`.
constexpr const char* sharpShapes = R"(
    function wedge(x, height, halfAngle, length) {
        var w = height * Math.tan(halfAngle * Math.PI / 180), l = length / 2;
        return {vertices: [[x, height, -l], [x, height, l], [x - w, 0, -l], [x - w, 0, l], [x + w, 0, -l], [x + w, 0, l]],
                faces: [[0, 2, 3, 1], [0, 1, 5, 4], [2, 4, 5, 3], [0, 4, 2], [1, 3, 5]]};
    }
    function verticesInside(cloth, shapes, meshes, frame) {
        Scene.setFrame(frame);
        var ray = [0.5773, 0.6173, 0.5345], count = 0;
        function sub(a, b) { return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]; }
        function dot(a, b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
        function cross(a, b) { return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]; }
        var points = Scene.getVertices(cloth);
        shapes.forEach(function (shape, i) {
            var corners = Scene.getVertices(shape), triangles = [];
            meshes[i].faces.forEach(function (f) {
                for (var k = 1; k + 1 < f.length; ++k)
                    triangles.push([corners[f[0]], corners[f[k]], corners[f[k + 1]]]);
            });
            points.forEach(function (p) {
                var crossings = triangles.filter(function (t) {
                    var e1 = sub(t[1], t[0]), e2 = sub(t[2], t[0]), h = cross(ray, e2), det = dot(e1, h);
                    var s = sub(p, t[0]), u = dot(s, h) / det, q = cross(s, e1), v = dot(ray, q) / det;
                    return u >= 0 && v >= 0 && u + v <= 1 && dot(e2, q) / det > 0;
                }).length;
                count += crossings % 2;
            });
        });
        return count;
    }
    // The engine's defaults: fewer spring iterations stretch the cloth without any help from the shapes.
    function drop(frames) {
        settings.setFramesToSimulate(2);
        settings.setSimulationRange([0, frames]);
        return engine.simulate();
    }
    // How much longer than at rest the cloth's longest edge is at `frame`, as a share of its rest length.
    function worstStretch(cloth, mesh, frame) {
        Scene.setFrame(frame);
        var now = Scene.getVertices(cloth), worst = 0;
        function distance(a, b) {
            var x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
            return Math.sqrt(x * x + y * y + z * z);
        }
        for (var f = 0; f < mesh.faces.length; ++f) {
            var face = mesh.faces[f];
            for (var i = 0; i < face.length; ++i) {
                var v = face[i], w = face[(i + 1) % face.length];
                worst = Math.max(worst, distance(now[v], now[w]) / distance(mesh.vertices[v], mesh.vertices[w]) - 1);
            }
        }
        return worst;
    })";

} // namespace

TEST_F(Collision, ClothRestsOnTheFloorAtTheOffsetsOfEachMode)
{
    // The two continuous modes stop at the sum of both halved offsets; the discrete one at the vertex's full offset.
    const struct {
        int mode;
        double offset, low, high;
    } cases[] = {{0, 0.2, 0.195, 0.205}, {1, 0.2, 0.195, 0.205}, {2, 0.2, 0.195, 0.23},
                 {0, 0.6, 0.395, 0.405}, {1, 0.6, 0.395, 0.405}, {2, 0.6, 0.595, 0.63}};
    run("floor(); var cloth = sheet(1);");
    for (const auto& c : cases) {
        run(QString("settings.setCollisionMode(%1); surfaceOf(cloth).setCollisionOffset(%2);")
                .arg(c.mode)
                .arg(c.offset));
        ASSERT_EQ(number("simulateTo(15)"), 0);
        EXPECT_GE(number("lowest(cloth, 15)"), c.low) << c.mode << " " << c.offset;
        EXPECT_LE(number("highest(cloth, 15)"), c.high) << c.mode << " " << c.offset;
    }
}

TEST_F(Collision, AFastSheetDoesNotTunnelInTheContinuousModesAndTwoRunsAgree)
{
    // From 200 cm the sheet moves 1.3 cm a step when it arrives, six times its offset.
    run("floor(); var cloth = sheet(200);");
    for (const int mode : {0, 1}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("simulateTo(30)"), 0);
        EXPECT_TRUE(run("var first = frames(cloth, 30); first.every(function (f, i) { return lowest(cloth, i) >= 0; })")
                        .toBool())
            << mode;
        EXPECT_NEAR(number("mean(cloth, 30)"), 0.2, 0.005) << mode;
        ASSERT_EQ(number("simulateTo(30)"), 0);
        EXPECT_TRUE(run("JSON.stringify(frames(cloth, 30)) === JSON.stringify(first)").toBool()) << mode;
    }

    run("settings.setCollisionIterations(0)");
    ASSERT_EQ(number("simulateTo(30)"), 0);
    EXPECT_NEAR(number("mean(cloth, 10)"), 200 - freeFall(10), 0.01) << "without collisions it passes the floor";
    EXPECT_LT(number("highest(cloth, 30)"), 0);
}

TEST_F(Collision, FrictionHoldsClothOnAGentleSlopeAndBrakesItOnASteepOne)
{
    // The floor and the sheet turn about the same axis, so the sheet starts just inside its offset above the floor.
    run("var ground = floor(); var cloth = sheet(0.199); settings.setCollisionMode(1);"
        "function slide(frame) {"
        "    Scene.setFrame(0); var start = Scene.getVertices(cloth)[0];"
        "    Scene.setFrame(frame); var end = Scene.getVertices(cloth)[0];"
        "    return Math.sqrt(start.reduce(function (s, v, k) { return s + (v - end[k]) * (v - end[k]); }, 0)); }");
    const double g = 980.665 / (480.0 * 480.0), n = 16.0 * 15 + 8;
    const struct {
        double angle, distance, tolerance;
    } cases[] = {{15, 0, 0.01}, {30, g * (0.5 - 0.4 * std::cos(M_PI / 6)) * n * (n + 1) / 2, 0.6}};
    for (const auto& c : cases) {
        run(QString("ground.getZRotControl().setValue(%1); cloth.getZRotControl().setValue(%1);").arg(c.angle));
        ASSERT_EQ(number("simulateTo(15)"), 0);
        EXPECT_NEAR(number("slide(15)"), c.distance, c.tolerance) << c.angle;
    }
}

TEST_F(Collision, TheFullAndTheDiscreteModesCatchAnEdgeOnABlade)
{
    // A static blade in the plane x = 0 with its top at y = 0: the quad falls across it with no vertex above a face,
    // its edges moving down in the blade's plane where they cross it.
    run(R"(var blade = Scene.createMesh("blade", Meshes.sheet({width: 100, depth: 50, columns: 1, rows: 1, upright: true,
                                                                center: [0, -25, 0]}));
           blade.getYRotControl().setValue(90);
           var cloth = sheet(1, {columns: 1, rows: 1});)");
    run("settings.setCollisionMode(1)");
    ASSERT_EQ(number("simulateTo(5)"), 0);
    EXPECT_NEAR(number("mean(cloth, 5)"), 1 - freeFall(5), 0.01);
    for (const int mode : {0, 2}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("simulateTo(5)"), 0) << mode;
        EXPECT_GE(number("mean(cloth, 5)"), 0) << mode;
        EXPECT_LE(number("mean(cloth, 5)"), 0.5) << mode;
    }
}

TEST_F(Collision, ASheetDroppedOnTheTipOfASpikeRestsOnItInEveryMode)
{
    // The tip is in the middle of a quad of the sheet, 1 cm under it, so no vertex of the sheet ever comes near it.
    run(R"(var spike = {vertices: [[0, 10, 0], [0, 0, 0]], faces: []};
           for (var k = 0; k < 8; ++k) {
               var angle = Math.PI * k / 4;
               spike.vertices.push([0.5 * Math.sin(angle), 0, 0.5 * Math.cos(angle)]);
               spike.faces.push([0, 2 + k, 2 + (k + 1) % 8], [1, 2 + (k + 1) % 8, 2 + k]);
           }
           Scene.createMesh("spike", spike);
           var cloth = sheet(11);)");
    for (const int mode : {0, 1, 2}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("simulateTo(10)"), 0) << mode;
        EXPECT_GE(number("highest(cloth, 10)"), 10) << mode;
        EXPECT_LE(number("highest(cloth, 10)"), 10.3) << mode;
    }
}

TEST_F(Collision, LayersDecideWhetherTheBackOfAFaceIsTested)
{
    run("floor({downwards: true}); var cloth = sheet(1); settings.setCollisionMode(2);");
    ASSERT_EQ(number("simulateTo(5)"), 0);
    EXPECT_NEAR(number("mean(cloth, 5)"), 1 - freeFall(5), 0.01) << "a higher layer meets only the front";

    run("surfaceOf(cloth).setCollisionLayer(0)");
    ASSERT_EQ(number("simulateTo(15)"), 0);
    EXPECT_GE(number("lowest(cloth, 15)"), 0);
    EXPECT_LE(number("highest(cloth, 15)"), 0.03);

    for (const int layer : {0, 1}) {
        run(QString("settings.setCollisionMode(1); surfaceOf(cloth).setCollisionLayer(%1);").arg(layer));
        ASSERT_EQ(number("simulateTo(15)"), 0);
        EXPECT_NEAR(number("mean(cloth, 15)"), 0.2, 0.005) << layer;
    }
}

TEST_F(Collision, ClothLandsOnItselfUnlessSelfCollisionIsOff)
{
    // One mesh of two squares 2 cm apart, vertex i + count above vertex i: the upper one comes to rest on the lower one
    // at the offsets of both, or passes it. The discrete mode lets some vertices through.
    run(R"(floor();
           var lower = Meshes.sheet({width: 10, depth: 10, columns: 5, rows: 5, center: [0, 0.5, 0]});
           var upper = Meshes.sheet({width: 10, depth: 10, columns: 5, rows: 5, center: [0, 2.5, 0]});
           var count = lower.vertices.length;
           upper.faces.forEach(function (face) {
               lower.faces.push(face.map(function (v) { return v + count; }));
           });
           lower.vertices = lower.vertices.concat(upper.vertices);
           lower.uvs = lower.uvs.concat(upper.uvs);
           var cloth = Scene.createMesh("pair", lower);
           engine.addModifier(cloth, 1);
           function gaps(frame) {
               var all = heights(cloth, frame);
               return all.slice(count).map(function (y, i) { return y - all[i]; });
           }
           function smallestGap(frame) { return Math.min.apply(null, gaps(frame)); }
           function meanGap(frame) { return gaps(frame).reduce(function (s, g) { return s + g; }, 0) / count; })");
    for (const int mode : {0, 1, 2}) {
        run(QString("settings.setCollisionMode(%1); surfaceOf(cloth).setSelfCollide(true);").arg(mode));
        ASSERT_EQ(number("simulateTo(15)"), 0);
        if (mode == 2) {
            EXPECT_GT(number("meanGap(15)"), 0.15);
            EXPECT_GE(number("lowest(cloth, 15)"), 0);
        } else {
            EXPECT_GT(number("smallestGap(15)"), 0.18) << mode;
            // The upper sheet rests on the lower one, and does not press it into the floor's offset.
            EXPECT_GE(number("lowest(cloth, 15)"), 0.195) << mode;
        }

        run("surfaceOf(cloth).setSelfCollide(false)");
        ASSERT_EQ(number("simulateTo(15)"), 0);
        EXPECT_NEAR(number("meanGap(15)"), 0, 0.02) << mode;
    }
}

TEST_F(Collision, EyesPressedBetweenTheirHeadAndTheFloorStayAboveTheFloorInEveryMode)
{
    // One cloth: an open, uneven head shell 27 cm across with two closed eye shells set into its front, dropped from
    // 30 cm with a tilt and a turn that tip it over onto its face. The head presses the eyes and its own folds onto the
    // floor from above, and its own contacts must not push any vertex through the floor, which it began above: not
    // even at one collision iteration, where the fewest passes look again after them.
    run(sharpShapes);
    run(R"(floor();
           function head(seed) {
               var state = seed * 7919 + 13;
               function random() { state = state * 48271 % 2147483647; return state / 2147483647; }
               var tilt = (20 + 60 * random()) * Math.PI / 180, turn = 2 * Math.PI * random();
               var shell = Meshes.ball({radius: 13.5, segments: 22}), parts = [shell];
               shell.faces = shell.faces.filter(function (f) {
                   return f.every(function (v) { return shell.vertices[v][1] > -8; });
               });
               shell.vertices = shell.vertices.map(function (v) {
                   return v.map(function (x) { return x + 0.8 * (random() - 0.5); });
               });
               [-1, 1].forEach(function (side) {
                   parts.push(Meshes.ball({radius: 2.2 + random(), segments: 10,
                                           center: [side * 4.5, 2 + 2 * random(), 11.5 + random()]}));
               });
               var mesh = Meshes.merged(parts);
               mesh.vertices = mesh.vertices.map(function (v) {
                   var y = v[1] * Math.cos(tilt) - v[2] * Math.sin(tilt), z = v[1] * Math.sin(tilt) + v[2] * Math.cos(tilt);
                   return [v[0] * Math.cos(turn) - z * Math.sin(turn), y, v[0] * Math.sin(turn) + z * Math.cos(turn)];
               });
               var node = Scene.createMesh("head", place(mesh, 30));
               engine.addModifier(node, 1);
               surfaceOf(node).setSelfCollide(true);
               return node;
           }
           var cloth = null;
           settings.setCollisionIterations(1);)");
    for (const int seed : {22, 33}) {
        run(QString("if (cloth) Scene.removeNode(cloth); cloth = head(%1);").arg(seed));
        for (const int mode : {0, 1, 2}) {
            run(QString("settings.setCollisionMode(%1)").arg(mode));
            ASSERT_EQ(number("drop(20)"), 0) << seed << " " << mode;
            EXPECT_LT(number("lowest(cloth, 20)"), 1) << seed << " " << mode << ": it lies on the floor";
            EXPECT_GE(number("lowestEver(cloth, 20)"), 0) << seed << " " << mode;
        }
    }
}

TEST_F(Collision, ABallThatSweepsThroughDrapedClothLeavesNoVertexInsideIt)
{
    // A sheet settles over a ball, which then moves 60 cm in one frame (3.75 cm a step) and stops. The cloth folds onto
    // itself in front of the ball; its own layers must not push any of it into the ball, whose facets all lie at least
    // 9.9 from its centre.
    run(R"(var ball = Scene.createMesh("ball", Meshes.ball({radius: 10, segments: 32}));
           ball.getXPosControl().setValue(8 * 160, 0);
           ball.getXPosControl().setValue(9 * 160, 60);
           var cloth = Scene.createMesh("sheet", Meshes.sheet({width: 40, depth: 40, columns: 20, rows: 20,
                                                               center: [0, 11, 0]}));
           engine.addModifier(cloth, 1);
           surfaceOf(cloth).setSelfCollide(true);
           // The cloth's vertices that lie within `depth` of the ball's surface on its inside, over the frames.
           function inside(last, depth) {
               var count = 0;
               for (var frame = 0; frame <= last; ++frame) {
                   Scene.setFrame(frame);
                   var x = ball.getXPosControl().getValue(frame * 160);
                   count += Scene.getVertices(cloth).filter(function (v) {
                       return Math.sqrt((v[0] - x) * (v[0] - x) + v[1] * v[1] + v[2] * v[2]) < 10 - depth;
                   }).length;
               }
               return count;
           })");
    for (const int mode : {0, 1, 2}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("simulateTo(14)"), 0) << mode;
        EXPECT_EQ(number("inside(14, 0.15)"), 0) << mode;
    }
}

TEST_F(Collision, ARisingFloorLiftsTheClothInEveryMode)
{
    run(R"(var ground = floor(); var cloth = sheet(1);
           ground.getYPosControl().setValue(0, 0);
           ground.getYPosControl().setValue(1600, 10);)");
    for (const int mode : {0, 1, 2}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("simulateTo(10)"), 0);
        EXPECT_GE(number("lowest(cloth, 10)"), 10.15) << mode;
        EXPECT_LE(number("highest(cloth, 10)"), 10.5) << mode;
    }
}

TEST_F(Collision, AnIrregularMeshWithThinAndDegenerateFacesStaysFiniteAndAboveTheFloor)
{
    run(R"(floor();
           var mesh = Meshes.sheet({width: 30, depth: 30, columns: 12, rows: 12, irregular: true, center: [0, 3, 0]});
           var last = mesh.vertices.length;
           // A sliver, a triangle that repeats a corner, one whose corners lie on a line, and two coincident vertices.
           mesh.vertices.push([15.01, 3, -15], [15.02, 3, 15], [15.5, 3, 0], [15.5, 3, 0]);
           mesh.uvs.push([0, 0], [0, 0], [0, 0], [0, 0]);
           mesh.faces.push([12, last, last + 1], [last + 1, last + 1, 12], [12, 6, 0], [last + 2, last + 3, last + 1]);
           var cloth = Scene.createMesh("irregular", mesh);
           engine.addModifier(cloth, 1);)");
    for (const int mode : {0, 1, 2}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("simulateTo(20)"), 0);
        EXPECT_TRUE(run("allFinite(cloth, 20)").toBool()) << mode;
        // The sliver may still be folding over; nothing rises above where it started.
        EXPECT_GT(number("lowest(cloth, 20)"), 0) << mode;
        EXPECT_LT(number("mean(cloth, 20)"), mode == 2 ? 1 : 0.3) << mode;
        EXPECT_LT(number("highest(cloth, 20)"), 3.5) << mode;
    }
}

TEST_F(Collision, StartingCollisionsSelectTheVerticesOfCrossingEdgesAndFaces)
{
    run(R"(var strip = Scene.createMesh("strip", {vertices: [[0, 0, 0], [2, 0, 0], [4, 0, 0], [6, 0, 0],
                                                              [0, 0, 2], [2, 0, 2], [4, 0, 2], [6, 0, 2]],
                                                   faces: [[0, 4, 5, 1], [1, 5, 6, 2], [2, 6, 7, 3]]});
           engine.addModifier(strip, 1);
           var wall = Scene.createMesh("wall", Meshes.sheet({width: 100, depth: 100, columns: 1, rows: 1, upright: true,
                                                             center: [-30, 20, 0]}));
           // Turned to face +X, its diagonal far from the strip.
           wall.getYRotControl().setValue(90);
           wall.getXPosControl().setValue(2.7);)");
    EXPECT_EQ(number("engine.selectStartingCollided()"), 0);
    EXPECT_EQ(text("Scene.getSelectedVertices(strip).sort()"), "1,2,5,6");
    EXPECT_EQ(text("Scene.getSelectedVertices(wall)"), "");

    run("wall.getXPosControl().setValue(7)");
    EXPECT_EQ(number("engine.selectStartingCollided()"), 768);

    // Between two cloths, the corners of the crossed faces are selected too: the blade's upright edges cross the
    // sheet's cell of vertices 4, 5, 7 and 8, and that cell's diagonal crosses the blade.
    run(R"(Scene.clear();
           var sheet = Scene.createMesh("sheet", Meshes.sheet({width: 10, depth: 10, columns: 2, rows: 2}));
           var blade = Scene.createMesh("blade", {vertices: [[1, -2, 1.5], [4, -2, 1.5], [4, 2, 1.5], [1, 2, 1.5]],
                                                  faces: [[0, 1, 2, 3]]});
           engine.addModifier(sheet, 1);
           engine.addModifier(blade, 1);)");
    EXPECT_EQ(number("engine.selectStartingCollided()"), 0);
    EXPECT_EQ(text("Scene.getSelectedVertices(sheet).sort()"), "4,5,7,8");
    EXPECT_EQ(text("Scene.getSelectedVertices(blade).sort()"), "0,1,2,3");
}

TEST_F(Collision, OneStepOfEachModeAndOfAVolume)
{
    // Small enough for a simulated device: a cloth of two surfaces, one of which does not collide, over a floor, and a
    // soft cube beside it.
    run(R"(var ground = floor();
           var mesh = Meshes.sheet({width: 10, depth: 10, columns: 2, rows: 2, center: [0, 0.3, 0]});
           mesh.groups = [{material: "Hem", faces: mesh.faces.splice(2, 2)}];
           var cloth = Scene.createMesh("cloth", mesh);
           engine.addModifier(cloth, 1);
           surfaceOf(cloth, "Hem").setCollide(false);
           var soft = Scene.createMesh("soft", Meshes.box({size: [10, 10, 10], divisions: 2, center: [30, 5.3, 0]}));
           engine.addModifier(soft, 3);
           surfaceOf(soft).setSimulationType(1);
           engine.findMobrixModifierOnNode(soft).setCellSize(4);
           function step(mode) {
               return engine.simulate([cloth, soft, ground], [], {startTime: 0, endTime: 0, subFrames: 1, iterations: 1,
                   collisionIterations: 2, enableCCDCollision: mode !== 2, enableCCDCollisionEdgeEdge: mode === 0});
           })");
    for (const int mode : {0, 1, 2}) {
        ASSERT_EQ(number(QString("step(%1)").arg(mode)), 0) << mode;
        EXPECT_TRUE(run("allFinite(cloth, 0) && allFinite(soft, 0)").toBool()) << mode;
        EXPECT_GE(number("lowest(cloth, 0)"), 0) << mode;
    }
}

TEST_F(Collision, OneStepWithoutADynamicCollisionEdge)
{
    // An add-on does not collide, and its parent is pinned: the edge passes have nothing to do.
    run(R"(var ground = floor();
           ground.getYPosControl().setValue(-20);
           var parent = Scene.createMesh("parent", Meshes.sheet({width: 10, depth: 10, columns: 2, rows: 2}));
           var child = Scene.createMesh("child", Meshes.sheet({width: 10, depth: 10, columns: 2, rows: 2,
                                                               center: [10, 0, 0]}));
           parent.addNodeChild(child, false);
           engine.addModifier(parent, 1);
           engine.addModifier(child, 2);
           pin(parent, function () { return true; });)");
    ASSERT_EQ(number("engine.simulate([parent, child, ground], [], {startTime: 0, endTime: 160, subFrames: 2, "
                     "iterations: 1, collisionIterations: 2, enableCCDCollision: true, "
                     "enableCCDCollisionEdgeEdge: true})"),
              0);
    EXPECT_EQ(text("Scene.setFrame(1); Scene.getVertices(child)[0]"), "5,0,-5") << "shared with the pinned parent";
    EXPECT_LT(number("Scene.getVertices(child)[2][1]"), -0.5) << "the free edge falls";
}

TEST_F(SlowCollision, ASheetDroppedOnAConeAWedgeAndABoxCornerEndsOutsideThemInEveryMode)
{
    // Sharp features that a ball does not have: a cone's point, a wedge's ridge of half-angle 10 degrees and a corner
    // of a box, each 20 cm high under a sheet of 64 by 64 vertices. In every mode the vertices must stay outside, and
    // the cloth must rest on the features without being torn open around them: no edge stretched to twice its length.
    run(sharpShapes);
    run(R"(function cone(apex, radius, height, segments) {
               var mesh = {vertices: [apex, [apex[0], apex[1] - height, apex[2]]], faces: []};
               for (var k = 0; k < segments; ++k) {
                   var angle = 2 * Math.PI * k / segments;
                   mesh.vertices.push([apex[0] + radius * Math.sin(angle), apex[1] - height,
                                       apex[2] + radius * Math.cos(angle)]);
                   mesh.faces.push([0, 2 + k, 2 + (k + 1) % segments], [1, 2 + (k + 1) % segments, 2 + k]);
               }
               return mesh;
           }
           var meshes = [cone([-30, 20, 0], 8, 20, 24), wedge(0, 20, 10, 30), Meshes.box({size: [16, 16, 16]})];
           var shapes = meshes.map(function (mesh, i) { return Scene.createMesh("shape" + i, mesh); });
           // The box stands on a corner, its opposite corner straight above it at y = 20.
           shapes[2].getZRotControl().setValue(45);
           shapes[2].getXRotControl().setValue(Math.atan(Math.SQRT1_2) * 180 / Math.PI);
           shapes[2].getXPosControl().setValue(30);
           shapes[2].getYPosControl().setValue(20 - 8 * Math.sqrt(3));
           var sheetMesh = Meshes.sheet({columns: 63, rows: 63, center: [0, 23, 0]});
           var cloth = Scene.createMesh("sheet", sheetMesh);
           engine.addModifier(cloth, 1);
           function inside(frame) { return verticesInside(cloth, shapes, meshes, frame); })");
    for (const int mode : {0, 1, 2}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("drop(10)"), 0) << mode;
        EXPECT_EQ(number("inside(10)"), 0) << mode;
        EXPECT_LT(number("worstStretch(cloth, sheetMesh, 10)"), 1) << mode;
    }
}

TEST_F(SlowCollision, ClothFallingOnTheTipOfAConeRestsOnItWithoutPullingATent)
{
    // The cone stands on a ball, and its flat tip, 1.2 cm across at y = 50, is narrower than the cloth's cells of
    // 1.6 cm: one face of the cloth rests on it, and the cloth around hangs from that face. The tip must hold the
    // cloth where it lies on it, not lift it higher step by step, and must not leave the edges that hang from the
    // face to the springs alone, which pull that face into the cone again in every step.
    run(sharpShapes);
    run(R"(Scene.createMesh("ball", Meshes.ball({radius: 22, segments: 48, center: [0, 24, 0]}));
           Scene.createMesh("cone", Meshes.tube({radius: 0.6, bottomRadius: 1.6, height: 5, segments: 16, rows: 2,
                                                 closed: true, center: [5.25, 47.5, -13.3]}));
           var sheetMesh = Meshes.sheet({columns: 63, rows: 63, center: [0, 55, 0]});
           var cloth = Scene.createMesh("sheet", sheetMesh);
           engine.addModifier(cloth, 1);
           // Over the frames from `first` to `last`.
           function highestOver(first, last) {
               var all = [];
               for (var frame = first; frame <= last; ++frame)
                   all.push(highest(cloth, frame));
               return Math.max.apply(null, all);
           }
           function worstStretchOver(first, last) {
               var all = [];
               for (var frame = first; frame <= last; ++frame)
                   all.push(worstStretch(cloth, sheetMesh, frame));
               return Math.max.apply(null, all);
           })");
    ASSERT_EQ(number("drop(30)"), 0);
    // The cloth reaches the tip at frame 3; its vertices there rest 0.2 above it, at the collision offset.
    EXPECT_LT(number("highestOver(5, 30)"), 50.6);
    EXPECT_LT(number("worstStretchOver(1, 30)"), 1);
}

TEST_F(Collision, ClothThatSlidesOffTheEndOfAWedgesRidgeStaysOutOfTheWedge)
{
    // A vertex of the sheet lands right above the end of the ridge, with no air to slow it. Stopped short of one face,
    // it slides on along it into the next; what the last pass still finds crossing must be turned back. A row of
    // vertices falls right onto the ridge, the edge that the two sides share, which neither side may miss.
    run(sharpShapes);
    run(R"(var meshes = [wedge(0, 20, 10, 30)], shapes = [Scene.createMesh("wedge", meshes[0])];
           var cloth = Scene.createMesh("sheet", Meshes.sheet({columns: 40, rows: 40, width: 80, depth: 80,
                                                                center: [0, 23, 15]}));
           engine.addModifier(cloth, 1);
           settings.setAirResistance(0);
           settings.setFramesToSimulate(2);
           settings.setSimulationRange([0, 10]);
           function insideInAnyFrame(last) {
               var count = 0;
               for (var frame = 1; frame <= last; ++frame)
                   count = Math.max(count, verticesInside(cloth, shapes, meshes, frame));
               return count;
           })");
    for (const int mode : {1, 2}) {
        run(QString("settings.setCollisionMode(%1)").arg(mode));
        ASSERT_EQ(number("engine.simulate()"), 0) << mode;
        EXPECT_EQ(number("insideInAnyFrame(10)"), 0) << mode;
    }
}

TEST_F(Collision, ClothThatStartsOnTheFloorOrWithinItsOffsetStaysOnItInEveryMode)
{
    // No way through the step begins in front of the floor's offset here, and yet the cloth must not pass the floor.
    run("var cloth;");
    for (const double y : {0.0, 0.1}) {
        run(QString("Scene.clear(); floor(); cloth = sheet(%1);").arg(y));
        for (const int mode : {0, 1, 2}) {
            run(QString("settings.setCollisionMode(%1)").arg(mode));
            ASSERT_EQ(number("simulateTo(10)"), 0) << mode << " " << y;
            EXPECT_GE(number("lowest(cloth, 10)"), -0.005) << mode << " " << y;
            EXPECT_LE(number("highest(cloth, 10)"), 0.23) << mode << " " << y;
        }
    }
}
