#include "VolumeScene.h"

namespace {

/// Volumes dropped onto a floor, at the settings' own iterations. Scripts also get `insideOut(mesh)`, the mesh with
/// every face reversed, `span(node, frame)`, its lowest and highest skin, `largestMove(node, from, to)`, the farthest
/// that a vertex moves between two frames, and `worstStretch(node, mesh, frame)`, the largest ratio of an edge of the
/// mesh's faces to its length at frame 0. The texts of refused runs gather in `errors`.
class VolumeFill : public VolumeScene
{
protected:
    VolumeFill()
    {
        run(R"(iterations = 32;
               var errors = [];
               engine.simulationError.connect(function (text) { errors.push(text); });
               function insideOut(mesh) {
                   mesh.faces.forEach(function (face) { face.reverse(); });
                   return mesh;
               }
               function span(node, frame) { return [lowest(node, frame), highest(node, frame)]; }
               function largestMove(node, from, to) {
                   Scene.setFrame(from);
                   var before = Scene.getVertices(node);
                   Scene.setFrame(to);
                   return Math.max.apply(null, Scene.getVertices(node).map(function (v, i) {
                       return distance(v, before[i]);
                   }));
               }
               function worstStretch(node, mesh, frame) {
                   Scene.setFrame(0);
                   var rest = Scene.getVertices(node), worst = 0;
                   Scene.setFrame(frame);
                   var now = Scene.getVertices(node);
                   mesh.faces.forEach(function (face) {
                       face.forEach(function (a, k) {
                           var b = face[(k + 1) % face.length];
                           worst = Math.max(worst, distance(now[a], now[b]) / distance(rest[a], rest[b]));
                       });
                   });
                   return worst;
               })");
    }
};

/// The scenes of tens of seconds, which ctest starts first by their suite's name.
class SlowVolumeFill : public VolumeFill
{
};

} // namespace

// A closed mesh whose faces all point in, as exported meshes often are, holds the cells that it would hold wound
// outwards, and so falls, lands and rests as its twin does.
TEST_F(VolumeFill, AVolumeWoundInsideOutLandsAsItsTwinDoes)
{
    constexpr int last = 60;
    const QString cube = "Meshes.box({size: [20, 20, 20], divisions: 5})";
    run(QString("floor(); var node = volume('cube', place(%1, 5), 4);").arg(cube));
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(last)), 0);
    run("var outwards = []; for (var f = 0; f <= 60; ++f) outwards.push(span(node, f));");
    run(QString("Scene.clear(); floor(); var node = volume('cube', place(insideOut(%1), 5), 4);").arg(cube));
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(last)), 0);
    EXPECT_LT(number("var worst = 0; for (var f = 0; f <= 60; ++f) { var s = span(node, f);"
                     "  worst = Math.max(worst, Math.abs(s[0] - outwards[f][0]), Math.abs(s[1] - outwards[f][1])); }"
                     "worst"),
              0.5);
    EXPECT_LT(number("distance(centreOf(node, 20), centreOf(node, 60))"), 0.5);
    EXPECT_LT(number("lowest(node, 60)"), 0.3) << "on the floor";
}

// A plate of a few large faces is filled only where it is inside: its cells are not strewn through the space beside
// its faces, where they would carry its skin up off the floor and bend it. A plate thinner than its cells gets none.
TEST_F(SlowVolumeFill, APlateLandsFlatOrIsRefusedWhicheverWayItIsWound)
{
    const struct {
        const char* mesh;
        double thickness; // 0 for a plate thinner than its cells
    } plates[] = {
        {"Meshes.box({size: [20, 4.5, 20], divisions: 1})", 4.5},
        {"Meshes.box({size: [20, 4.5, 20], divisions: 10})", 4.5},
        {"Meshes.box({size: [20, 0.5, 20], divisions: 1})", 0},
        {"Meshes.box({size: [20, 0.5, 20], divisions: 40})", 0},
    };
    constexpr int last = 60;
    for (const auto& plate : plates) {
        for (const char* winding : {"", "insideOut"}) {
            const QString mesh = QString("%1(%2)").arg(winding, plate.mesh);
            const std::string what = mesh.toStdString();
            run(QString("Scene.clear(); errors = []; floor(); var mesh = place(%1, 15);"
                        "var node = volume('plate', mesh, 4);")
                    .arg(mesh));
            const int code = number(QString("simulateTo(%1)").arg(last));
            if (plate.thickness == 0) {
                EXPECT_EQ(code, 98) << what;
                EXPECT_EQ(text("errors.join()"), "Error preparing volumetric objects. The volume \"plate\" has no "
                                                 "cells: it is nowhere thicker than its Cell Size of 4, or it is not "
                                                 "closed. A smaller Cell Size helps a closed mesh.")
                    << what;
                continue;
            }
            ASSERT_EQ(code, 0) << what;
            EXPECT_LT(number("highest(node, 60) - lowest(node, 60)"), plate.thickness + 1) << what;
            EXPECT_LT(number("lowest(node, 60)"), 0.3) << what << ": on the floor";
            EXPECT_LT(number("worstStretch(node, mesh, 60)"), 1.5) << what;
            EXPECT_LT(number("largestMove(node, 20, 60)"), 0.5) << what;
        }
    }
}
