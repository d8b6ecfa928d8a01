// Long hair swings out as the head turns sharply to one side and back, and settles on the head and shoulders.
// Usage: scripts/run examples/hair-swing.js [frames]
include("lib/meshes.js");
include("lib/head.js");
include("lib/simulation.js");

var frames = Number(args[0] || 48);

// Name, mesh, colour and the part it is attached to.
var skin = "#e3b899", nodes = {};
[
    ["shoulders", Meshes.box({size: [40, 10, 18], center: [0, -27, -1]}), "#46607a"],
    ["neck", Meshes.tube({radius: 4.2, bottomRadius: 5, height: 16, center: [0, -14, -1]}), skin],
    ["head", Head.skull(), skin, "neck"],
    ["nose", Meshes.ball({radius: 1.2, center: [0, -2, 9.2]}), skin, "head"],
    ["scalp", Head.scalp(15), "#8a5c3a", "head"],
    ["hair", Head.guides(15, 30, 16), "#9a5a2a", "scalp"],
].forEach(function (part) {
    var node = nodes[part[0]] = Scene.createMesh(part[0], part[1]);
    setColor(node, part[2]);
    if (part[3])
        nodes[part[3]].addNodeChild(node, false);
});
var shoulders = nodes.shoulders, neck = nodes.neck, head = nodes.head, scalp = nodes.scalp, hair = nodes.hair;

// The body collides; the hair is simulated, a few rendered hairs around each guide.
[shoulders, neck, head, scalp].forEach(function (node) { engine.addModifier(node, KyMobrixModifier.StaticSurface); });
engine.addHairModifiers(hair);
engine.addModifier(hair, KyMobrixModifier.DynamicSurface);
hair.getObject().findModifier("Mobrix Hair Generator").setGenerateHairs(false);
var settings = surfaceOf(hair, "Hair");
settings.setPreRenderHairsPerGuide(4);
settings.setPreRenderHairDistributionRadius(0.6);
settings.setLocalShapeConstraintStiffness(0.5);

// A quick turn to the left, a pause, and back.
var tick = Scene.getTimeStep(), turn = head.getYRotControl();
turn.setValue(0, 0);
turn.setValue(Math.round(frames / 6) * tick, 80);
turn.setValue(Math.round(frames / 2) * tick, 80);
turn.setValue(Math.round(2 * frames / 3) * tick, 0);

App.makeFolder("out");
var view = {width: 640, height: 640, yaw: 140, pitch: 10};
Scene.setFrame(0);
Scene.renderImage("out/hair-swing-rest.png", view);
simulateFrames(frames);

App.getRenderMgr().setRendering(true);
[Math.round(frames / 6), Math.round(frames / 2), Math.round(3 * frames / 4), frames].forEach(function (frame) {
    Scene.setFrame(frame);
    Scene.renderImage("out/hair-swing-" + frame + ".png", view);
});
App.getRenderMgr().setRendering(false);
writeResults("hair-swing", hair, view);
