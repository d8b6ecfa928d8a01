#include "VolumeScene.h"

#include <QRegularExpression>

using testing::HasSubstr;

namespace {

/// Scripts also get `cube(side, cellSize)`: a closed box of 5 by 5 quads a side, 20 cm up, simulated as a volume, and
/// `lowestCell(frame)`, `travel(node, from, to)`, `swing(node, from, to)` and `tilt(node, frame)`.
class Volume : public VolumeScene
{
protected:
    Volume()
    {
        run(R"(var errors = [];
               engine.simulationError.connect(function (text) { errors.push(text); });
               function cube(side, cellSize) {
                   var node = Scene.createMesh("cube", Meshes.box({size: [side, side, side], divisions: 5,
                                                                   center: [0, 20, 0]}));
                   engine.addModifier(node, 3);
                   surfaceOf(node).setSimulationType(1);
                   engine.findMobrixModifierOnNode(node).setCellSize(cellSize);
                   return node;
               }
               // The length of the path of the node's centre from one frame to another.
               function travel(node, from, to) {
                   var length = 0, before = centreOf(node, from);
                   for (var frame = from + 1; frame <= to; ++frame) {
                       var now = centreOf(node, frame);
                       length += Math.sqrt(now.reduce(function (s, x, k) {
                           return s + (x - before[k]) * (x - before[k]);
                       }, 0));
                       before = now;
                   }
                   return length;
               }
               // How far the node's top rises and falls from one frame to another.
               function swing(node, from, to) {
                   var all = [];
                   for (var frame = from; frame <= to; ++frame)
                       all.push(highest(node, frame));
                   return Math.max.apply(null, all) - Math.min.apply(null, all);
               }
               // How far apart in height the vertices that were highest at frame 0 are at `frame`: the top of a
               // box that stands level stays level.
               function tilt(node, frame) {
                   var start = heights(node, 0), top = Math.max.apply(null, start), now = heights(node, frame);
                   var tops = now.filter(function (y, i) { return start[i] > top - 0.5; });
                   return Math.max.apply(null, tops) - Math.min.apply(null, tops);
               }
               // The lowest cell centre at a frame that the run shows the cells at.
               function lowestCell(frame) {
                   var top = Scene.findNodeByLabel("VisualizeCells"), all = [];
                   for (var i = 0; i < top.getNumNodeChildren(); ++i)
                       all = all.concat(heights(top.getNodeChild(i), frame));
                   return Math.min.apply(null, all) + 0.2; // the drawn box's half size
               }
               // The vertex and facet counts of each prop under "VisualizeCells", as "label vertices facets".
               function props() {
                   var top = Scene.findNodeByLabel("VisualizeCells"), all = [];
                   for (var i = 0; top && i < top.getNumNodeChildren(); ++i) {
                       var child = top.getNodeChild(i);
                       all.push(child.getLabel() + " " + Scene.getVertices(child).length + " " +
                                child.getObject().getCurrentShape().getFacetMesh().getNumFacets());
                   }
                   return all;
               })");
    }

    QStringList takeErrors() { return run("errors.splice(0, errors.length)").toVariant().toStringList(); }
};

/// The three collision modes, a case each: "Best - Continuous : CCD", "Better - Continuous : CCD Vertex-Face" and
/// "Good".
class VolumeInEveryMode : public Volume, public testing::WithParamInterface<int>
{
protected:
    int mode() const { return GetParam(); }
};

} // namespace

TEST_F(Volume, ItsCellsCanBeShown)
{
    // A cell a lattice point inside: 19 at the centre and at {-4, 0, 4} cubed without the corners, each drawn as a box
    // of 8 corners and 6 faces, beside the links drawn as 4 corners and 3 faces each. At 3 cm there are 56 cells.
    run("cube(10, 4); settings.setVisualizeCellFrames([0, -1]);");
    ASSERT_EQ(number("simulateTo(1)"), 0);
    EXPECT_EQ(text("props().join(';')"), QString("Skin 584 222"));
    // The props of the first run are meshes of the scene now.
    run("Scene.clear(); cube(10, 3); settings.setVisualizeCellFrames([0, -1]);");
    ASSERT_EQ(number("simulateTo(1)"), 0);
    EXPECT_EQ(text("props().join(';')"), QString("Skin 2208 776"));
}

TEST_F(Volume, FallsRigidlyAndLandsOnTheFloor)
{
    run("var node = cube(10, 4); Scene.setFrame(0); var start = Scene.getVertices(node);"
        "function drop(frame) { Scene.setFrame(frame); var now = Scene.getVertices(node);"
        "  return now.map(function (v, i) { return start[i][1] - v[1]; }); }");
    ASSERT_EQ(number("simulateTo(5)"), 0);
    EXPECT_NEAR(number("Math.min.apply(null, drop(5))"), freeFall(5), 0.02);
    EXPECT_NEAR(number("Math.max.apply(null, drop(5))"), freeFall(5), 0.02);

    run("floor()");
    ASSERT_EQ(number("simulateTo(30)"), 0);
    EXPECT_GE(number("lowest(node, 30)"), 0);
    EXPECT_GT(number("highest(node, 30)"), 8) << "it keeps its shape";
}

TEST_F(Volume, EverySkinVertexOfABallFollowsIt)
{
    // Near the poles of this ball the skin's nearest cell has no neighbour that the usual choice of a triangle of cells
    // accepts; those vertices too must move with the body.
    run(R"(var node = Scene.createMesh("ball", Meshes.ball({radius: 12, segments: 20}));
           node.getYPosControl().setValue(17);
           engine.addModifier(node, 3);
           surfaceOf(node).setSimulationType(1);
           engine.findMobrixModifierOnNode(node).setCellSize(4);
           Scene.setFrame(0);
           var start = Scene.getVertices(node);
           // How far each vertex has moved down, and how far it has moved sideways.
           function drops(frame) {
               Scene.setFrame(frame);
               return Scene.getVertices(node).map(function (v, i) { return start[i][1] - v[1]; });
           }
           function sideways(frame) {
               Scene.setFrame(frame);
               return Scene.getVertices(node).map(function (v, i) {
                   return Math.max(Math.abs(v[0] - start[i][0]), Math.abs(v[2] - start[i][2]));
               });
           }
           // The nearest and the farthest vertex from the mean of all.
           function reach(frame) {
               Scene.setFrame(frame);
               var all = Scene.getVertices(node), c = [0, 1, 2].map(function (k) {
                   return all.reduce(function (sum, v) { return sum + v[k]; }, 0) / all.length;
               });
               var d = all.map(function (v) { return Math.sqrt(v.reduce(function (s, x, k) {
                   return s + (x - c[k]) * (x - c[k]); }, 0)); });
               return [Math.min.apply(null, d), Math.max.apply(null, d)];
           })");
    ASSERT_EQ(number("simulateTo(5)"), 0);
    EXPECT_NEAR(number("Math.min.apply(null, drops(5))"), freeFall(5), 0.02);
    EXPECT_NEAR(number("Math.max.apply(null, drops(5))"), freeFall(5), 0.02);
    EXPECT_LT(number("Math.max.apply(null, sideways(5))"), 0.02);

    run("floor()");
    ASSERT_EQ(number("simulateTo(60)"), 0);
    EXPECT_TRUE(run("allFinite(node, 60)").toBool());
    EXPECT_GE(number("lowest(node, 60)"), 0);
    EXPECT_LT(number("highest(node, 60)"), 25) << "it rests on the floor";
    // A vertex left behind would be a spike, far from the body or deep inside it.
    EXPECT_GT(number("reach(60)[0]"), 8);
    EXPECT_LT(number("reach(60)[1]"), 14);
}

TEST_F(Volume, FullDampingSettles)
{
    // Damping that fed energy in would keep the lattice shaking, or blow it apart.
    run("var node = cube(10, 3); floor();"
        "surfaceOf(node).setDamping(1); surfaceOf(node).setStretchDamping(1); surfaceOf(node).setShearDamping(1);"
        "function largestMove(from, to) {"
        "    Scene.setFrame(from); var before = Scene.getVertices(node); Scene.setFrame(to);"
        "    return Math.max.apply(null, Scene.getVertices(node).map(function (v, i) {"
        "        return Math.max.apply(null, v.map(function (x, k) { return Math.abs(x - before[i][k]); })); })); }");
    ASSERT_EQ(number("simulateTo(60)"), 0);
    EXPECT_TRUE(run("allFinite(node, 60)").toBool());
    EXPECT_GE(number("lowest(node, 60)"), 0);
    EXPECT_NEAR(number("highest(node, 60)"), 10, 0.3) << "it rests on the floor in its own shape";
    EXPECT_LT(number("largestMove(50, 60)"), 0.05);
}

TEST_P(VolumeInEveryMode, ACubeDroppedOnItsEdgeComesToRest)
{
    // A cube on its edge may tip over onto a face, but it can only lose energy: it never climbs above where it was
    // dropped from, its motion dies down after the impact, and it ends on the floor. Balanced on its edge, it can take
    // a hundred frames to tip over.
    run(R"(var node = Scene.createMesh("cube", Meshes.box({size: [20, 20, 20], divisions: 5, center: [0, 0, 0]}));
           node.getZRotControl().setValue(45);
           node.getYPosControl().setValue(5 + 10 * Math.SQRT2);
           engine.addModifier(node, 3);
           surfaceOf(node).setSimulationType(1);
           engine.findMobrixModifierOnNode(node).setCellSize(4);
           floor();
           function centre(frame) { return mean(node, frame); }
           // The mean squared move of a vertex from the frame before.
           function motion(frame) {
               Scene.setFrame(frame - 1); var before = Scene.getVertices(node);
               Scene.setFrame(frame);
               return Scene.getVertices(node).reduce(function (sum, v, i) {
                   return sum + v.reduce(function (s, x, k) { return s + (x - before[i][k]) * (x - before[i][k]); }, 0);
               }, 0) / before.length;
           }
           function largest(f, from, to) {
               var all = [];
               for (var frame = from; frame <= to; ++frame)
                   all.push(f(frame));
               return Math.max.apply(null, all);
           })");
    const double top = number("highest(node, 0)"), start = number("centre(0)");
    run(QString("settings.setCollisionMode(%1)").arg(mode()));
    ASSERT_EQ(number("simulateTo(180)"), 0);
    EXPECT_TRUE(run("allFinite(node, 180)").toBool());
    EXPECT_LE(number("largest(centre, 1, 180)"), start);
    EXPECT_LE(number("largest(function (f) { return highest(node, f); }, 1, 180)"), top);
    EXPECT_LT(number("largest(motion, 171, 180)"), number("largest(motion, 1, 20)") / 20);
    EXPECT_GE(number("lowest(node, 180)"), 0);
    EXPECT_LE(number("lowest(node, 180)"), 0.3);
    EXPECT_LT(number("centre(180)"), 11.5) << "on a face, or still on its edge";
}

TEST_F(Volume, AVolumeOfAMillionCellsSimulates)
{
    // Each cell's sphere is kept clear of its nearest neighbour, which a search near each cell finds: among all cells
    // it would take a million million distances, hours before the first step.
    run("var node = cube(20, 0.2); iterations = 1;");
    ASSERT_EQ(number("simulateTo(1)"), 0);
    EXPECT_TRUE(run("allFinite(node, 1)").toBool());
    EXPECT_NEAR(number("mean(node, 1)"), 20 - freeFall(1), 0.01) << "it falls freely";
}

TEST_F(Volume, WithoutCellsTheRunFailsAndAFrozenOneIsACollider)
{
    // The run names the volume and what it lacks.
    const struct {
        const char* scene;
        const char* error;
    } withoutCells[] = {
        {"surfaceOf(cube(10, 4)).setSimulationType(0)",
         "The volume \"cube\" cannot be filled with cells: none of its simulated surfaces is skin, so nothing would "
         "bound them."},
        {"cube(3, 4)", "The volume \"cube\" has no cells: it is nowhere thicker than its Cell Size of 4, or it is not "
                       "closed. A smaller Cell Size helps a closed mesh."},
        // A volume without cells beside one with cells would hang where it began, neither simulated nor carried.
        {"cube(10, 4); volume('chip', Meshes.box({size: [3, 3, 3], center: [30, 20, 0]}), 4)",
         "The volume \"chip\" has no cells: it is nowhere thicker than its Cell Size of 4, or it is not closed. A "
         "smaller Cell Size helps a closed mesh."},
    };
    for (const auto& c : withoutCells) {
        run(QString("Scene.clear(); %1;").arg(c.scene));
        EXPECT_EQ(number("simulateTo(1)"), 98) << c.scene;
        EXPECT_THAT(takeErrors(), testing::ElementsAre(QString("Error preparing volumetric objects. ") + c.error))
            << c.scene;
    }
    EXPECT_THAT(log(), HasSubstr("Cell Population Failed - Zero Interior Cells and/or Zero Surface Cells identified."));

    // 10^12 points would not fit any buffer; 31^3 million would, and would take gigabytes and hours to fill.
    for (const char* cellSize : {"0.001", "0.03"}) {
        run(QString("Scene.clear(); cube(10, %1);").arg(cellSize));
        EXPECT_EQ(number("simulateTo(1)"), 98) << cellSize;
        EXPECT_THAT(takeErrors(),
                    testing::ElementsAre(QString("Error preparing volumetric objects. The volume \"cube\" cannot be "
                                                 "filled with cells: at a Cell Size of %1 its lattice is too large "
                                                 "for the device. A larger Cell Size helps.")
                                             .arg(cellSize)))
            << cellSize;
    }
    EXPECT_THAT(log(), HasSubstr("A lattice of 336 x 336 x 336 points at cell size 0.03 is too large for a volume"));

    run("Scene.clear(); var node = cube(10, 4); engine.findMobrixModifierOnNode(node).setFreezeSimulation(true);"
        "var beside = sheet(40, {center: [50, 40, 0]}), above = sheet(30);");
    ASSERT_EQ(number("simulateTo(10)"), 0);
    EXPECT_NEAR(number("mean(beside, 5)"), 40 - freeFall(5), 0.01);
    EXPECT_NEAR(number("mean(above, 10)"), 25.2, 0.005) << "on the cube's top";
}

TEST_P(VolumeInEveryMode, ACubeWithAPlainBottomRestsLikeAnyOther)
{
    // The bottom may be a group of its own, a plain surface. It is part of the body all the same: no cell grows below
    // it, it rides on the cells, and the cube rests on the floor in its own shape, whether dropped 30 cm or started
    // on the floor. There the skin lies in the floor's plane, where only rounding tells a side.
    run(R"(var node;
           function build(bottom, plain) {
               var mesh = Meshes.box({size: [20, 20, 20], divisions: 5, center: [0, bottom + 10, 0]});
               if (plain) {
                   var faces = mesh.faces.filter(function (f) {
                       return f.every(function (v) { return mesh.vertices[v][1] === bottom; });
                   });
                   mesh.faces = mesh.faces.filter(function (f) { return faces.indexOf(f) < 0; });
                   mesh.groups = [{material: "Bottom", faces: faces}];
               }
               node = Scene.createMesh("cube", mesh);
               engine.addModifier(node, 3);
               surfaceOf(node).setSimulationType(1);
               floor();
           })");
    // Started on the floor, the skin is tested at the default iterations, where it lies closest to the floor.
    struct Start {
        int bottom;
        bool plain;
        int frames;
        int iterations;
    };
    for (const Start start : {Start{30, true, 30, 8}, Start{0, true, 6, 32}, Start{0, false, 6, 32}}) {
        const QString scene = QString("bottom %1, plain %2").arg(start.bottom).arg(start.plain);
        run(QString("Scene.clear(); build(%1, %2); settings.setCollisionMode(%3);"
                    "settings.setVisualizeCellFrames([%4, -1]); iterations = %5;")
                .arg(start.bottom)
                .arg(start.plain)
                .arg(mode())
                .arg(start.frames)
                .arg(start.iterations));
        if (start.plain) {
            ASSERT_EQ(number("surfaceOf(node, 'Bottom').getSimulationType()"), 0);
        }
        ASSERT_EQ(number(QString("simulateTo(%1)").arg(start.frames)), 0) << qPrintable(scene);
        EXPECT_TRUE(run(QString("allFinite(node, %1)").arg(start.frames)).toBool()) << qPrintable(scene);
        EXPECT_GE(number(QString("lowestEver(node, %1)").arg(start.frames)), -0.3) << qPrintable(scene);
        EXPECT_GE(number(QString("lowestCell(%1)").arg(start.frames)), -0.3) << qPrintable(scene);
        EXPECT_NEAR(number(QString("highest(node, %1)").arg(start.frames)), 20, 1) << qPrintable(scene);
        // Started on the floor, the body releases nothing. Lifting the bottom from the floor's plane to the
        // collision offset of 0.2 cm raises it, which is a correction of place, and must not set it moving: taken
        // as velocity within a sub-frame, that lift alone would give 1,150 cm²/s². What the lattice does under its
        // own weight moves it by hundredths of a millimetre; the bound is what a fall of 0.05 mm would release.
        if (start.bottom == 0) {
            EXPECT_LT(number(QString("largestKinetic(node, %1)").arg(start.frames)), 980.665 * 0.005)
                << qPrintable(scene);
        } else {
            EXPECT_LT(number(QString("largestGain(node, %1)").arg(start.frames)), 0) << qPrintable(scene);
        }
    }
}

namespace {

/// A 32 x 16 x 32 box on four legs 7 cm thick and 16 cm long, dropped 10 cm. At a cell size of 4 a leg holds a
/// single column of lattice points, too loosely linked to be cells, so the legs' skin rides on the frame of the body's
/// cells, up to 16 cm away. `build()` makes it, on a floor.
const char* const bodyOnThinLegs = R"(var node;
           function build() {
               var size = [32, 16, 32], n = 4, legHeight = 16, r = 3.5, drop = 10, rows = 4, segments = 8;
               var mesh = Meshes.box({size: size, divisions: n, center: [0, drop + legHeight + size[1] / 2, 0]});
               var bottom = drop + legHeight, step = size[0] / n, faces = [];
               mesh.faces.forEach(function (face) {
                   var c = [0, 2].map(function (k) {
                       return face.reduce(function (s, v) { return s + mesh.vertices[v][k]; }, 0) / 4;
                   });
                   var atCorner = c.every(function (x) { return Math.abs(Math.abs(x) - (size[0] - step) / 2) < 1e-6; });
                   var below = face.every(function (v) { return Math.abs(mesh.vertices[v][1] - bottom) < 1e-6; });
                   if (!atCorner || !below) {
                       faces.push(face);
                       return;
                   }
                   // The quad's corners by angle about its centre, joined to rings of the leg.
                   var corners = face.slice().sort(function (a, b) {
                       var p = mesh.vertices[a], q = mesh.vertices[b];
                       return Math.atan2(p[2] - c[1], p[0] - c[0]) - Math.atan2(q[2] - c[1], q[0] - c[0]);
                   });
                   var ring = mesh.vertices.length;
                   for (var row = 0; row <= rows; ++row) {
                       for (var k = 0; k < segments; ++k) {
                           var a = -Math.PI + 2 * Math.PI / segments * (k + 0.5);
                           var y = bottom - legHeight * row / rows;
                           mesh.vertices.push([c[0] + r * Math.cos(a), y, c[1] + r * Math.sin(a)]);
                           mesh.uvs.push([0, 0]);
                       }
                   }
                   for (var j = 0; j < 4; ++j) {
                       var r0 = ring + 2 * j, r1 = r0 + 1, r2 = ring + (2 * j + 2) % segments;
                       faces.push([r1, r0, corners[j]]);
                       faces.push([corners[(j + 1) % 4], r2, r1, corners[j]]);
                   }
                   for (var row = 1; row <= rows; ++row) {
                       for (var k = 0; k < segments; ++k) {
                           var p = ring + (row - 1) * segments + k;
                           var q = ring + (row - 1) * segments + (k + 1) % segments;
                           faces.push([p, q, q + segments, p + segments]);
                       }
                   }
                   var tip = mesh.vertices.length, last = ring + rows * segments;
                   mesh.vertices.push([c[0], drop, c[1]]);
                   mesh.uvs.push([0, 0]);
                   for (var k = 0; k < segments; ++k)
                       faces.push([tip, last + k, last + (k + 1) % segments]);
               });
               mesh.faces = faces;
               node = Scene.createMesh("legs", mesh);
               engine.addModifier(node, 3);
               surfaceOf(node).setSimulationType(1);
               engine.findMobrixModifierOnNode(node).setCellSize(4);
               floor();
           })";

/// The cells drawn in a run are props, which the next run meets like any other: each run starts afresh.
QString freshBodyOnThinLegs(int mode)
{
    return QString("Scene.clear(); build(); settings.setCollisionMode(%1);").arg(mode);
}

} // namespace

TEST_P(VolumeInEveryMode, ABodyOnThinLegsLandsWithoutGainingEnergy)
{
    run(bodyOnThinLegs);
    // On cells of 2 the legs hold cells of their own, which crush as it lands. In the discrete mode the crushed legs
    // put their own skin in the way of the floor, and the cells in the feet carry no skin: neither the skin nor those
    // cells may go into the floor.
    run(freshBodyOnThinLegs(mode()) +
        "engine.findMobrixModifierOnNode(node).setCellSize(2); settings.setVisualizeCellFrames([8, 20])");
    const double top = number("highest(node, 0)");
    // The discrete mode runs on to frame 60 to show that it comes to rest; its first 20 frames are the same.
    ASSERT_EQ(number(mode() == 2 ? "simulateTo(60)" : "simulateTo(20)"), 0);
    ASSERT_TRUE(run("allFinite(node, 20)").toBool());
    EXPECT_LT(number("largestGain(node, 20)"), 0);
    // The guard for the cells keeps the cells of the crushed feet out of the floor where the skin holds them no
    // longer, and the last face pass keeps the skin that its own faces press against the floor out of it.
    EXPECT_GE(number("lowestEver(node, 20)"), -0.3);
    EXPECT_GE(number("lowestCell(20)"), -0.3);
    for (const int frame : {10, 20})
        EXPECT_LT(number(QString("highest(node, %1)").arg(frame)), top) << "frame " << frame;
    if (mode() == 2) {
        // Where the crushed skin meets its own faces, a push that only the skin vertex's cells took, with nothing
        // pushing the other way, would walk the body across the floor.
        EXPECT_LT(number("travel(node, 40, 60)"), 1.5) << "it has come to rest";
    }
}

TEST_F(Volume, TheLogNamesSkinThatNoCellCarries)
{
    // A body with no part thinner than two cells has a cell within reach of every skin vertex.
    run("Scene.clear(); floor(); var node = volume('box', Meshes.box({size: [20, 20, 20], center: [0, 15, 0]}), 4);");
    ASSERT_EQ(number("simulateTo(1)"), 0);
    EXPECT_THAT(log(), testing::Not(HasSubstr("have no cell within")));

    // Legs and a head under 4 cm thick are at most one lattice point across, too few to be cells: their skin is named,
    // and only theirs (the four legs of three rings of four and the head's two rings of four).
    run("Scene.clear(); floor(); var node = volume('animal', place(Meshes.creature({}), 5), 4);");
    ASSERT_EQ(number("simulateTo(1)"), 0);
    const QRegularExpression named(
        "(\\d+) skin vertices of animal have no cell within 6: the parts they lie on are too thin for cells 4 apart, "
        "and keep their shape as the cells nearest them move");
    const QRegularExpressionMatch found = named.match(QString::fromStdString(log()));
    ASSERT_TRUE(found.hasMatch()) << log();
    EXPECT_GT(found.captured(1).toInt(), 0);
    EXPECT_LE(found.captured(1).toInt(), 4 * 3 * 4 + 2 * 4);
}

namespace {

/// One run of the body on thin legs, dropped 10 cm, for 60 frames.
struct LegsRun {
    int mode;
    double friction;
    int iterations;
    int subframes;
};

/// The share of its height that a body standing on its legs keeps.
constexpr double standingHeight = 0.95;

/// At the settings' own iterations it comes to rest standing at its whole height, whatever the friction and the
/// Subframes: its legs hold no cells and keep their shape on the frame of the body's cells. A high friction must not
/// tip it over, since the cells take only the part of the skin's change along the floor that brakes their own motion;
/// a push from the floor stops the cells but never throws them off it, so it stops bobbing; and more iterations must
/// not lift it above where it was dropped.
const LegsRun legsRuns[] = {{1, 0.4, 32, 8},  {1, 0.999, 32, 8}, {0, 0.4, 32, 8}, {1, 0.999, 64, 8},
                            {0, 0.4, 32, 24}, {1, 0.4, 32, 24},  {2, 0.4, 32, 24}};

class VolumeOnThinLegs : public Volume, public testing::WithParamInterface<LegsRun>
{
};

std::string legsRunName(const testing::TestParamInfo<LegsRun>& info)
{
    const LegsRun& r = info.param;
    return QString("Mode%1Friction%2Iterations%3Subframes%4")
        .arg(r.mode)
        .arg(qRound(r.friction * 1000))
        .arg(r.iterations)
        .arg(r.subframes)
        .toStdString();
}

} // namespace

TEST_P(VolumeOnThinLegs, ComesToRestStanding)
{
    const LegsRun& row = GetParam();
    run(bodyOnThinLegs);
    const QString setup = freshBodyOnThinLegs(row.mode) + QString("surfaceOf(node).setFriction(%1); iterations = %2; "
                                                                  "settings.setSubframes(%3);")
                                                              .arg(row.friction)
                                                              .arg(row.iterations)
                                                              .arg(row.subframes);
    const std::string what = setup.toStdString();
    ASSERT_EQ(number(setup + "simulateTo(60)"), 0) << what;
    const double top = number("highest(node, 0)"), height = top - 10;
    EXPECT_GT(number("highest(node, 60)"), standingHeight * height) << what;
    EXPECT_LT(number("highest(node, 60)"), top) << what;
    EXPECT_LT(number("largestGain(node, 60)"), 0) << what;
    // A body fallen onto its side, or lying tilted on two folded legs, still keeps its highest vertex above
    // eight tenths of its height; its top then spreads over 10 to 17 cm. Standing, it stays within 2 cm.
    EXPECT_LT(number("tilt(node, 60)"), 4) << what << ": it stands level";
    if (row.iterations == 32) { // the settings' own
        EXPECT_LT(number("travel(node, 40, 60)"), 3) << what << ": it has come to rest";
    }
    // Its landing settles until about frame 45, later or sooner by the friction; the last ten frames show whether it
    // has stopped bobbing. With feet that the floor holds, its top still rises and falls by nearly a centimetre.
    if (row.friction < 0.5) {
        EXPECT_LT(number("swing(node, 50, 60)"), 0.3) << what << ": it has stopped bobbing";
    }
}

INSTANTIATE_TEST_SUITE_P(Slow, VolumeOnThinLegs, testing::ValuesIn(legsRuns), legsRunName);

namespace {

/// A ball of radius 12 on a lattice of 4 cm cells, dropped 5 cm onto its pole. Nothing pushes it sideways, so it
/// lands and stays where it fell, and it gains no energy: its cells take the floor's push only through the skin that
/// they carry, and a floor vertex under it meets only its inner cells, so that nothing pushes the outer ones aside.
/// In the continuous modes it still rocks by a millimetre or two, a little more on the finer floor. With the edge pass
/// on (mode 0) it settles too: edges of the skin near the pressed pole that its cells hold where they are do not
/// meet each other.
/// `build(squares, turned, segments)` makes it.
const char* const ballOnAFloor = R"(var node;
           // On a floor of `squares` × `squares` quads; of 20, a floor vertex lies right under the ball. A `turned`
           // ball is rolled a quarter turn about x, so that it lands on the middle of its side. Its skin has 20
           // `segments` around unless given.
           function build(squares, turned, segments) {
               var mesh = Meshes.ball({radius: 12, segments: segments || 20, center: [0, 17, 0]});
               if (turned)
                   mesh.vertices = mesh.vertices.map(function (v) { return [v[0], 17 - v[2], v[1] - 17]; });
               node = Scene.createMesh("ball", mesh);
               engine.addModifier(node, 3);
               surfaceOf(node).setSimulationType(1);
               engine.findMobrixModifierOnNode(node).setCellSize(4);
               Scene.createMesh("floor", Meshes.sheet({width: 400, depth: 400, columns: squares, rows: squares,
                                                      center: [100, 0, 0]}));
               settings.setVisualizeCellFrames([90, -1]);
           }
           function sideways(frame) {
               var start = centreOf(node, 0), now = centreOf(node, frame);
               return Math.sqrt(Math.pow(now[0] - start[0], 2) + Math.pow(now[2] - start[2], 2));
           })";

/// On a floor of one quad or of 20 × 20, in each mode.
class BallInEveryMode : public Volume, public testing::WithParamInterface<std::tuple<int, int>>
{
};

std::string ballRunName(const testing::TestParamInfo<std::tuple<int, int>>& info)
{
    static const char* const names[] = {"Best", "Better", "Good"};
    return QString("%1On%2Squares").arg(names[std::get<1>(info.param)]).arg(std::get<0>(info.param)).toStdString();
}

/// The two continuous modes.
class VolumeInContinuousModes : public VolumeInEveryMode
{
};

} // namespace

TEST_P(BallInEveryMode, ABallDroppedStraightDownStaysWhereItFell)
{
    const auto [squares, mode] = GetParam();
    run(ballOnAFloor);
    run(QString("Scene.clear(); build(%1); settings.setCollisionMode(%2)").arg(squares).arg(mode));
    ASSERT_EQ(number("simulateTo(90)"), 0);
    ASSERT_TRUE(run("allFinite(node, 90)").toBool());
    EXPECT_LT(number("largestGain(node, 90)"), 0);
    if (squares == 1) {
        EXPECT_LT(number("travel(node, 70, 90)"), 0.5) << "it has come to rest";
    }
    EXPECT_LT(number("sideways(90)"), 1);
    EXPECT_GE(number("lowestEver(node, 90)"), -0.3);
    EXPECT_GE(number("lowestCell(90)"), -0.3);
}

INSTANTIATE_TEST_SUITE_P(, BallInEveryMode, testing::Combine(testing::Values(1, 20), testing::Values(0, 1, 2)),
                         ballRunName);

TEST_F(Volume, ABallLandedOnItsSideComesToRestInTheDiscreteMode)
{
    // Landed on its side in the discrete mode, the ball comes to rest: its cells move along the floor with their skin,
    // but not by the rebound of the skin from the floor, which would set them wandering.
    run(ballOnAFloor);
    run("Scene.clear(); build(1, true); settings.setCollisionMode(2); settings.setVisualizeCellFrames([110, -1])");
    ASSERT_EQ(number("simulateTo(110)"), 0);
    EXPECT_LT(number("largestGain(node, 110)"), 0);
    EXPECT_LT(number("travel(node, 90, 110)"), 0.5) << "it has come to rest";
    EXPECT_GE(number("lowestEver(node, 110)"), -0.3);
    EXPECT_GE(number("lowestCell(110)"), -0.3);
}

TEST_F(Volume, ABallLandedOnItsSideComesToRestAtTheSettingsOwnIterations)
{
    // Landed on its side at the settings' own iterations in the default mode, it comes to rest on its flattened patch.
    // The skin below the cells moves along the floor unlike them as the lattice turns, so friction on the skin must
    // reach the cells only as a brake on their own motion: as the skin's whole change along the floor it would keep
    // the ball rocking round a small circle.
    run(ballOnAFloor);
    run("Scene.clear(); build(1, true); settings.setCollisionMode(1); iterations = 32");
    ASSERT_EQ(number("simulateTo(110)"), 0);
    EXPECT_LT(number("largestGain(node, 110)"), 0);
    EXPECT_LT(number("travel(node, 90, 110)"), 0.5) << "it has come to rest";
}

TEST_P(VolumeInContinuousModes, ABallWithAFineSkinStaysWhereItFell)
{
    // A finer skin, with edges of half a cell, meets its own faces round the pressed pole in every step. The lattice
    // holds such a pair where it is, one to the other, so a push between them would only bend the skin off its cells
    // and come back in every step, a force on the cells that rolls the ball away: the skin ignores its own faces that
    // lay within a cell of it when the lattice was laid out.
    run(ballOnAFloor);
    run(QString("Scene.clear(); build(1, false, 40); settings.setCollisionMode(%1)").arg(mode()));
    ASSERT_EQ(number("simulateTo(60)"), 0);
    EXPECT_LT(number("sideways(60)"), 1);
    EXPECT_LT(number("travel(node, 40, 60)"), 1.5) << "it has come to rest";
}

INSTANTIATE_TEST_SUITE_P(, VolumeInEveryMode, testing::Values(0, 1, 2), modeName);
INSTANTIATE_TEST_SUITE_P(, VolumeInContinuousModes, testing::Values(0, 1), modeName);
