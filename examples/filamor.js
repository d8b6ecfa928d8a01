// Filamor hair on a scalp becomes Mobrix hair, with its settings and a control map, and then Filamor hair again.
// Usage: scripts/run examples/filamor.js
include("lib/meshes.js");
include("lib/head.js");
include("lib/simulation.js");

if (typeof KyFilamorHairNode === "undefined")
    throw new Error("The Filamor hair plug-in, lib/libkyfilamor.so, is not installed.");

var head = Scene.createMesh("head", Head.skull());
setColor(head, "#e3b899");
var scalp = Scene.createMesh("scalp", Head.scalp(15));
setColor(scalp, "#8a5c3a");
head.addNodeChild(scalp, false);

// Straight guides 6 cm long at every scalp vertex, and some clumping and frizz for the render hair.
var filamor = new KyFilamorHairNode();
print("Filamor guides: " + filamor.growOn(scalp, 6, 6));
filamor.setValue("hairsDensity", 40);
filamor.setValue("clumpiness1", 0.6);
filamor.setValue("frizzTipAmount", 0.5);
Scene.addNode(filamor);

// The control maps go below a folder of the content library.
App.makeFolder("out/content");
App.getContentMgr().addMappedDirectory(1, "out/content");
Scene.setPrimarySelection(filamor);
Dialogs.answer("Accept", {ConvertFilamorHairMappedDirectoryCEdit: App.getContentMgr().getMappedDirectories(1)[0],
                          ConvertFilamorHairImageMenuIdLEdit: "EX-FIL", ConvertFilamorHairGenerationPhaseCmb: 1});
new KyMobrixConvertFilamorHairAction().executeAction();
var hair = Scene.findNodeByLabel("Mobrix Hair");
var settings = surfaceOf(hair, "Scalp");
print("Mobrix hair: " + hair.getObject().getCachedGeom().getNumPolylines() + " guides, render density " +
      settings.getAdditionalPreRenderHairsDensity());

settings.setAdditionalPreRenderHairsDensityMap(App.loadTexture(scriptPath("lib/scalp-density.png")));
hair.getObject().findModifier("Mobrix Render Hair Generator").setPreviewRenderHairs(true);
filamor.setVisible(false);
hair.getObject().getCurrentShape().findMaterial("Scalp").setDiffuseColor("#6a3a1a");
print("Render hair: " + hair.getObject().getCachedGeom().getNumPolylines() + " hairs");
Scene.renderImage("out/filamor.png", {yaw: 30, pitch: 10});

// And back, from the guides as they are, with the Pre Render settings.
Scene.setPrimarySelection(hair);
Dialogs.answer("Accept", {ConvertMobrixHairSourceCurvesCmbBx: 1});
new KyMobrixConvertToFilamorHairAction().executeAction();
var back = Scene.getNodeList().pop();
print(back.getLabel() + ": " + back.getNumActiveGuides() + " active guides, density " + back.getValues().hairsDensity);
Scene.save("out/filamor.kyf");
print("Wrote out/filamor.png and out/filamor.kyf");
