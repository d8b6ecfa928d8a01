// kyhost bench/drape.js SIDE|SHEET.obj FRAMES [OUT.obj]: a sheet of SIDE x SIDE vertices, a metre wide, or the one of the
// file, drapes over a ball at the engine's default settings. Prints the seconds of the simulation alone, after a run of no frames that loads the
// kernels.
include("../examples/lib/meshes.js");

var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
var ball = Scene.createMesh("ball", Meshes.ball({radius: 25, segments: 64}));
var side = Number(args[0]);
// A large mesh comes from a file: as script arrays it would take more memory than the simulation.
var sheet = isNaN(side) ? Scene.importObj(args[0])
                        : Scene.createMesh("sheet", Meshes.sheet({columns: side - 1, rows: side - 1, center: [0, 30, 0]}));
engine.addModifier(sheet, KyMobrixModifier.DynamicSurface);

function simulate(frames) {
    var settings = engine.getGlobalSimulationSettings();
    settings.currentFrameOnly = false;
    settings.startFromMemorizedPose = false;
    settings.startTime = 0;
    settings.endTime = frames * settings.sceneTimeStep;
    var code = engine.simulate([sheet, ball], [], settings);
    if (code != 0)
        throw new Error(App.getErrorMessage(code));
}

simulate(0);
var start = new Date().getTime();
simulate(Number(args[1]));
print("seconds " + (new Date().getTime() - start) / 1000);
if (args.length > 2)
    Scene.exportObj(args[2], sheet);
