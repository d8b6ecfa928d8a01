// Builds and simulates one random scene, the same for the same seed: cloth, volumes and hair on regular, irregular and
// degenerate meshes, wind, every simulation mode, and settings drawn across their ranges. It passes when the
// simulation ends with 0 and every frame is finite, or ends with an error that it reports. Anything else (a crash,
// a hang, a non-finite frame, an error without a message) fails.
// Usage: kyhost tests/scenes/random-scene.js SEED [FRAMES [PICTURE.png]]
include("../../examples/lib/meshes.js");

var seed = Number(args[0] || 1);
var frames = Number(args[1] || 3);
var picture = args[2];
var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");

// Park and Miller's generator: exact in doubles, so the same on every run.
var random = (function (state) {
    var modulus = 2147483647;
    state = (state * 7919 + 12345) % modulus || 1;
    return function () {
        state = state * 48271 % modulus;
        return state / modulus;
    };
})(seed);

function uniform(low, high) { return low + (high - low) * random(); }
function integer(low, high) { return Math.floor(uniform(low, high + 1)); }
function chance(p) { return random() < p; }
function pick(list) { return list[integer(0, list.length - 1)]; }
function point(extent) { return [uniform(-extent, extent), uniform(0, 2 * extent), uniform(-extent, extent)]; }

var described = [];
function note(text) { described.push(text); }

// Meshes

function soup(vertexCount, faceCount, extent) {
    var mesh = {vertices: [], uvs: [], faces: []};
    for (var v = 0; v < vertexCount; ++v) {
        mesh.vertices.push(point(extent));
        mesh.uvs.push([random(), random()]);
    }
    for (var f = 0; f < faceCount; ++f) {
        var corners = pick([3, 3, 4, 5, 7]), face = [];
        while (face.length < corners) {
            var vertex = integer(0, vertexCount - 1);
            if (face.indexOf(vertex) < 0 || face.length >= vertexCount)
                face.push(vertex);
            if (face.length >= vertexCount && face.length < 3)
                break;
        }
        if (face.length >= 3)
            mesh.faces.push(face);
    }
    return mesh;
}

function degenerate() {
    var kind = integer(0, 5);
    var base = point(20);
    switch (kind) {
    case 0: // every vertex on one point
        note("collapsed");
        return {vertices: [base, base, base, base], faces: [[0, 1, 2, 3]]};
    case 1: // a strip of collinear points
        note("collinear");
        return {vertices: [[0, 10, 0], [5, 10, 0], [10, 10, 0], [15, 10, 0]], faces: [[0, 1, 2], [1, 2, 3]]};
    case 2: // one triangle and vertices that no face uses
        note("loose vertices");
        return {vertices: [[0, 10, 0], [10, 10, 0], [0, 10, 10], base, [1e4, 1e4, 1e4]], faces: [[0, 1, 2]]};
    case 3: // the same face twice and once reversed
        note("doubled faces");
        return {vertices: [[0, 10, 0], [10, 10, 0], [10, 10, 10], [0, 10, 10]],
                faces: [[0, 1, 2, 3], [0, 1, 2, 3], [3, 2, 1, 0]]};
    case 4: // a fan of slivers
        note("slivers");
        var sliver = {vertices: [[0, 10, 0]], faces: []};
        for (var i = 0; i < 12; ++i)
            sliver.vertices.push([30, 10, 1e-4 * i]);
        for (var k = 1; k < 12; ++k)
            sliver.faces.push([0, k, k + 1]);
        return sliver;
    default: // tiny and huge
        var scale = pick([1e-4, 1e4]);
        note("scaled by " + scale);
        return Meshes.sheet({width: scale, depth: scale, columns: 3, rows: 3, center: [0, scale, 0]});
    }
}

function surfaceMesh() {
    var kind = integer(0, 6);
    var center = [uniform(-20, 20), uniform(0, 60), uniform(-20, 20)];
    switch (kind) {
    case 0:
        note("sheet");
        return Meshes.sheet({columns: integer(1, 24), rows: integer(1, 24), width: uniform(5, 150),
                             depth: uniform(5, 150), upright: chance(0.3), center: center});
    case 1:
        note("irregular sheet");
        return Meshes.sheet({columns: integer(2, 20), rows: integer(2, 20), irregular: true, center: center});
    case 2:
        note("ball");
        return Meshes.ball({radius: uniform(1, 40), segments: integer(4, 24), center: center});
    case 3:
        note("tube");
        return Meshes.tube({radius: uniform(1, 20), height: uniform(2, 80), closed: chance(0.5), center: center});
    case 4:
        note("box");
        return Meshes.box({size: [uniform(1, 60), uniform(1, 60), uniform(1, 60)], center: center});
    case 5:
        note("soup");
        return soup(integer(3, 40), integer(1, 40), uniform(1, 50));
    default:
        return degenerate();
    }
}

function hairMesh() {
    var mesh = {vertices: [], faces: [], groups: [{material: "Hair", lines: []}]};
    var strands = integer(1, 40);
    note(strands + " strands");
    for (var s = 0; s < strands; ++s) {
        var at = point(30), line = [], points = integer(2, 20), step = pick([0, 0.5, 2, 5]);
        for (var p = 0; p < points; ++p) {
            line.push(mesh.vertices.push(at.slice()) - 1);
            at = [at[0] + uniform(-1, 1) * step, at[1] - step, at[2] + uniform(-1, 1) * step];
        }
        mesh.groups[0].lines.push(line);
    }
    return mesh;
}

// Settings

var settingsChanged = 0;

// A value across the property's range: its whole range when clamped, else around its default, now and then zero
// or negative.
function randomize(property) {
    if (property.inherits("KyEnumProperty")) {
        property.setValue(property.getItemValue(integer(0, property.getNumItems() - 1)));
    } else if (property.inherits("KyBoolProperty")) {
        property.setBoolValue(chance(0.5));
    } else if (property.inherits("KyInt2Property")) {
        return;
    } else if (property.inherits("KyNumericProperty")) {
        var value;
        if (property.isClamped())
            value = uniform(property.getMin(), property.getMax());
        else if (chance(0.1))
            value = pick([0, -1, -property.getDefaultValue()]);
        else
            value = property.getDefaultValue() * uniform(0, 2);
        if (property.inherits("KyIntProperty"))
            value = Math.round(value);
        property.setDoubleValue(value);
    } else {
        return;
    }
    ++settingsChanged;
}

function randomizeSome(element, share, skip) {
    for (var i = 0; i < element.getNumProperties(); ++i) {
        var property = element.getProperty(i);
        if (chance(share) && !(skip && skip.test(property.getName())))
            randomize(property);
    }
}

// The scene

var simulated = [];
var modes = [KyMobrixModifier.StaticSurface, KyMobrixModifier.DynamicSurface, KyMobrixModifier.DynamicSurfaceAddOn,
             KyMobrixModifier.Volume, KyMobrixModifier.VolumeAddOn, KyMobrixModifier.VolumeSurfaceAddOn];

function addNode(name, mesh, hair, dynamic) {
    var node;
    try {
        node = Scene.createMesh(name, mesh);
    } catch (error) {
        note(name + " refused: " + error.message);
        return null;
    }
    var mode = hair ? KyMobrixModifier.DynamicSurface
                    : dynamic ? pick([KyMobrixModifier.DynamicSurface, KyMobrixModifier.Volume]) : pick(modes);
    if (!hair && !dynamic && chance(0.3))
        return node; // a collider without a modifier
    var code = engine.addModifier(node, mode);
    note(name + " mode " + mode + " -> " + code);
    if (code !== 0)
        return node;
    var surface = node.getObject().getCurrentShape().findSimulationSettingsProvider(hair ? "Hair" : "Default");
    if (surface && (mode === KyMobrixModifier.Volume || mode === KyMobrixModifier.VolumeAddOn))
        surface.findProperty("Simulation Type").setValue(1); // a dynamic volume, unless the draw below says otherwise
    if (surface)
        randomizeSome(surface, 0.25);
    var modifier = engine.findMobrixModifierOnNode(node);
    if (modifier) {
        randomizeSome(modifier, 0.2, /Simulation Object Type/);
        note(name + " cell size " + modifier.findProperty("Cell Size").getDoubleValue().toFixed(3));
        simulated.push(node);
    }
    return node;
}

var surfaces = integer(1, 3);
for (var n = 0; n < surfaces; ++n) {
    var node = addNode("surface" + n, surfaceMesh(), false, n === 0);
    if (node && chance(0.3)) {
        node.getXPosControl().setValue(0, 0);
        node.getXPosControl().setValue(frames * Scene.getTimeStep(), uniform(-50, 50));
        node.getYRotControl().setValue(frames * Scene.getTimeStep(), uniform(-180, 180));
        note("surface" + n + " animated");
    }
}
if (chance(0.4))
    addNode("hair", hairMesh(), true);

for (var w = integer(0, 2); w > 0; --w) {
    var wind = new KyMobrixWindNode();
    wind.setLabel("wind" + w);
    Scene.addNode(wind);
    wind.getXPosControl().setValue(uniform(-60, 60));
    wind.getYPosControl().setValue(uniform(0, 100));
    wind.getYRotControl().setValue(uniform(-180, 180));
    randomizeSome(wind, 0.5, /Translate|Rotate|Scale|Visible$/);
    note("wind" + w);
}

// Costly settings stay near their defaults, so that a scene takes seconds.
var settings = engine.getPropertyHolder();
randomizeSome(settings, 0.3, /Frames To Simulate|Simulation Range|Visualize|Subframes|Iterations|Multiplier|Time$/);
["Initialization Time", "Stabilization Time", "Pose Transition Time"].forEach(function (name) {
    if (chance(0.3))
        settings.findProperty(name).setDoubleValue(uniform(0, 0.2)); // seconds simulated before the first frame
});

note(settingsChanged + " settings changed");
print("seed " + seed + ": simulating (" + described.join(", ") + ")");
var reported = [];
engine.simulationError.connect(function (message) { reported.push(message); });
Scene.setPlayRange(0, frames * Scene.getTimeStep());
engine.getPropertyHolder().setFramesToSimulate(1);
var code = engine.simulate();

function check(frame) {
    Scene.setFrame(frame);
    simulated.forEach(function (node) {
        Scene.getVertices(node).forEach(function (vertex, index) {
            if (!isFinite(vertex[0]) || !isFinite(vertex[1]) || !isFinite(vertex[2]))
                throw new Error("seed " + seed + ": vertex " + index + " of " + node.getLabel() + " is not finite at frame " +
                                frame + " (" + described.join(", ") + ")");
        });
    });
}

if (code === 0) {
    for (var frame = 0; frame <= frames; ++frame)
        check(frame);
    if (picture)
        Scene.renderImage(picture);
    print("seed " + seed + ": ok, " + simulated.length + " simulated (" + described.join(", ") + ")");
} else {
    var message = reported.length ? reported.join("; ") : App.getErrorMessage(code);
    if (!message)
        throw new Error("seed " + seed + ": simulate gave " + code + " without a message");
    print("seed " + seed + ": error " + code + ": " + message.split("\n")[0] + " (" + described.join(", ") + ")");
}
