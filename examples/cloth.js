// A sheet falls onto a box. Usage: scripts/run examples/cloth.js [frames]
include("lib/meshes.js");
var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
Scene.createMesh("box", Meshes.box({size: [40, 20, 40], center: [0, 10, 0]}));
var sheet = Scene.createMesh("sheet", Meshes.sheet({columns: 32, rows: 32, irregular: true, center: [0, 40, 0]}));
engine.addModifier(sheet, KyMobrixModifier.DynamicSurface);  // every other mesh is a collider
engine.getPropertyHolder().setFramesToSimulate(1);           // the play range
Scene.setPlayRange(0, Number(args[0] || 24) * Scene.getTimeStep());
print(App.getErrorMessage(engine.simulate()));
Scene.renderImage("cloth.png");
