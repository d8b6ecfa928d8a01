// A skirt follows a skinned figure that turns and lifts a leg. Only its waistband is pinned.
// Usage: scripts/run examples/skirt.js [frames]
include("lib/meshes.js");
include("lib/simulation.js");

var frames = Number(args[0] || 40);
var legs = [{name: "left", x: 8}, {name: "right", x: -8}];

var parts = legs.map(function (leg) {
    return Meshes.tube({radius: 7, bottomRadius: 4, height: 86, rows: 20, closed: true, center: [leg.x, 43, 0]});
});
parts.push(Meshes.ball({radius: 17, segments: 32, center: [0, 93, 0]}));
var bodyMesh = Meshes.merged(parts);
var body = Scene.createMesh("body", bodyMesh, new KyFigure());
setColor(body, "#d9b99b");

var skin = new KySkinBinding();
legs.forEach(function (leg, index) {
    leg.bone = new KyBone(leg.name);
    leg.bone.setOrigin([leg.x, 86, 0]);
    body.addNodeChild(leg.bone, false);

    var weights = new KyWeightMap(bodyMesh.vertices.length), count = parts[index].vertices.length;
    for (var vertex = index * count; vertex < (index + 1) * count; ++vertex)
        weights.setFloatWeight(vertex, 1);
    skin.addBoneBinding(leg.bone, weights);
});
body.getObject().addModifier(skin);

var segments = 56;
var skirt = Scene.createMesh(
    "skirt", Meshes.tube({radius: 17.6, bottomRadius: 42, height: 52, segments: segments, rows: 22, center: [0, 69, 0]}));
setColor(skirt, "#3f8f6b");
body.addNodeChild(skirt, false);
engine.addModifier(skirt, KyMobrixModifier.DynamicSurface);
surfaceOf(skirt).setBendStiffness(0.03);
surfaceOf(skirt).setBucklingRatio(0);
surfaceOf(skirt).setCollisionOffset(0.4);
pin(skirt, function (vertex) { return vertex < segments; });

var end = 40 * Scene.getTimeStep();
body.getYRotControl().setValue(0, 0);
body.getYRotControl().setValue(end, 80);
legs[0].bone.getXRotControl().setValue(0, 0);
legs[0].bone.getXRotControl().setValue(end, -55);

simulateFrames(frames);
writeResults("skirt", skirt, {yaw: 10, pitch: 10});
