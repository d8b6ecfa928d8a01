// Fur rides a subdivided ball that stretches and leans. Usage: kyhost hair-follow.js [FRAMES]
include("lib/meshes.js");

var frames = Number(args[0] || 30), radius = 20;
var ball = Scene.createMesh("ball", Meshes.ball({radius: radius, segments: 16}));
ball.getObject().getCurrentShape().setSubDDrawLevel(2);

// Strands on a spiral over the upper half of the ball, curling downwards.
var strands = {vertices: [], uvs: [], lines: []}, count = 1500;
for (var i = 0; i < count; ++i) {
    var y = 1 - i / count, ring = Math.sqrt(1 - y * y), angle = i * Math.PI * (3 - Math.sqrt(5)), line = [];
    for (var point = 0; point < 5; ++point) {
        var reach = radius + 1.5 * point, droop = 0.15 * point * point;
        strands.uvs.push([i / count, point / 4]);
        line.push(strands.vertices.push([reach * ring * Math.sin(angle), reach * y - droop, reach * ring * Math.cos(angle)]) - 1);
    }
    strands.lines.push(line);
}
var fur = Scene.createMesh("fur", strands);
fur.getObject().getCurrentShape().getMaterial(0).setDiffuseColor("#8a4a1e");
ball.addNodeChild(fur, false);
fur.getObject().addModifier(new KyMobrixHairFollowModifier());

var sinker = new KySinkRootsAndAlignFirstSegmentUtil();
sinker.setHairNode(fur);
sinker.setReferenceNode(ball);
sinker.setRootDepth(0.8);
if (sinker.sinkAndAlignRoots() != 0)
    throw new Error(sinker.getErrorMessage());

var mesh = ball.getObject().getCurrentShape().getFacetMesh(), bend = new KyMorph("Bend");
for (var vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
    var height = Math.max(0, mesh.getVertex(vertex)[1]);
    bend.addDelta(vertex, [height * height / radius, height, 0]);
}
ball.getObject().addModifier(bend);
bend.getValueChannel().setValue(0, 0);
bend.getValueChannel().setValue(frames * Scene.getTimeStep(), 1);

App.makeFolder("out");
Scene.renderImage("out/hair-follow-rest.png");
Scene.setFrame(frames);
Scene.renderImage("out/hair-follow.png");
Scene.exportObj("out/hair-follow.obj", fur);
Scene.save("out/hair-follow.kyf");
