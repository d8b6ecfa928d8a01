#include "RunScene.h"

#include "kycore/base/KyTypes.h"

#include <gmock/gmock.h>

using namespace testing;

/// Cloth on meshes as artists make them, not as a grid generator does: features smaller than the collision offset,
/// fans of slivers, unwelded soups and faces wound both ways. Each falls for ten frames at the engine's defaults.
class ArtistMeshes : public RunScene
{
protected:
    ArtistMeshes()
    {
        run(R"(
            var errors = [];
            engine.simulationError.connect(function (text) { errors.push(text); });
            function drop(frames) {
                settings.setFramesToSimulate(2);
                settings.setSimulationRange([0, frames]);
                return engine.simulate();
            }
            function cloth(label, mesh) {
                var node = Scene.createMesh(label, mesh);
                engine.addModifier(node, 1);
                return node;
            }
            // Every triangle with three vertices of its own.
            function soup(mesh) {
                var out = {vertices: [], faces: [], uvs: []};
                mesh.faces.forEach(function (face) {
                    for (var k = 1; k + 1 < face.length; ++k) {
                        out.faces.push([face[0], face[k], face[k + 1]].map(function (v) {
                            out.uvs.push(mesh.uvs[v]);
                            return out.vertices.push(mesh.vertices[v].slice()) - 1;
                        }));
                    }
                });
                return out;
            }
            // One flat polygon, which the host cuts into a fan of triangles about its first corner.
            function polygon(sides, radius, y) {
                var mesh = {vertices: [], faces: [[]], uvs: []};
                for (var i = 0; i < sides; ++i) {
                    var a = 2 * Math.PI * i / sides;
                    mesh.vertices.push([radius * Math.cos(a), y, -radius * Math.sin(a)]);
                    mesh.uvs.push([0.5 + 0.5 * Math.cos(a), 0.5 + 0.5 * Math.sin(a)]);
                    mesh.faces[0].push(i);
                }
                return mesh;
            }
            // The centre and the box of the cloth's vertices at `frame`.
            function shape(node, frame) {
                Scene.setFrame(frame);
                var points = Scene.getVertices(node), lower = [], upper = [], centre = [0, 0, 0];
                for (var k = 0; k < 3; ++k) {
                    lower[k] = Math.min.apply(null, points.map(function (p) { return p[k]; }));
                    upper[k] = Math.max.apply(null, points.map(function (p) { return p[k]; }));
                    centre[k] = points.reduce(function (sum, p) { return sum + p[k]; }, 0) / points.length;
                }
                return {centre: centre, size: upper.map(function (u, k) { return u - lower[k]; })};
            }
            function length(a) { return distance(a, [0, 0, 0]); }
            // How far the centre at `frame` is from that of the same run with Self Collide off, and how much the
            // diagonal of the box differs, as a share of it. Self Collide is set on the surfaces named in `groups`,
            // "Default" alone if none are.
            function againstSelfCollideOff(node, frame, groups) {
                function setSelfCollide(on) {
                    (groups || ['Default']).forEach(function (group) { surfaceOf(node, group).setSelfCollide(on); });
                }
                setSelfCollide(false);
                var codes = [drop(frame)], off = shape(node, frame);
                setSelfCollide(true);
                codes.push(drop(frame));
                var on = shape(node, frame);
                return {codes: codes, centre: distance(on.centre, off.centre),
                        size: Math.abs(length(on.size) - length(off.size)) / length(off.size)};
            })");
    }

    QStringList takeErrors() { return run("errors.splice(0, errors.length)").toVariant().toStringList(); }
};

TEST_F(ArtistMeshes, ClothWithPartsWithinTheOffsetOfEachOtherFallsAsWithSelfCollideOff)
{
    // Each of these starts with parts of itself closer than the collision offset, which Self Collide leaves to the
    // springs: the cloth falls as it does without it, neither flying off nor bursting.
    const struct {
        const char* name;
        const char* scene;
        int mode = 1;
    } cases[] = {
        {"a patch of cells a quarter of the offset wide",
         "node = cloth('patch', Meshes.sheet({width: 1, depth: 1, columns: 20, rows: 20, center: [0, 50, 0]}))"},
        // The discrete mode pushes a vertex out of spheres half a rest length wide around the faces of its own cloth.
        // Rest lengths are never below the collision offset, so on cells a quarter of it wide the spheres overlap
        // from the start.
        {"a patch of cells a quarter of the offset wide, in the discrete mode",
         "node = cloth('patch', Meshes.sheet({width: 1, depth: 1, columns: 20, rows: 20, center: [0, 50, 0]}))", 2},
        {"an unwelded soup", "node = cloth('soup', soup(Meshes.sheet({columns: 20, rows: 20, center: [0, 50, 0]})))"},
        {"a sheet over a box with an offset of two cells",
         R"(Scene.createMesh('box', Meshes.box({size: [40, 20, 40], center: [0, 10, 0]}));
            node = cloth('sheet', Meshes.sheet({columns: 20, rows: 20, center: [0, 30, 0]}));
            surfaceOf(node).setCollisionOffset(10);)"},
        {"a sheet with strips of cells narrower than the offset, over a floor",
         R"(floor();
            var mesh = Meshes.sheet({columns: 20, rows: 20, center: [0, 5, 0]});
            [3, 6, 9, 12, 15, 18].forEach(function (row) {
                for (var column = 0; column <= 20; ++column)
                    mesh.vertices[row * 21 + column][2] = mesh.vertices[(row - 1) * 21 + column][2] + 0.05;
            });
            node = cloth('strips', mesh);)"},
    };
    for (const auto& c : cases) {
        run(QString("Scene.clear(); settings.setCollisionMode(%1); var node; %2;").arg(c.mode).arg(c.scene));
        run("var result = againstSelfCollideOff(node, 10)");
        EXPECT_EQ(text("result.codes.join()"), "0,0") << c.name;
        EXPECT_LT(number("result.centre"), 1) << c.name;
        EXPECT_LT(number("result.size"), 0.05) << c.name;
    }
}

TEST_F(ArtistMeshes, TwoLayersOfOneClothThatStartWithinTheirOffsetsFallAsWithSelfCollideOffInEveryMode)
{
    // Two layers half a centimetre apart, of offsets 0.1 and 1, so that the gap is within one and a half times the
    // mean of their offsets but not of the thin one's. Every mode, from the side of either layer, leaves them to fall
    // together; a vertex of the thin layer that measured by its own offset alone would be pushed off the thick one.
    run(R"(var lower = Meshes.sheet({width: 6, depth: 6, columns: 4, rows: 4, center: [0, 50, 0]});
           var upper = Meshes.sheet({width: 6, depth: 6, columns: 4, rows: 4, center: [0, 50.5, 0]});
           var count = lower.vertices.length;
           var mesh = {vertices: lower.vertices.concat(upper.vertices), uvs: lower.uvs.concat(upper.uvs), faces: [],
                       groups: [{material: 'Thin', faces: lower.faces},
                                {material: 'Thick', faces: upper.faces.map(function (face) {
                                    return face.map(function (v) { return v + count; });
                                })}]};
           var node = cloth('layers', mesh);
           surfaceOf(node, 'Thin').setCollisionOffset(0.1);
           surfaceOf(node, 'Thick').setCollisionOffset(1);)");
    for (const int mode : {0, 1, 2}) {
        run(QString("settings.setCollisionMode(%1); var result = againstSelfCollideOff(node, 10, ['Thin', 'Thick'])")
                .arg(mode));
        EXPECT_EQ(text("result.codes.join()"), "0,0") << mode;
        EXPECT_LT(number("result.centre"), 0.01) << mode;
        EXPECT_LT(number("result.size"), 0.001) << mode;
    }
}

TEST_F(ArtistMeshes, AFanOfSliversThatBlowsUpEndsTheRunWithItsNameFrameAndCause)
{
    // The fan's hub carries a spring to every corner, more than explicit steps of the default length can hold. The
    // run says so, whether the cloth meets itself or not, and keeps the frames before.
    run("cloth('fan', polygon(100, 30, 50))");
    for (const bool self : {false, true}) {
        run(QString("surfaceOf(Scene.findNodeByLabel('fan')).setSelfCollide(%1)").arg(self));
        EXPECT_EQ(number("drop(10)"), KY_OPERATION_FAILED_ERROR) << self;
        const QStringList errors = takeErrors();
        ASSERT_EQ(errors.size(), 1) << self;
        EXPECT_THAT(errors[0].toStdString(), ContainsRegex("^Error during simulation\\. See log for more details\\. "
                                                           "The simulation of \"fan\" went wrong at frame [0-9]+ "
                                                           "\\(time [0-9]+\\): a spring is .* times its rest length"))
            << self;
        EXPECT_TRUE(run("allFinite(Scene.findNodeByLabel('fan'), 1)").toBool()) << self;
    }
}

TEST_F(ArtistMeshes, ASurfaceOfLinesAloneIsRefusedWithItsName)
{
    // Its points would get their mass from faces, so nothing could move them.
    run(R"(cloth('rope', {vertices: [[0, 50, 0], [10, 50, 0], [20, 50, 0], [30, 50, 0]], faces: [],
                        groups: [{material: 'Rope', lines: [[0, 1, 2, 3]]}]}))");
    EXPECT_EQ(number("drop(10)"), KY_OPERATION_FAILED_ERROR);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_THAT(errors[0].toStdString(), StartsWith("The surface \"rope\" cannot be simulated: it is made of lines"));
}

TEST_F(ArtistMeshes, ASheetWoundBothWaysFallsAsOneWoundOneWay)
{
    // A checkerboard of quads wound against each other: the air acts on it as on the sheet wound one way.
    run(R"(var plain = Meshes.sheet({columns: 20, rows: 20, center: [0, 50, 0]});
           var checker = Meshes.sheet({columns: 20, rows: 20, center: [0, 50, 0]});
           checker.faces.forEach(function (face, i) {
               if ((Math.floor(i / 20) + i % 20) % 2)
                   face.reverse();
           });
           var one = cloth('plain', plain);
           drop(10);
           var expected = shape(one, 10);
           Scene.removeNode(one);
           var both = cloth('checker', checker);)");
    ASSERT_EQ(number("drop(10)"), 0);
    run("var fallen = shape(both, 10)");
    EXPECT_LT(number("distance(fallen.centre, expected.centre)"), 0.01);
    EXPECT_LT(number("fallen.size[1]"), 0.01) << "it stays flat";
    EXPECT_GT(number("fallen.centre[1]"), 50 - freeFall(10) + 10) << "the air brakes it";
}
