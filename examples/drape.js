// A sheet drapes over a ball.
// Usage: scripts/run examples/drape.js [frames]
include("lib/meshes.js");
include("lib/simulation.js");

var ball = Scene.createMesh("ball", Meshes.ball({radius: 25, segments: 48}));
var sheet = Scene.createMesh("sheet", Meshes.sheet({columns: 48, rows: 48, center: [0, 30, 0]}));
setColor(ball, "#b9b4a8");
setColor(sheet, "#c8503c");

// Every other mesh of the scene is a collider without more ado.
engine.addModifier(sheet, KyMobrixModifier.DynamicSurface);
surfaceOf(sheet).setBendStiffness(0.03);
surfaceOf(sheet).setShearStiffness(0.05);
surfaceOf(sheet).setBucklingRatio(0); // resists being pushed together, so that folds stay round

simulateFrames(Number(args[0] || 30));
writeResults("drape", sheet);
