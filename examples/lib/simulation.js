// What the simulation examples have in common.

var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");

function setColor(node, color) {
    node.getObject().getCurrentShape().getMaterial(0).setDiffuseColor(color);
}

// The simulation settings of one of the node's surfaces, once the engine has added them.
function surfaceOf(node, group) {
    return node.getObject().getCurrentShape().findSimulationSettingsProvider(group || "Default");
}

// A volume made of `mesh`, filled with cells `cellSize` apart.
function volume(label, mesh, cellSize) {
    var node = Scene.createMesh(label, mesh);
    engine.addModifier(node, KyMobrixModifier.Volume);
    surfaceOf(node).setSimulationType(1);
    engine.findMobrixModifierOnNode(node).setCellSize(cellSize);
    return node;
}

// The mesh moved up or down so that its lowest vertex is at the height `lowest`.
function place(mesh, lowest) {
    var now = Math.min.apply(null, mesh.vertices.map(function (v) { return v[1]; }));
    mesh.vertices = mesh.vertices.map(function (v) { return [v[0], v[1] - now + lowest, v[2]]; });
    return mesh;
}

// The mean turn about the upright, in degrees, from frame 0 to `last`, of the node's vertices at its far ends along x
// (such as a body's head and rear), about the centre of its vertices.
function turnAboutUpright(node, last) {
    function arms(frame) {
        Scene.setFrame(frame);
        var all = Scene.getVertices(node);
        var c = [0, 1, 2].map(function (k) {
            return all.reduce(function (s, v) { return s + v[k]; }, 0) / all.length;
        });
        return all.map(function (v) { return [v[0] - c[0], v[2] - c[2]]; });
    }
    var start = arms(0), end = arms(last), sum = 0, count = 0;
    var reach = Math.max.apply(null, start.map(function (p) { return Math.abs(p[0]); }));
    start.forEach(function (p, i) {
        if (Math.abs(p[0]) < 0.8 * reach)
            return;
        var q = end[i];
        sum += Math.atan2(p[0] * q[1] - p[1] * q[0], p[0] * q[0] + p[1] * q[1]);
        ++count;
    });
    return Math.abs(sum / count) * 180 / Math.PI;
}

// Makes the vertices for which `isPinned(index)` is true follow the node instead of the simulation.
function pin(node, isPinned) {
    var modifier = engine.findMobrixModifierOnNode(node);
    var influence = new KyWeightMap(modifier.getTargetVertexCount());
    for (var vertex = 0; vertex < influence.getNumWeights(); ++vertex)
        influence.setFloatWeight(vertex, isPinned(vertex) ? 0 : 1);
    modifier.setInfluenceWeights(influence);
}

// Simulates from frame 0 to `lastFrame`, where it leaves the scene. Ctrl-C stops early and keeps the frames so far.
function simulateFrames(lastFrame) {
    var cancelled = 100;
    Scene.setPlayRange(0, lastFrame * Scene.getTimeStep());
    engine.getPropertyHolder().setFramesToSimulate(1); // the play range
    var code = engine.simulate();
    if (code !== 0 && code !== cancelled)
        throw new Error(App.getErrorMessage(code));
}

// Leaves the scene, the node's mesh and a picture in out/. `view` holds the options of Scene.renderImage.
function writeResults(name, node, view) {
    var path = "out/" + name;
    App.makeFolder("out");
    Scene.save(path + ".kyf");
    Scene.exportObj(path + ".obj", node);
    Scene.renderImage(path + ".png", view || {});
    print("Wrote " + path + ".kyf, " + path + ".obj and " + path + ".png at frame " + Scene.getFrame());
}
