#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/LinkGain.h"
#include "VolumeScene.h"

#include <array>
#include <initializer_list>

using namespace KyMobrixSimulation;

namespace {

/// Volumes set on a floor, at the settings' own iterations, made with the examples' `volume` and `place`. Scripts
/// also get `sideways(node, frame)`, how far its centre has moved across the floor since frame 0,
/// `shift(node, from, to)`, how far its centre moved between two frames, and `worstStretch(node, mesh, last)`, the
/// largest ratio of a skin edge's length to its length at frame 0 over frames 1 to `last`.
class VolumeRest : public VolumeScene
{
protected:
    VolumeRest()
    {
        run(R"(iterations = 32;
               function shift(node, from, to) {
                   var a = centreOf(node, from), b = centreOf(node, to);
                   return Math.sqrt(a.reduce(function (s, x, k) { return s + (x - b[k]) * (x - b[k]); }, 0));
               }
               function sideways(node, frame) {
                   var a = centreOf(node, 0), b = centreOf(node, frame);
                   return Math.sqrt(Math.pow(a[0] - b[0], 2) + Math.pow(a[2] - b[2], 2));
               }
               function worstStretch(node, mesh, last) {
                   Scene.setFrame(0);
                   var rest = Scene.getVertices(node), worst = 0;
                   function length(p, i, j) {
                       return Math.sqrt([0, 1, 2].reduce(function (s, k) {
                           return s + Math.pow(p[i][k] - p[j][k], 2);
                       }, 0));
                   }
                   for (var frame = 1; frame <= last; ++frame) {
                       Scene.setFrame(frame);
                       var now = Scene.getVertices(node);
                       mesh.faces.forEach(function (f) {
                           f.forEach(function (v, k) {
                               var w = f[(k + 1) % f.length];
                               worst = Math.max(worst, length(now, v, w) / length(rest, v, w));
                           });
                       });
                   }
                   return worst;
               })");
    }

    /// Drops the mesh that the script `mesh` makes 5 cm onto a level floor, at the default settings but for the cell
    /// size, in each collision mode, and checks that it lands where it fell and holds still there, keeping at least
    /// the share `height` of its height.
    void dropsAndHoldsStill(const QString& mesh, double cellSize, std::initializer_list<int> modes, double height = 0)
    {
        constexpr int last = 90;
        for (const int mode : modes) {
            const QString setup = QString("Scene.clear(); floor(); var node = volume('body', place(%1, 5), %2);"
                                          "settings.setCollisionMode(%3);")
                                      .arg(mesh)
                                      .arg(cellSize)
                                      .arg(mode);
            const std::string what = setup.toStdString();
            ASSERT_EQ(number(setup + QString("simulateTo(%1)").arg(last)), 0) << what;
            EXPECT_TRUE(run(QString("allFinite(node, %1)").arg(last)).toBool()) << what;
            EXPECT_LT(number(QString("sideways(node, %1)").arg(last)), 2) << what;
            EXPECT_LT(number(QString("shift(node, %1, %2)").arg(last - 40).arg(last)), 0.5) << what;
            EXPECT_GE(number(QString("lowestEver(node, %1)").arg(last)), -0.3) << what;
            EXPECT_LT(number(QString("largestGain(node, %1)").arg(last)), 0) << what;
            EXPECT_GE(
                number(
                    QString("(highest(node, %1) - lowest(node, %1)) / (highest(node, 0) - lowest(node, 0))").arg(last)),
                height)
                << what;
        }
    }
};

/// A cube of `side`³ cells one centimetre apart, each of unit mass per cell area, linked along the axes with
/// `axisStiffness` and along the body diagonals with `diagonalStiffness`. The cells for which `isPinned` holds have
/// a weight of 0.
template <class Pinned>
KyDynamicsVolumeData latticeCube(int side, float axisStiffness, float diagonalStiffness, Pinned isPinned,
                                 float shapeStiffness = 0.0f)
{
    KyDynamicsVolumeData cells;
    const auto index = [side](int x, int y, int z) { return x + side * (y + side * z); };
    for (int z = 0; z < side; ++z) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                cells.cellPosition.host.push_back(float4{float(x), float(y), float(z), 0});
                cells.cellWeight.host.push_back(isPinned(x, y, z) ? 0.0f : 1.0f);
                cells.cellMass.host.push_back(1.0f);
                cells.shapeStiffness.host.push_back(shapeStiffness);
                cells.neighborStart.host.push_back(cells.neighborIndex.size());
                for (int dz = -1; dz <= 1; ++dz) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int steps = std::abs(dx) + std::abs(dy) + std::abs(dz);
                            const std::array<int, 3> at{x + dx, y + dy, z + dz};
                            const bool inside =
                                at[0] >= 0 && at[0] < side && at[1] >= 0 && at[1] < side && at[2] >= 0 && at[2] < side;
                            if (!inside || (steps != 1 && steps != 3))
                                continue;
                            cells.neighborIndex.host.push_back(index(at[0], at[1], at[2]));
                            cells.neighborStiffness.host.push_back(steps == 1 ? axisStiffness : diagonalStiffness);
                        }
                    }
                }
                cells.neighborCount.host.push_back(cells.neighborIndex.size() - cells.neighborStart.host.back());
            }
        }
    }
    cells.cellCount = side * side * side;
    return cells;
}

/// The scenes of tens of seconds, which ctest starts first by their suite's name. Scripts also get
/// `bodyOnFoldingLegs(friction)`, which sets the body on legs onto a level floor 5 cm below it, on cells of 1.5, as
/// `node`: its legs hold cells two across, which fold under it as it lands and press its skin against its own skin.
/// With `friction` at least 0, that is the friction of the body and the floor; otherwise they keep their own.
class SlowVolumeRest : public VolumeRest
{
protected:
    SlowVolumeRest()
    {
        run(R"(var node;
               function bodyOnFoldingLegs(friction) {
                   Scene.clear();
                   var ground = floor();
                   node = volume('body', place(Meshes.creature({}), 5), 1.5);
                   if (friction >= 0) {
                       engine.addModifier(ground, KyMobrixModifier.StaticSurface);
                       [node, ground].forEach(function (n) { surfaceOf(n).setFriction(friction); });
                   }
               })");
    }

    /// Drops the mesh that the script `mesh` makes 5 cm onto a level floor, on cells of `cellSize`, and checks over 90
    /// frames that no skin edge stretches to 1.5 times its length, that it gains no energy, that it holds still over
    /// the last 40 frames and that it keeps the share `height` of its height.
    void landsWhole(const QString& mesh, double cellSize, double height)
    {
        constexpr int last = 90;
        const QString setup =
            QString("Scene.clear(); floor(); var mesh = place(%1, 5); var node = volume('body', mesh, %2);")
                .arg(mesh)
                .arg(cellSize);
        const std::string what = setup.toStdString();
        ASSERT_EQ(number(setup + QString("simulateTo(%1)").arg(last)), 0) << what;
        EXPECT_LT(number(QString("worstStretch(node, mesh, %1)").arg(last)), 1.5) << what;
        EXPECT_LT(number(QString("largestGain(node, %1)").arg(last)), 0) << what;
        EXPECT_LT(number(QString("shift(node, %1, %2)").arg(last - 40).arg(last)), 0.5) << what;
        EXPECT_GT(
            number(QString("(highest(node, %1) - lowest(node, %1)) / (highest(node, 0) - lowest(node, 0))").arg(last)),
            height)
            << what;
    }
};

/// One landing of the body on folding legs.
struct FoldingLegsRun {
    int mode;
    int subframes;
    bool selfCollide;
    double friction; ///< of the body and the floor; < 0 for their own
};

class BodyOnFoldingLegs : public SlowVolumeRest, public testing::WithParamInterface<FoldingLegsRun>
{
};

std::string foldingLegsRunName(const testing::TestParamInfo<FoldingLegsRun>& info)
{
    const FoldingLegsRun& r = info.param;
    return QString("Mode%1Subframes%2%3%4")
        .arg(r.mode)
        .arg(r.subframes)
        .arg(r.selfCollide ? "" : "NoSelfCollide")
        .arg(r.friction < 0 ? QString("OwnFriction") : QString("Friction%1").arg(qRound(r.friction * 1000)))
        .toStdString();
}

} // namespace

TEST(LinkGain, IsThatOfTheLatticesHardestMode)
{
    // Neighbours that move against each other along x stretch the two axis links along x by twice the move each, and
    // each of the eight diagonal links by a third of that along x: one sum corrects 4 ka + 16/3 kd of the move. The
    // region of an inner cell, itself and its 14 neighbours, then moves by a third of the move against the cell, and
    // that of a neighbour by a third with it; the cell's own region, the four of its neighbours that move with it and
    // the ten that move against it correct 4/3 + 4 x 4/3 + 10 x 2/3 = 40/3 ks, and no mode more than the 15 ks of the
    // 15 regions that hold a cell. A lattice with free sides has fewer links, so it comes close to that from below.
    struct Case {
        float axis, diagonal, shape;
    };
    for (const Case c : {Case{0.1f, 0.0f, 0.0f}, Case{0.08f, 0.02f, 0.0f}, Case{0.2f, 0.2f, 0.0f},
                         Case{0.0f, 0.0f, 0.05f}, Case{0.08f, 0.02f, 0.004f}}) {
        const KyDynamicsVolumeData cells = latticeCube(
            10, c.axis, c.diagonal, [](int, int, int) { return false; }, c.shape);
        const double hardest = 4 * c.axis + 16.0 / 3 * c.diagonal;
        const double gain = largestLinkGain(cells, 0, cells.cellCount, 1.0f);
        EXPECT_LE(gain, (hardest + 15 * c.shape) * 1.0001) << c.axis << " " << c.diagonal << " " << c.shape;
        EXPECT_GT(gain, (hardest + 40.0 / 3 * c.shape) * 0.9) << c.axis << " " << c.diagonal << " " << c.shape;
        // The bound that spares the measure where the gain is small stays above it, and at most twice what all 26
        // links of an inner cell (6 along the axes, 20 diagonal) and its 15 regions pull.
        const double bound = linkGainBound(cells, 0, cells.cellCount, 1.0f);
        EXPECT_GE(bound, gain) << c.axis << " " << c.diagonal << " " << c.shape;
        EXPECT_LE(bound, 2 * (6 * c.axis + 20 * c.diagonal + 15 * c.shape) * 1.0001)
            << c.axis << " " << c.diagonal << " " << c.shape;
    }

    // A free cell between two pinned ones along x, with axis links only, takes the whole force of each link: 2 k for
    // each of the two, since a pinned end gives none of it back.
    const KyDynamicsVolumeData held =
        latticeCube(3, 0.1f, 0.0f, [](int x, int y, int z) { return !(x == 1 && y == 1 && z == 1); });
    EXPECT_NEAR(largestLinkGain(held, 0, held.cellCount, 1.0f), 0.4, 1e-4);
    EXPECT_GE(linkGainBound(held, 0, held.cellCount, 1.0f), 0.4);
}

// Nothing pushes a body dropped straight down sideways: no phase of the step may give it a momentum across the floor.
TEST_F(VolumeRest, ALumpyBallLandsWhereItFell)
{
    dropsAndHoldsStill("Meshes.blob({radius: 15})", 4, {1});
}

// The lower legs of these bodies are too thin for cells of 4, and so is the head of the first. Their skin rides on the
// frame of a group of cells about as wide as the skin is far from them, so the legs keep their shape and carry the
// body: on a triangle of the nearest cells, a foot lies far outside it, and the lattice's small give under the body's
// weight swings the feet out by centimetres and lays the body on its side.
TEST_F(SlowVolumeRest, BodiesOnLegsTooThinForCellsStandOnThem)
{
    dropsAndHoldsStill("Meshes.creature({})", 4, {0, 1, 2}, 0.95);
    dropsAndHoldsStill("Meshes.creature({size: [12, 30, 10], legLength: 20})", 4, {1}, 0.75);
}

// Set down tilted 35° about its length, the body falls onto its side, and the legs, which hold no cells, turn with the
// cells that carry them: their skin keeps its shape. Kept at the turn that the cells had at rest, each leg would point
// where it pointed as the body was set down, and the skin at its root would stretch to three times its length.
TEST_F(VolumeRest, LegsWithoutCellsTurnWithTheBody)
{
    constexpr int last = 40;
    run(R"(floor();
        var mesh = Meshes.creature({}), a = 35 * Math.PI / 180;
        mesh.vertices = mesh.vertices.map(function (v) {
            return [v[0] * Math.cos(a) - v[1] * Math.sin(a), v[0] * Math.sin(a) + v[1] * Math.cos(a), v[2]];
        });
        var node = volume('body', place(mesh, 2), 4);)");
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(last)), 0);
    EXPECT_LT(number(QString("worstStretch(node, mesh, %1)").arg(last)), 1.3);
    EXPECT_LT(number(QString("largestGain(node, %1)").arg(last)), 0);
}

/// The figure with hands dropped on cells of the size that the parameter gives in hundredths.
class FigureWithFingers : public SlowVolumeRest, public testing::WithParamInterface<int>
{
};

// The figure's hands hold cells, but its arms and fingers are too thin for any: the hands' lattices have no link to the
// body's. The cells near each arm on both sides are tied, so that the hands hang on the body as the arms hold them,
// and all the skin of one arm or of one hand's fingers rides on one frame for each part of the lattice next to it, so
// that it keeps its shape whole. Unlinked, the hands would fall on their own as the body lands, and skin on frames of
// groups that take in cells of the body and of a hand alike, or that turn apart, would tear. Tied by only the few
// cells nearest the arm, a hand hung on a hinge: on cells of 2 the hands folded as they swung down, the fingers' skin
// stretched to 2.8 times its length and the figure sank to 69 % of its height. Held by ties spread over both parts
// but undamped, the hands swung on them and on the body's give for seconds: on cells of 2.5 the figure still moved
// 1 cm over the last 40 frames, and on cells of 2.25 it rocked off its feet and fell.
TEST_P(FigureWithFingers, LandsWhole)
{
    landsWhole("Meshes.figureWithHands({})", GetParam() / 100.0, 0.95);
}

INSTANTIATE_TEST_SUITE_P(Slow, FigureWithFingers, testing::Values(200, 225, 250, 300, 400),
                         [](const testing::TestParamInfo<int>& info) {
                             return "CellSize" + std::to_string(info.param);
                         });

// On cells of 2.5 the body's legs and neck hold cells a few across, which their links alone let shear: it sank to 83 %
// of its height with its skin stretched to 2.7 times its length. The regions of those cells hold the parts as a thick
// lattice holds itself, and the body stands as it does on cells of 4, where its legs hold no cells at all.
TEST_F(SlowVolumeRest, ABodyWhoseLegsHoldCellsFewAcrossStandsAsOnAThickLattice)
{
    landsWhole("Meshes.creature({})", 2.5, 0.97);
}

// Each contact of the skin with its own skin pushes its two sides apart alike, and with next to no friction nothing
// outside the body pushes it across the floor, so it ends within a few centimetres of where it fell and stays out of
// the floor. On so slippery a floor its legs splay flat and press into the body, and those contacts, moving its cells
// only as far as they stop them, gain it no energy. A contact where a folded leg meets the body pushes the leg's few
// cells by more than the body's many, off the centre: what those contacts leave over would turn the body about the
// upright as it lands. Their cells give that turn back, as they give back what is left over across the floor.
TEST_F(SlowVolumeRest, ABodyWhoseSkinMeetsItselfStaysWhereItFellFacingTheWayItFell)
{
    constexpr int last = 120;
    run("bodyOnFoldingLegs(0.001);");
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(last)), 0);
    EXPECT_LT(number(QString("sideways(node, %1)").arg(last)), 10);
    EXPECT_GE(number(QString("lowestEver(node, %1)").arg(last)), -0.3);
    EXPECT_LT(number(QString("largestGain(node, %1)").arg(last)), 0);
    // The turn of the body's head and rear about the centre of its skin. It stays within about 2°; the turn that those
    // contacts leave over, kept, comes to well over 10° by the last frame. Friction on the feet as the legs splay turns
    // the body as well, which next to no friction leaves out.
    EXPECT_LT(number(QString("turnAboutUpright(node, %1)").arg(last)), 5);
}

// The skin's contacts with its own skin move a cell only as far as they stop its approach. Where the lattice holds a
// leg crushed against the body, a push in every sub-frame would come back in the next, and the lattice would turn
// each into speed: a force that grows with the Subframes, enough at 16 to make the body hop across the floor.
// In the discrete mode the lattice of the thin legs presses their skin into the floor faster than the body falls. The
// skin's collisions put it back onto the floor, and its cells take no more than what stops them there, so that
// neither that press nor the skin's contacts with its own crushed faces throw the legs up. With next to no friction
// nothing brakes the cells unevenly, and the body lands where it fell.
TEST_P(BodyOnFoldingLegs, LandsWithoutGainingEnergy)
{
    constexpr int last = 40;
    const FoldingLegsRun& row = GetParam();
    const QString setup =
        QString("bodyOnFoldingLegs(%1); surfaceOf(node).setSelfCollide(%2); settings.setCollisionMode(%3);"
                "settings.setSubframes(%4);")
            .arg(row.friction)
            .arg(row.selfCollide ? "true" : "false")
            .arg(row.mode)
            .arg(row.subframes);
    ASSERT_EQ(number(setup + QString("simulateTo(%1)").arg(last)), 0);
    EXPECT_TRUE(run(QString("allFinite(node, %1)").arg(last)).toBool());
    EXPECT_LT(number(QString("largestGain(node, %1)").arg(last)), 0);
    EXPECT_GE(number(QString("lowestEver(node, %1)").arg(last)), -0.3);
    if (row.friction >= 0) {
        EXPECT_LT(number(QString("sideways(node, %1)").arg(last)), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Slow, BodyOnFoldingLegs,
                         testing::Values(FoldingLegsRun{1, 16, true, -1}, FoldingLegsRun{2, 8, true, 0.001},
                                         FoldingLegsRun{2, 8, false, 0.001}, FoldingLegsRun{2, 8, true, -1}),
                         foldingLegsRunName);

TEST_F(VolumeRest, AStiffCubeSetJustAboveTheFloorGainsNoEnergy)
{
    // The skin is lifted from 0.05 cm to the collision offset of 0.2 cm, which is a correction of place and sets
    // nothing moving; the bound is what a fall of 0.05 mm would release.
    run("floor(); var node = volume('cube', Meshes.box({size: [20, 20, 20], divisions: 5, center: [0, 10.05, 0]}), 4);"
        "surfaceOf(node).setStretchStiffness(1); surfaceOf(node).setShearStiffness(1);");
    ASSERT_EQ(number("simulateTo(30)"), 0);
    EXPECT_LT(number("largestKinetic(node, 30)"), 980.665 * 0.005);
    EXPECT_LT(number("highest(node, 30)"), 20.3);
}

// Friction only ever takes momentum away from a volume's sliding. The lattice of a body on four thin legs moves
// against itself as it takes the body's weight; braked cell by cell, that motion would push the body across the
// floor.
TEST_F(VolumeRest, ABodyOnFourLegsLandsWhereItFellWithoutSelfCollision)
{
    run("floor(); var node = volume('body', place(Meshes.creature({}), 5), 4); surfaceOf(node).setSelfCollide(false);");
    ASSERT_EQ(number("simulateTo(90)"), 0);
    EXPECT_LT(number("sideways(node, 90)"), 3);
    EXPECT_LT(number("shift(node, 50, 90)"), 0.5);
}

// Friction brakes every cell of a volume alike, so it spins the body about no axis. The mode that also tests edges
// lands the body on its feet one by one; a brake that spared the feet already standing would act off the centre of
// mass and spin the body about the upright, at 7 rad/s, with more energy than its fall released.
TEST_F(VolumeRest, FrictionSpinsNoBodyAsItLands)
{
    constexpr int last = 30;
    run("floor(); var node = volume('body', place(Meshes.creature({}), 5), 4); settings.setCollisionMode(0);");
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(last)), 0);
    EXPECT_LT(number(QString("largestGain(node, %1)").arg(last)), 0);
    // The fastest turn about the upright through the centre, from the skin's moves frame by frame, in rad/s.
    const double spin = number(QString(R"((function () {
        Scene.setFrame(0);
        var fastest = 0, before = Scene.getVertices(node);
        for (var frame = 1; frame <= %1; ++frame) {
            var past = centreOf(node, frame - 1), c = centreOf(node, frame), now = Scene.getVertices(node);
            var turn = 0, inertia = 0;
            now.forEach(function (v, i) {
                var x = v[0] - c[0], z = v[2] - c[2];
                var ux = v[0] - before[i][0] - (c[0] - past[0]), uz = v[2] - before[i][2] - (c[2] - past[2]);
                turn += z * ux - x * uz;
                inertia += x * x + z * z;
            });
            fastest = Math.max(fastest, Math.abs(turn / inertia) * 30);
            before = now;
        }
        return fastest;
    })())")
                                   .arg(last));
    EXPECT_LT(spin, 3);
}

// A 10 cm cube set square on a 20° slope 0.05 cm above it. Coulomb friction holds it where the contact's coefficient
// exceeds tan 20° = 0.36, and lets it slide, at most at the frictionless g sin 20° = 335 cm/s², where it does not.
TEST_F(VolumeRest, FrictionHoldsACubeOnASlopeThatItsCoefficientExceeds)
{
    run(R"(function cubeOnSlope(friction) {
               Scene.clear();
               var a = 20 * Math.PI / 180, n = [-Math.sin(a), Math.cos(a), 0];
               var slope = Scene.createMesh("slope", Meshes.sheet({width: 400, depth: 400, columns: 1, rows: 1,
                                                                   center: [0, 0, 100]}));
               slope.getZRotControl().setValue(20);
               engine.addModifier(slope, 0);
               surfaceOf(slope).setFriction(friction);
               var mesh = Meshes.box({size: [10, 10, 10], divisions: 5});
               mesh.vertices = mesh.vertices.map(function (v) {
                   return [v[0] * Math.cos(a) - v[1] * Math.sin(a) + 5.05 * n[0],
                           v[0] * Math.sin(a) + v[1] * Math.cos(a) + 5.05 * n[1], v[2]];
               });
               var node = volume('cube', mesh, 2);
               surfaceOf(node).setFriction(friction);
               return node;
           })");
    struct Case {
        double friction;
        int frames;
        double least, most; ///< of the centre's way, in cm
    };
    // At the coefficient of 0.2 it slides 0.5 * g (sin 20° - 0.2 cos 20°) * (20 / 30 s)² = 33.6 cm in 20 frames, at
    // 151 cm/s², and never more than the frictionless 74 cm; it takes a frame or two to settle onto the slope.
    for (const Case c : {Case{0.4, 90, 0, 2}, Case{0.2, 20, 25, 74}}) {
        const QString setup = QString("var node = cubeOnSlope(%1);").arg(c.friction);
        ASSERT_EQ(number(setup + QString("simulateTo(%1)").arg(c.frames)), 0) << c.friction;
        const double way = number(QString("shift(node, 0, %1)").arg(c.frames));
        EXPECT_GE(way, c.least) << c.friction;
        EXPECT_LT(way, c.most) << c.friction;
    }
}

// A 10 cm cube dropped 1 cm onto its resting twin stays on it: the edges of the two, which meet square, push neither
// aside. The discrete mode's contacts give the volume's brake their friction as the others do.
TEST_F(VolumeRest, ACubeDroppedOnItsTwinStaysOnIt)
{
    for (const int mode : {1, 2}) {
        run(QString(
                "Scene.clear(); floor(); settings.setCollisionMode(%1);"
                "var lower = volume('lower', Meshes.box({size: [10, 10, 10], divisions: 5, center: [0, 5, 0]}), 2);"
                "var upper = volume('upper', Meshes.box({size: [10, 10, 10], divisions: 5, center: [0, 16, 0]}), 2);")
                .arg(mode));
        ASSERT_EQ(number("simulateTo(40)"), 0) << mode;
        EXPECT_LT(number("var a = centreOf(upper, 40), b = centreOf(lower, 40);"
                         "Math.sqrt(Math.pow(a[0] - b[0], 2) + Math.pow(a[2] - b[2], 2))"),
                  2.5)
            << mode;
        EXPECT_GT(number("lowest(upper, 40)"), 8) << mode;
        EXPECT_LT(number("sideways(lower, 40)"), 0.5) << mode;
    }
}

/// `stack(mode, drop)` sets a 10 cm cube on cells of 2, `lower`, on the floor, and its twin `upper` `drop` cm above it.
/// `depthUnderTop(frame)` is how deep the upper's skin lies, at most, under the lower's top skin straight below it: the
/// faces of the lower that face upwards, at their height above each upper vertex whose place they cover.
class StackedVolumes : public VolumeRest, public testing::WithParamInterface<int>
{
protected:
    StackedVolumes()
    {
        run(R"(var lower, upper, lowerMesh;
               function stack(mode, drop) {
                   Scene.clear();
                   floor();
                   settings.setCollisionMode(mode);
                   var box = {size: [10, 10, 10], divisions: 5, center: [0, 5, 0]};
                   lowerMesh = Meshes.box(box);
                   lower = volume('lower', lowerMesh, 2);
                   box.center[1] = 15 + drop;
                   upper = volume('upper', Meshes.box(box), 2);
               }
               function depthUnderTop(frame) {
                   Scene.setFrame(frame);
                   var p = Scene.getVertices(upper), q = Scene.getVertices(lower), top = [], deepest = 0;
                   lowerMesh.faces.forEach(function (f) {
                       for (var k = 1; k + 1 < f.length; ++k) {
                           var a = q[f[0]], b = q[f[k]], c = q[f[k + 1]];
                           var u = [b[0] - a[0], b[1] - a[1], b[2] - a[2]], v = [c[0] - a[0], c[1] - a[1], c[2] - a[2]];
                           var n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
                           if (n[1] > 0.5 * Math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]))
                               top.push([a, b, c]);
                       }
                   });
                   p.forEach(function (x) {
                       top.forEach(function (t) {
                           var a = t[0], b = t[1], c = t[2];
                           var d = (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
                           var s = ((x[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (x[2] - a[2])) / d;
                           var r = ((b[0] - a[0]) * (x[2] - a[2]) - (x[0] - a[0]) * (b[2] - a[2])) / d;
                           if (s >= -1e-6 && r >= -1e-6 && s + r <= 1 + 1e-6)
                               deepest = Math.max(deepest, a[1] + s * (b[1] - a[1]) + r * (c[1] - a[1]) - x[1]);
                       });
                   });
                   return deepest;
               })");
    }
};

// A 10 cm cube dropped 1 cm onto its twin resting on the floor comes to rest on it as on a floor: its skin no deeper
// into the twin than a few millimetres, at its own height, where it was set, and gaining no energy as it lands.
TEST_P(StackedVolumes, ACubeDroppedOnItsTwinRestsOnItAsOnAFloor)
{
    constexpr int last = 90;
    run(QString("stack(%1, 1)").arg(GetParam()));
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(last)), 0);
    EXPECT_TRUE(run(QString("allFinite(upper, %1) && allFinite(lower, %1)").arg(last)).toBool());
    // Under the twin's top skin lies only the depth that a skin lying on a face that is not quite flat takes. The
    // highest of the twin's skin is no measure of it: the corner of its top that the cube leaves bare stands higher
    // than where the cube presses it down, and the cube's own edge, where it overhangs, hangs lower than its bottom.
    for (int frame = last - 40; frame <= last; frame += 10)
        EXPECT_LT(number(QString("depthUnderTop(%1)").arg(frame)), 0.3) << frame;
    EXPECT_LT(number(QString("(highest(upper, %1) - lowest(upper, %1)) / 10").arg(last)), 1.05);
    EXPECT_LT(number(QString("sideways(upper, %1)").arg(last)), 2);
    EXPECT_LT(number(QString("shift(upper, %1, %2)").arg(last - 40).arg(last)), 0.5);
    EXPECT_LT(number(QString("sideways(lower, %1)").arg(last)), 0.5);
    EXPECT_LT(number(QString("largestGain(upper, %1, lower)").arg(last)), 0);
}

// Dropped 30 cm onto its twin, the cube lands on it and stays there, where cells of the two that met as spheres a
// cell's width across would throw it up and off the twin.
TEST_P(StackedVolumes, ACubeDroppedHardOntoItsTwinStaysOnIt)
{
    constexpr int last = 30;
    run(QString("stack(%1, 30)").arg(GetParam()));
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(last)), 0);
    EXPECT_LT(number(QString("sideways(upper, %1)").arg(last)), 2);
    EXPECT_GT(number(QString("lowest(upper, %1)").arg(last)), 8);
    EXPECT_LT(number(QString("largestGain(upper, %1, lower)").arg(last)), 0);
}

INSTANTIATE_TEST_SUITE_P(Slow, StackedVolumes, testing::Values(0, 1, 2), modeName);
