// 256 guides become a full head of clumped, wavy hair, which follows the head as it turns. Nothing is simulated.
// Usage: scripts/run examples/groom.js [frames]
include("lib/meshes.js");
include("lib/head.js");
include("lib/simulation.js");

var frames = Number(args[0] || 30);

function addPart(name, mesh, color, parent) {
    var node = Scene.createMesh(name, mesh);
    setColor(node, color);
    if (parent)
        parent.addNodeChild(node, false);
    return node;
}

function report(stage) {
    print(stage + ": " + hair.getObject().getCachedGeom().getNumPolylines() + " hairs");
}

var skin = "#e3b899";
var neck = addPart("neck", Meshes.tube({radius: 4.2, bottomRadius: 5, height: 16, center: [0, -14, -1]}), skin);
var head = addPart("head", Head.skull(), skin, neck);
addPart("nose", Meshes.ball({radius: 1.2, center: [0, -2, 9.2]}), skin, head);
addPart("left eye", Meshes.ball({radius: 0.8, center: [3.2, 0.8, 8.5]}), "#30282a", head);
addPart("right eye", Meshes.ball({radius: 0.8, center: [-3.2, 0.8, 8.5]}), "#30282a", head);
var scalp = addPart("scalp", Head.scalp(15), "#8a5c3a", head);
var hair = addPart("hair", Head.guides(15, 21, 20), "#9a5a2a", scalp);

App.makeFolder("out");
report("Guides");
Scene.renderImage("out/groom-guides.png");

engine.addHairModifiers(hair);
engine.addModifier(hair, KyMobrixModifier.DynamicSurface);
var settings = surfaceOf(hair, "Hair");
var density = App.loadTexture(scriptPath("lib/scalp-density.png"));

// The hair that a simulation would move. A density does nothing without a map.
settings.setHairGenerationMode(KyMobrixSettingsProvider.TargetSurfaces);
settings.setPreSimHairsDensity(3);
settings.setPreSimHairsDensityMap(density);
settings.setPreSimInterpolationAutoPartingAngle(60);
report("Before the simulation");

// The hair that is rendered: locks, wisps within them, waves, and uneven, frizzy ends.
settings.setAdditionalPreRenderHairsDensity(60);
settings.setAdditionalPreRenderHairsDensityMap(density);
settings.setPreRenderInterpolationAutoPartingAngle(60);
settings.setPreRenderClumping1CurvesDensity(0.3);
settings.setPreRenderClumping1CurvesDensityMap(density);
settings.setPreRenderClumpiness1(0.8);
settings.setPreRenderClumping2CurvesDensity(2);
settings.setPreRenderClumping2CurvesDensityMap(density);
settings.setPreRenderClumpiness2(0.7);
settings.setPreRenderScraggle1Mode(KyMobrixSettingsProvider.ScraggleClumpCurves1);
settings.setPreRenderScraggliness1(0.6);
settings.setPreRenderScraggle1Frequency(0.2);
settings.setPreRenderRandomLengthAmount(3);
settings.setPreRenderFrizzTipAmount(0.15);
hair.getObject().findModifier("Mobrix Render Hair Generator").setPreviewRenderHairs(true);
report("For the render");
Scene.renderImage("out/groom.png");

var lastTick = frames * Scene.getTimeStep();
Scene.setPlayRange(0, lastTick);
head.getYRotControl().setValue(0, 0);
head.getYRotControl().setValue(lastTick, -100);
Scene.setFrame(frames);
Scene.renderImage("out/groom-turned.png");
Scene.save("out/groom.kyf");
print("Wrote out/groom-guides.png, out/groom.png, out/groom-turned.png and out/groom.kyf");
