#pragma once

#include "support/KyhostProcess.h"
#include "support/ScriptTest.h"

/// Frame k is stored after 16k + 8 solver steps of 1/480 s (engine defaults, scene step 160).
inline double freeFall(int frame)
{
    const double n = 16.0 * frame + 8;
    return 980.665 / (480.0 * 480.0) * n * (n - 1) / 2;
}

/// Scripts get `settings` (the engine's), `floor(options)` for a static quad at y = 0 whose diagonal is
/// far from the origin, `sheet(y, options)` for a dynamic 10 cm square of 5 by 5 quads centred above the origin, and
/// `simulateTo(frame)`, which runs the engine from frame 0 without air and with 8 iterations. Also `lowest`, `highest`
/// and `mean` of a frame's heights, `lowestEver(node, last)`, `centreOf(node, frame)`, `distance(a, b)` of two points,
/// `frames(node, last)` and `allFinite(node, last)`.
class RunScene : public ScriptTest
{
protected:
    RunScene()
    {
        run(QString("include('%1');").arg(sourcePath("examples/lib/simulation.js")));
        run(R"(
            // The springs matter little here; fewer of their iterations keep the runs short.
            var settings = engine.getPropertyHolder(), iterations = 8;
            function floor(options) {
                var mesh = Meshes.sheet({width: 400, depth: 400, columns: 1, rows: 1, center: [100, 0, 0]});
                if (options && options.downwards)
                    mesh.faces.forEach(function (face) { face.reverse(); });
                return Scene.createMesh("floor", mesh);
            }
            function sheet(y, options) {
                var o = {width: 10, depth: 10, columns: 5, rows: 5, center: [0, y, 0]};
                for (var key in options)
                    o[key] = options[key];
                var node = Scene.createMesh("sheet", Meshes.sheet(o));
                engine.addModifier(node, 1);
                return node;
            }
            // Scene.clear() also resets these.
            function simulateTo(frame) {
                settings.setAirResistance(0);
                settings.setFramesToSimulate(2);
                settings.setIterations(iterations);
                settings.setSimulationRange([0, frame]);
                return engine.simulate();
            }
            function heights(node, frame) {
                Scene.setFrame(frame);
                return Scene.getVertices(node).map(function (v) { return v[1]; });
            }
            function lowest(node, frame) { return Math.min.apply(null, heights(node, frame)); }
            function highest(node, frame) { return Math.max.apply(null, heights(node, frame)); }
            function mean(node, frame) {
                var all = heights(node, frame);
                return all.reduce(function (sum, y) { return sum + y; }, 0) / all.length;
            }
            // Every stored position of frames 0 to `last`, to the last digit.
            function frames(node, last) {
                var all = [];
                for (var frame = 0; frame <= last; ++frame) {
                    Scene.setFrame(frame);
                    all.push(JSON.stringify(Scene.getVertices(node)));
                }
                return all;
            }
            // The lowest position of frames 1 to `last`.
            function lowestEver(node, last) {
                var all = [];
                for (var frame = 1; frame <= last; ++frame)
                    all.push(lowest(node, frame));
                return Math.min.apply(null, all);
            }
            function centreOf(node, frame) {
                Scene.setFrame(frame);
                var all = Scene.getVertices(node);
                return [0, 1, 2].map(function (k) {
                    return all.reduce(function (sum, v) { return sum + v[k]; }, 0) / all.length;
                });
            }
            function distance(a, b) {
                return Math.sqrt(a.reduce(function (sum, x, k) { return sum + (x - b[k]) * (x - b[k]); }, 0));
            }
            function allFinite(node, last) {
                for (var frame = 0; frame <= last; ++frame) {
                    Scene.setFrame(frame);
                    if (!Scene.getVertices(node).every(function (v) { return v.every(isFinite); }))
                        return false;
                }
                return true;
            })");
    }
};
