// The host alone, without a simulation: builds a still life, keys a turn, and saves, exports and renders it.
// Usage: scripts/run examples/turntable.js [frames]
include("lib/meshes.js");

var frames = Number(args[0] || 30);

function addProp(name, mesh, color) {
    var node = Scene.createMesh(name, mesh);
    node.getObject().getCurrentShape().getMaterial(0).setDiffuseColor(color);
    return node;
}

var table = addProp("table", Meshes.box({size: [130, 4, 130], center: [0, -2, 0]}), "#b9b4a8");
[
    addProp("ball", Meshes.ball({radius: 20, segments: 48, center: [-30, 20, 20]}), "#c8503c"),
    addProp("shade", Meshes.tube({radius: 12, bottomRadius: 22, height: 45, center: [28, 22.5, 22]}), "#e0b040"),
    addProp("screen", Meshes.sheet({width: 90, depth: 60, upright: true, center: [0, 30, -40]}), "#3c78b4"),
].forEach(function (prop) {
    table.addNodeChild(prop, false);
});

var lastTick = frames * Scene.getTimeStep();
Scene.setPlayRange(0, lastTick);
table.getYRotControl().setValue(0, 0);
table.getYRotControl().setValue(lastTick, 20);
Scene.setFrame(frames);

App.makeFolder("out");
Scene.save("out/turntable.kyf");
Scene.exportObj("out/turntable.obj", Scene.findNodeByLabel("ball"));
Scene.renderImage("out/turntable.png");
print("Wrote out/turntable.kyf, out/turntable.obj and out/turntable.png");
