/*
 * Gives tests a small script vocabulary for building a surface, attaching hair and morphing
 * either, and a way to compare the evaluated hair in C++. The constructor defines the script
 * functions, so derived fixtures can use them in their own constructors. Points travel back
 * through hairPoints() and are matched with areNear().
 */
#pragma once

#include "kycore/math/KyVec3.h"
#include "support/ScriptTest.h"

#include <vector>

using Points = std::vector<KyVec3>;

MATCHER(PointNear, "")
{
    return std::get<0>(arg).equals(std::get<1>(arg), 1e-4f);
}

inline auto areNear(const Points& expected)
{
    // Pointwise fails on a different number of points as well as on a distant one. It keeps its
    // own copy of the values, so a matcher built from a braced list can be stored.
    return testing::Pointwise(PointNear(), expected);
}

/// Script helpers for scenes of a surface with hair on it.
class HairScene : public ScriptTest
{
protected:
    HairScene()
    {
        // In addHair, push returns the new length, so subtracting 1 gives the vertex index: two
        // strands of three points become lines [0, 1, 2] and [3, 4, 5]. In morph, the deltas are
        // differences: turnAndShift moves (2, 0, 6) to (1, 4, 9), which is stored as (-1, 4, 3).
        run(R"(
            var square = [[0, 0, 0], [0, 0, 10], [10, 0, 10], [10, 0, 0]];
            function planarUVs(points) { return points.map(function (p) { return [p[0] / 20, p[2] / 20]; }); }
            function makeSurface(vertices, faces, node) {
                return Scene.createMesh("surface", {vertices: vertices, faces: faces, uvs: planarUVs(vertices)}, node);
            }
            // Sets the variables `hair` and `follow`.
            function addHair(parent, strands) {
                var vertices = [];
                var lines = strands.map(function (s) { return s.map(function (p) { return vertices.push(p) - 1; }); });
                hair = Scene.createMesh("hair", {vertices: vertices, lines: lines, uvs: planarUVs(vertices)});
                parent.addNodeChild(hair, false);
                follow = new KyMobrixHairFollowModifier();
                hair.getObject().addModifier(follow);
            }
            function shapeOf(node) { return node.getObject().getCurrentShape(); }
            // Turns a morph on that takes each base vertex p to move(p), and returns its dial.
            function morph(node, move) {
                var mesh = shapeOf(node).getFacetMesh(), modifier = new KyMorph("Morph");
                for (var i = 0; i < mesh.getNumVertices(); ++i) {
                    var p = mesh.getVertex(i);
                    modifier.addDelta(i, move(p).map(function (value, axis) { return value - p[axis]; }));
                }
                node.getObject().addModifier(modifier);
                modifier.getValueChannel().setValue(1);
                return modifier.getValueChannel();
            }
            function turnAndShift(p) { return [1 - p[1], 2 + p[0], 3 + p[2]]; }
        )");
    }

    /// The evaluated vertices of `hair`, in world space.
    Points hairPoints()
    {
        Points points;
        qScriptValueToSequence(run("Scene.getVertices(hair)"), points);
        return points;
    }
};
