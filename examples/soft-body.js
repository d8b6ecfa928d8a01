// A soft cube drops onto the floor, squashes and springs back. It is simulated as a volume: a lattice of cells fills
// it and carries its surface.
// Usage: scripts/run examples/soft-body.js [frames]
include("lib/meshes.js");
include("lib/simulation.js");

var floor = Scene.createMesh("floor", Meshes.sheet({width: 160, depth: 160, columns: 1, rows: 1, center: [40, 0, 0]}));
var cube = Scene.createMesh("cube", Meshes.box({size: [20, 20, 20], divisions: 8, center: [0, 30, 0]}));
setColor(floor, "#b9b4a8");
setColor(cube, "#3c9a64");

engine.addModifier(cube, KyMobrixModifier.Volume);
surfaceOf(cube).setSimulationType(1); // a dynamic volume
engine.findMobrixModifierOnNode(cube).setCellSize(4);

// Shows the cells of the last frame as a node "VisualizeCells".
var frames = Number(args[0] || 30);
engine.getPropertyHolder().setVisualizeCellFrames([frames, -1]);

simulateFrames(frames);
writeResults("soft-body", cube, {yaw: 30, pitch: 20, focus: cube});
