// A flag, pinned to its pole by a weight map, flies in the wind.
// Usage: scripts/run examples/flag.js [frames]
include("lib/meshes.js");
include("lib/simulation.js");

var columns = 36, rows = 24;
var flag = Scene.createMesh(
    "flag", Meshes.sheet({width: 90, depth: 60, columns: columns, rows: rows, upright: true, center: [47, 115, 0]}));
var pole = Scene.createMesh("pole", Meshes.tube({radius: 1.5, height: 110, closed: true, center: [0, 95, 0]}));
setColor(flag, "#3c78b4");
setColor(pole, "#b9b4a8");

engine.addModifier(flag, KyMobrixModifier.DynamicSurface);
surfaceOf(flag).setBendStiffness(0.02);
surfaceOf(flag).setBucklingRatio(0);
pin(flag, function (vertex) { return vertex % (columns + 1) === 0; });

// A fan blows along its -Z axis: this one nearly along the flag, and a little upwards.
var wind = new KyMobrixWindNode();
wind.setLabel("wind");
Scene.addNode(wind);
wind.getXPosControl().setValue(-50);
wind.getYPosControl().setValue(105);
wind.getZPosControl().setValue(25);
wind.getXRotControl().setValue(8);
wind.getYRotControl().setValue(-70);
wind.setDiameter(150);
wind.setFallOffStart(3);
wind.setStrength(30);

simulateFrames(Number(args[0] || 60));
wind.setVisible(false);
writeResults("flag", flag, {yaw: 15, pitch: 10});
