// A head that looks along +Z, its scalp, and guides combed down from a centre parting. Needs meshes.js.
var Head = (function () {
    var radius = 9.5, capAngle = 1.35, tilt = 0.62;

    function scaled(v, factor) { return v.map(function (x) { return x * factor; }); }
    function sum(a, b) { return a.map(function (x, axis) { return x + b[axis]; }); }
    function lengthOf(v) { return Math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
    function unit(v) { return scaled(v, 1 / lengthOf(v)); }

    // Wraps the unit disc, x to the side and y to the back, around the top and the back of the head.
    function onScalp(x, y) {
        var r = Math.sqrt(x * x + y * y), spread = r > 0 ? Math.sin(r * capAngle) / r : 0;
        var up = Math.cos(r * capAngle), back = y * spread;
        return scaled([x * spread, up * Math.cos(tilt) - back * Math.sin(tilt),
                       -up * Math.sin(tilt) - back * Math.cos(tilt)], radius + 0.1);
    }

    // Calls visit(x, y, column, row) for a grid of `cells` by `cells` that is bent into the unit disc.
    function forDiscGrid(cells, visit) {
        for (var row = 0; row <= cells; ++row) {
            for (var column = 0; column <= cells; ++column) {
                var s = 2 * column / cells - 1, t = 2 * row / cells - 1;
                visit(s * Math.sqrt(1 - t * t / 2), t * Math.sqrt(1 - s * s / 2), column, row);
            }
        }
    }

    function skull() {
        return Meshes.ball({radius: radius, segments: 48, material: "Skin"});
    }

    // Its UVs are a disc in the middle of the unit square, as scalp-density.png expects.
    function scalp(cells) {
        var mesh = {vertices: [], uvs: [], faces: [], material: "Scalp"};
        forDiscGrid(cells, function (x, y, column, row) {
            var here = mesh.vertices.push(onScalp(x, y)) - 1;
            mesh.uvs.push([0.5 + 0.48 * x, 0.5 + 0.48 * y]);
            if (row > 0 && column > 0)
                mesh.faces.push([here - cells - 2, here - cells - 1, here, here - 1]);
        });
        return mesh;
    }

    // Leaves the scalp sideways and backwards, then falls, lying on the head in layers: the higher the root, the
    // further out.
    function comb(root, x, y, length, pointCount) {
        var points = [root], step = length / (pointCount - 1), clearance = radius + 1.1 + 0.1 * root[1];
        var direction = unit(sum(unit(root), [x < 0 ? -1.6 : 1.6, 0, -0.5].map(function (v, axis) {
            return axis == 0 ? v * Math.max(0, 0.6 - y) : v;
        })));
        while (points.length < pointCount) {
            var next = sum(points[points.length - 1], scaled(direction, step));
            if (lengthOf(next) < clearance)
                next = scaled(unit(next), clearance);
            direction = unit(sum(unit(sum(next, scaled(points[points.length - 1], -1))), [0, -0.45 * step, 0]));
            points.push(next);
        }
        return points;
    }

    // One guide at each vertex of scalp(cells); an odd number of cells leaves room for the parting.
    function guides(cells, length, pointCount) {
        var mesh = {vertices: [], uvs: [], lines: [], material: "Hair"};
        forDiscGrid(cells, function (x, y) {
            var root = onScalp(x, y);
            mesh.lines.push(comb(root, x, y, length + 0.8 * root[1], pointCount).map(function (point, k) {
                mesh.uvs.push([0.5, k / (pointCount - 1)]);
                return mesh.vertices.push(point) - 1;
            }));
        });
        return mesh;
    }

    return {skull: skull, scalp: scalp, guides: guides};
})();
