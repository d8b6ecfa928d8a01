// Makes the figures of docs/volumes.md: volumes dropped onto a floor, set on a slope and stacked, at the default
// settings but for the cell size. Each prints one line, the stacked cubes three.
// Usage: build/bin/kyhost docs/volumes.js [SCENE [CELL SIZE [MODE [noself [FRICTION [DROP [SUBFRAMES]]]]]]], SCENE one
// of blob, uneven, creature, figure, hands, cube (20 cm, 5 x 5 quads a side), plate (20 x 4.5 x 20 cm, 8 vertices),
// thinplate (20 x 0.5 x 20 cm, 8 vertices), any of these with -inside-out (every face reversed), slope, stack, or apex
// (where a rigid body of the uneven ball's shape comes to rest); noself turns Self Collide off on a dropped body,
// FRICTION is that of the body and the floor, or of the cube and the slope (`docs/volumes.js slope 2 1 - 0.9`; - for
// their own), DROP how high above the floor a dropped body starts, 5 cm unless given, or above its twin the upper
// stacked cube, 1 cm unless given, and SUBFRAMES the Subframes, 8 unless given. Without arguments, the first five
// bodies at cell sizes 3 and 4 in the default mode, the slope and the stack.
include("../examples/lib/meshes.js");
include("../examples/lib/simulation.js");

var settings = engine.getPropertyHolder();
var meshes = {
    blob: function () { return Meshes.blob({radius: 15}); },
    uneven: function () { return Meshes.unevenBall({radius: 15}); },
    creature: function () { return Meshes.creature({}); },
    figure: function () { return Meshes.creature({size: [12, 30, 10], legLength: 20}); },
    hands: function () { return Meshes.figureWithHands({}); },
    cube: function () { return Meshes.box({size: [20, 20, 20], divisions: 5}); },
    plate: function () { return Meshes.box({size: [20, 4.5, 20]}); },
    thinplate: function () { return Meshes.box({size: [20, 0.5, 20]}); }
};
// Each also wound inside out, as "cube-inside-out" and so on.
Object.keys(meshes).forEach(function (name) {
    meshes[name + "-inside-out"] = function () {
        var mesh = meshes[name]();
        mesh.faces.forEach(function (face) { face.reverse(); });
        return mesh;
    };
});

function vertices(node, frame) {
    Scene.setFrame(frame);
    return Scene.getVertices(node);
}
function centre(node, frame) {
    var all = vertices(node, frame);
    return [0, 1, 2].map(function (k) { return all.reduce(function (s, v) { return s + v[k]; }, 0) / all.length; });
}
function distance(a, b, axes) {
    return Math.sqrt(axes.reduce(function (s, k) { return s + Math.pow(a[k] - b[k], 2); }, 0));
}
function lowest(node, frame) { return Math.min.apply(null, vertices(node, frame).map(function (v) { return v[1]; })); }
function highest(node, frame) { return Math.max.apply(null, vertices(node, frame).map(function (v) { return v[1]; })); }
// The largest excess, after the first touch of the floor or of the top of `under` when given, of the kinetic energy
// per unit mass over what the fall has released.
function largestGain(node, last, under) {
    var g = 980.665, start = centre(node, 0)[1], touched = false, worst = -Infinity, before = vertices(node, 0);
    for (var frame = 1; frame <= last; ++frame) {
        var now = vertices(node, frame), moved = now.reduce(function (s, v, i) {
            return s + v.reduce(function (t, x, k) { return t + Math.pow(x - before[i][k], 2); }, 0);
        }, 0) / now.length;
        if (touched)
            worst = Math.max(worst, 0.5 * moved * 900 - g * (start - centre(node, frame)[1]));
        touched = touched || lowest(node, frame) < (under ? highest(under, frame) : 0) + 0.5;
        before = now;
    }
    return worst;
}
function simulate(last, mode) {
    settings.setCollisionMode(mode);
    settings.setSimulationRange([0, last]);
    settings.setFramesToSimulate(2);
    var code = engine.simulate();
    if (code !== 0)
        throw new Error(App.getErrorMessage(code));
}
// The largest ratio, over frames 1 to `last`, of the length of an edge of the mesh's faces to its length at frame 0.
function worstStretch(node, mesh, last) {
    var rest = vertices(node, 0), worst = 0;
    for (var frame = 1; frame <= last; ++frame) {
        var now = vertices(node, frame);
        mesh.faces.forEach(function (face) {
            face.forEach(function (v, k) {
                var w = face[(k + 1) % face.length];
                worst = Math.max(worst, distance(now[v], now[w], [0, 1, 2]) / distance(rest[v], rest[w], [0, 1, 2]));
            });
        });
    }
    return worst;
}
function report(label, node, last, under, mesh) {
    var start = centre(node, 0), end = centre(node, last);
    var low = Infinity;
    for (var frame = 1; frame <= last; ++frame)
        low = Math.min(low, lowest(node, frame));
    print([label, "sideways " + distance(start, end, [0, 2]).toFixed(2) + " cm",
           "last 40 frames " + distance(centre(node, last - 40), end, [0, 1, 2]).toFixed(2) + " cm",
           "lowest " + low.toFixed(2) + " cm", "height " + (100 * (highest(node, last) - lowest(node, last)) /
                                                           (highest(node, 0) - lowest(node, 0))).toFixed(0) + " %",
           "turn " + turnAboutUpright(node, last).toFixed(1) + "°",
           "largest gain " + largestGain(node, last, under).toFixed(0) + " cm²/s²"].concat(
              mesh ? ["worst skin edge " + worstStretch(node, mesh, last).toFixed(2) + " times its rest"] : []).join(", "));
}

// A rigid body of the uneven ball's shape that lands on its lowest vertex: how far that vertex's faces lie off the
// level, how far from above it the centre of mass lies, and how far the centre moves across the floor as the body tips
// onto one of those faces about the vertex.
function apex() {
    var mesh = meshes.uneven(), volume = 0, mass = [0, 0, 0];
    function minus(a, b) { return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]; }
    function cross(a, b) { return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]; }
    function dot(a, b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    mesh.faces.forEach(function (face) {
        for (var k = 1; k + 1 < face.length; ++k) {
            var a = mesh.vertices[face[0]], b = mesh.vertices[face[k]], c = mesh.vertices[face[k + 1]];
            var part = dot(a, cross(b, c)) / 6;
            volume += part;
            mass = mass.map(function (x, i) { return x + part * (a[i] + b[i] + c[i]) / 4; });
        }
    });
    var centre = mass.map(function (x) { return x / volume; }), low = 0;
    mesh.vertices.forEach(function (v, i) { if (v[1] < mesh.vertices[low][1]) low = i; });
    var arm = minus(centre, mesh.vertices[low]), tilts = [];
    mesh.faces.forEach(function (face) {
        if (face.indexOf(low) < 0)
            return;
        var v = face.map(function (i) { return mesh.vertices[i]; }), n = cross(minus(v[1], v[0]), minus(v[2], v[0]));
        tilts.push(Math.acos(Math.abs(n[1]) / Math.sqrt(dot(n, n))));
    });
    var least = Math.min.apply(null, tilts), most = Math.max.apply(null, tilts), r = Math.sqrt(dot(arm, arm));
    print("uneven ball resting rigidly on its lowest vertex: " + tilts.length + " faces there, " +
          (least * 180 / Math.PI).toFixed(1) + " to " + (most * 180 / Math.PI).toFixed(1) + "° off the level; " +
          "its centre of mass " + Math.sqrt(arm[0] * arm[0] + arm[2] * arm[2]).toFixed(3) + " cm off the vertical " +
          "through it; tipped onto one of them, its centre ends " + (r * Math.sin(least)).toFixed(2) + " to " +
          (r * Math.sin(most)).toFixed(2) + " cm away");
}

function run(scene, cellSize, mode, noSelf, friction, drop, subframes) {
    if (scene === "apex")
        return apex();
    Scene.clear();
    settings.setSubframes(subframes || 8);
    var last = 120, floor = Scene.createMesh("floor", Meshes.sheet({width: 400, depth: 400, columns: 1, rows: 1,
                                                                     center: [100, 0, 0]}));
    if (meshes[scene]) {
        var mesh = place(meshes[scene](), drop), node = volume(scene, mesh, cellSize);
        if (noSelf)
            surfaceOf(node).setSelfCollide(false);
        if (friction !== undefined) {
            engine.addModifier(floor, KyMobrixModifier.StaticSurface);
            [node, floor].forEach(function (n) { surfaceOf(n).setFriction(friction); });
        }
        simulate(last, mode);
        report(scene + " on cells of " + cellSize + ", mode " + mode + (noSelf ? ", no self-collision" : "") +
               (friction !== undefined ? ", friction " + friction : "") + ", dropped " + drop + " cm, " +
               settings.getSubframes() + " Subframes", node, last, undefined, mesh);
    } else if (scene === "slope") {
        // A 10 cm cube set square on a 20° slope 0.05 cm above it, with a friction of 0.4 on both unless given.
        last = 150;
        Scene.clear();
        var a = 20 * Math.PI / 180, n = [-Math.sin(a), Math.cos(a), 0];
        var slope = Scene.createMesh("slope", Meshes.sheet({width: 400, depth: 400, columns: 1, rows: 1,
                                                            center: [0, 0, 100]}));
        slope.getZRotControl().setValue(20);
        var mu = friction === undefined ? 0.4 : friction;
        engine.addModifier(slope, KyMobrixModifier.StaticSurface);
        surfaceOf(slope).setFriction(mu);
        var mesh = Meshes.box({size: [10, 10, 10], divisions: 5});
        mesh.vertices = mesh.vertices.map(function (v) {
            return [v[0] * Math.cos(a) - v[1] * Math.sin(a) + 5.05 * n[0],
                    v[0] * Math.sin(a) + v[1] * Math.cos(a) + 5.05 * n[1], v[2]];
        });
        var cube = volume("cube", mesh, 2);
        surfaceOf(cube).setFriction(mu);
        simulate(last, mode);
        print("cube on a 20° slope, friction " + mu + ", mode " + mode + ", moved " +
              distance(centre(cube, 0), centre(cube, last), [0, 1, 2]).toFixed(2) + " cm, " +
              distance(centre(cube, last - 40), centre(cube, last), [0, 1, 2]).toFixed(2) + " cm in the last 40 frames");
    } else if (scene === "stack") {
        // A 10 cm cube dropped onto its twin resting on the floor.
        var lower = volume("lower", Meshes.box({size: [10, 10, 10], divisions: 5, center: [0, 5, 0]}), 2);
        var upper = volume("upper", Meshes.box({size: [10, 10, 10], divisions: 5, center: [0, 15 + drop, 0]}), 2);
        simulate(last, mode);
        report("upper of two stacked cubes, dropped " + drop + " cm, mode " + mode, upper, last, lower);
        report("lower of two stacked cubes, mode " + mode, lower, last);
        print("at the end the upper's lowest skin at " + lowest(upper, last).toFixed(2) + " cm, the lower's highest at " +
              highest(lower, last).toFixed(2) + " cm");
    }
}

if (args.length > 0) {
    run(args[0], Number(args[1] || 4), Number(args[2] === undefined ? 1 : args[2]), args[3] === "noself",
        args[4] === undefined || args[4] === "-" ? undefined : Number(args[4]),
        Number(args[5] || (args[0] === "stack" ? 1 : 5)),
        Number(args[6] || 8));
} else {
    ["blob", "uneven", "creature", "figure", "hands"].forEach(function (scene) {
        [4, 3].forEach(function (cellSize) { run(scene, cellSize, 1, false, undefined, 5); });
    });
    run("slope", 2, 1);
    run("stack", 2, 1, false, undefined, 1);
}
