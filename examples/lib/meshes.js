// Mesh generators. Each takes one object of options, all of which have defaults, and returns a description for
// Scene.createMesh: centimetres, Y up, faces counter-clockwise from outside, one UV a vertex.
// All take `center` ([x, y, z]) and `material` (the name of the material group).
var Meshes = (function () {
    function withDefaults(options, defaults) {
        var result = {center: [0, 0, 0], material: "Default"};
        [defaults, options || {}].forEach(function (source) {
            for (var key in source)
                result[key] = source[key];
        });
        return result;
    }

    function newMesh(options) {
        return {vertices: [], uvs: [], faces: [], material: options.material};
    }

    function addVertex(mesh, options, point, uv) {
        mesh.uvs.push(uv);
        return mesh.vertices.push(point.map(function (value, axis) { return value + options.center[axis]; })) - 1;
    }

    // Numbers from 0 to 1 that are the same on every run.
    function randomNumbers(seed) {
        var modulus = 2147483647, state = seed;
        return function () {
            state = state * 48271 % modulus;
            return state / modulus;
        };
    }

    // Rings of `segments` vertices about the Y axis, from the top down, joined by quads.
    // `profile` holds the [radius, y] of each ring.
    function lathe(options, profile) {
        var mesh = newMesh(options), segments = options.segments;
        profile.forEach(function (ring, row) {
            for (var column = 0; column < segments; ++column) {
                var angle = 2 * Math.PI * column / segments;
                addVertex(mesh, options, [ring[0] * Math.sin(angle), ring[1], ring[0] * Math.cos(angle)],
                          [column / segments, 1 - (row + 0.5) / profile.length]);
                var here = row * segments + column, next = row * segments + (column + 1) % segments;
                if (row > 0)
                    mesh.faces.push([here - segments, here, next, next - segments]);
            }
        });
        return mesh;
    }

    // Closes both ends of a lathed mesh with a fan of triangles around a vertex on the axis.
    function closeEnds(mesh, options, topY, bottomY) {
        var segments = options.segments, lastRing = mesh.vertices.length - segments;
        var top = addVertex(mesh, options, [0, topY, 0], [0.5, 1]);
        var bottom = addVertex(mesh, options, [0, bottomY, 0], [0.5, 0]);
        for (var column = 0; column < segments; ++column) {
            var next = (column + 1) % segments;
            mesh.faces.push([top, column, next], [bottom, lastRing + next, lastRing + column]);
        }
        return mesh;
    }

    // `columns` (along X) by `rows` cells, level and facing +Y; or, when `upright`, facing +Z with row 0 on top.
    // Vertex (column, row) has the index row * (columns + 1) + column. An `irregular` sheet has its inner vertices
    // scattered and each cell cut into two triangles.
    function sheet(given) {
        var o = withDefaults(given, {width: 100, depth: 100, columns: 10, rows: 10, upright: false, irregular: false});
        var mesh = newMesh(o), random = randomNumbers(12345), stride = o.columns + 1;
        function place(index, count) {
            var scatter = o.irregular && index > 0 && index < count ? 0.45 * (random() - 0.5) : 0;
            return (index + scatter) / count;
        }
        function addCell(a, b, c, d) {
            if (!o.irregular)
                mesh.faces.push([a, b, c, d]);
            else if (random() < 0.5)
                mesh.faces.push([a, b, c], [a, c, d]);
            else
                mesh.faces.push([a, b, d], [b, c, d]);
        }
        for (var row = 0; row <= o.rows; ++row) {
            for (var column = 0; column <= o.columns; ++column) {
                var u = place(column, o.columns), v = place(row, o.rows);
                var x = (u - 0.5) * o.width, z = (v - 0.5) * o.depth;
                var here = addVertex(mesh, o, o.upright ? [x, -z, 0] : [x, 0, z], [u, 1 - v]);
                if (row > 0 && column > 0)
                    addCell(here - stride - 1, here - 1, here, here - stride);
            }
        }
        return mesh;
    }

    // A closed sphere: `segments` around and half as many from pole to pole.
    function ball(given) {
        var o = withDefaults(given, {radius: 20, segments: 24});
        var rows = Math.max(2, Math.round(o.segments / 2)), profile = [];
        for (var row = 1; row < rows; ++row)
            profile.push([o.radius * Math.sin(Math.PI * row / rows), o.radius * Math.cos(Math.PI * row / rows)]);
        return closeEnds(lathe(o, profile), o, o.radius, -o.radius);
    }

    // Upright, and open unless `closed`. Its first `segments` vertices are the top ring.
    // A `bottomRadius` flares it like a skirt.
    function tube(given) {
        var o = withDefaults(given, {radius: 15, height: 50, segments: 24, rows: 10, closed: false});
        var flare = o.bottomRadius === undefined ? 0 : o.bottomRadius - o.radius, profile = [];
        for (var row = 0; row <= o.rows; ++row)
            profile.push([o.radius + flare * row / o.rows, o.height * (0.5 - row / o.rows)]);
        var mesh = lathe(o, profile);
        return o.closed ? closeEnds(mesh, o, o.height / 2, -o.height / 2) : mesh;
    }

    // A closed box of `size` [x, y, z], each side `divisions` by `divisions` quads.
    function box(given) {
        var o = withDefaults(given, {size: [40, 40, 40], divisions: 1});
        var mesh = newMesh(o), n = o.divisions, indices = {};
        function vertex(axis, level, a, b) {
            var cell = [];
            cell[axis] = level;
            cell[(axis + 1) % 3] = a;
            cell[(axis + 2) % 3] = b;
            if (!(cell in indices)) {
                var point = cell.map(function (step, k) { return (step / n - 0.5) * o.size[k]; });
                indices[cell] = addVertex(mesh, o, point, [cell[0] / n, cell[2] / n]);
            }
            return indices[cell];
        }
        function addSide(axis, level) {
            for (var a = 0; a < n; ++a) {
                for (var b = 0; b < n; ++b) {
                    var quad = [vertex(axis, level, a, b), vertex(axis, level, a + 1, b),
                                vertex(axis, level, a + 1, b + 1), vertex(axis, level, a, b + 1)];
                    mesh.faces.push(level === 0 ? quad.reverse() : quad);
                }
            }
        }
        for (var axis = 0; axis < 3; ++axis) {
            addSide(axis, 0);
            addSide(axis, n);
        }
        return mesh;
    }

    // A closed lumpy ball of about `radius`, its bumps placed by `seed` so that no two sides match. It is cut flat at
    // `base` radii below its centre, and the bumps keep off that base, so that it stands on it.
    function blob(given) {
        var o = withDefaults(given, {radius: 15, segments: 24, seed: 7, lumpiness: 0.3, base: 0.7});
        var random = randomNumbers(o.seed), lumps = [];
        for (var k = 0; k < 5; ++k) {
            var z = 1.2 * random() - 0.2, a = 2 * Math.PI * random(), s = Math.sqrt(1 - z * z);
            lumps.push({axis: [s * Math.cos(a), z, s * Math.sin(a)], size: o.lumpiness * (0.4 + random())});
        }
        var mesh = ball({radius: 1, segments: o.segments, material: o.material});
        mesh.vertices = mesh.vertices.map(function (v) {
            var scale = lumps.reduce(function (sum, lump) {
                var cos = v[0] * lump.axis[0] + v[1] * lump.axis[1] + v[2] * lump.axis[2];
                return sum + lump.size * Math.max(0, cos) * Math.max(0, cos) * Math.max(0, cos);
            }, 1);
            var p = v.map(function (x) { return o.radius * scale * x; });
            p[1] = Math.max(p[1], -o.base * o.radius);
            return p.map(function (x, axis) { return x + o.center[axis]; });
        });
        return mesh;
    }

    function centreOf(mesh, face) {
        return [0, 1, 2].map(function (k) {
            return face.reduce(function (s, v) { return s + mesh.vertices[v][k]; }, 0) / face.length;
        });
    }

    // The quad's corners moved by `shift` and scaled by `scale` about its centre, `rows` times, joined by quads: the
    // faces of a limb drawn out of the quad, and last the ring of its end.
    function drawOut(mesh, face, shift, scale, rows) {
        var c = centreOf(mesh, face), ring = face, faces = [];
        for (var row = 1; row <= rows; ++row) {
            var next = ring.map(function (v, i) {
                var p = mesh.vertices[face[i]];
                mesh.uvs.push([0, 0]);
                return mesh.vertices.push(p.map(function (x, k) {
                    return c[k] + (x - c[k]) * Math.pow(scale, row / rows) + shift[k] * row / rows;
                })) - 1;
            });
            for (var i = 0; i < 4; ++i)
                faces.push([ring[i], ring[(i + 1) % 4], next[(i + 1) % 4], next[i]]);
            ring = next;
        }
        return {faces: faces, end: ring};
    }

    // A limb drawn out of the quad, ending in a flat cap.
    function limb(mesh, face, shift, scale, rows) {
        var drawn = drawOut(mesh, face, shift, scale, rows);
        return drawn.faces.concat([drawn.end]);
    }

    function moved(mesh, center) {
        mesh.vertices = mesh.vertices.map(function (v) {
            return v.map(function (x, k) { return x + center[k]; });
        });
        return mesh;
    }

    // A body of `size` [x, y, z] with four legs of `legLength` below its corners and a head before it along +X: a box
    // whose quads are drawn out into square limbs, each ending in a flat cap.
    function creature(given) {
        var o = withDefaults(given, {size: [30, 14, 18], legLength: 10, divisions: 5});
        var mesh = box({size: o.size, divisions: o.divisions, material: o.material});
        var half = o.size.map(function (x) { return x / 2; });
        var step = o.size.map(function (x) { return x / o.divisions; });
        var faces = [];
        mesh.faces.forEach(function (face) {
            var c = centreOf(mesh, face);
            var bottom = Math.abs(c[1] + half[1]) < 1e-6;
            var corner = Math.abs(c[0]) > half[0] - step[0] && Math.abs(c[2]) > half[2] - step[2];
            var front = Math.abs(c[0] - half[0]) < 1e-6 && c[1] > half[1] - step[1] && Math.abs(c[2]) < step[2] / 2;
            if (bottom && corner)
                faces = faces.concat(limb(mesh, face, [0, -o.legLength, 0], 0.8, 3));
            else if (front)
                faces = faces.concat(limb(mesh, face, [o.size[1] / 2, o.size[1] / 3, 0], 1.3, 2));
            else
                faces.push(face);
        });
        mesh.faces = faces;
        return moved(mesh, o.center);
    }

    // Four fingers of `length` drawn out of the end of an arm along `shift`'s direction, each out of a quarter of it.
    // The middles of the end's sides join the arm's last faces, so that the skin stays closed.
    function hand(mesh, arm, shift, length) {
        var face = arm.end, c = centreOf(mesh, face);
        var size = Math.sqrt(shift.reduce(function (s, x) { return s + x * x; }, 0));
        var middles = face.map(function (v, i) {
            mesh.uvs.push([0, 0]);
            return mesh.vertices.push(centreOf(mesh, [v, face[(i + 1) % 4]])) - 1;
        });
        mesh.uvs.push([0, 0]);
        var centre = mesh.vertices.push(c) - 1, faces = arm.faces.slice(0, arm.faces.length - 4);
        face.forEach(function (v, i) {
            var last = arm.faces[arm.faces.length - 4 + i];
            faces.push([last[0], last[1], last[2], middles[i], last[3]]);
        });
        face.forEach(function (v, i) {
            var quarter = [v, middles[i], centre, middles[(i + 3) % 4]];
            faces = faces.concat(limb(mesh, quarter, shift.map(function (x) { return x * length / size; }), 0.4, 2));
        });
        return faces;
    }

    // A standing figure of a body of `size` [x, y, z] on two legs of `legLength` below its corners along x, with a
    // head above it and two arms that reach `armReach` [out, up] from the tops of its sides along x. Each arm widens
    // by `handScale` into a hand of `palmLength`, which ends in four fingers of `fingerLength`, each a fifth as thick
    // as the hand.
    function figureWithHands(given) {
        var o = withDefaults(given, {size: [16, 20, 16], legLength: 10, armReach: [12, -6], handScale: 4, palmLength: 8,
                                     fingerLength: 5, divisions: 5});
        var mesh = box({size: o.size, divisions: o.divisions, material: o.material});
        var half = o.size.map(function (x) { return x / 2; });
        var step = o.size.map(function (x) { return x / o.divisions; });
        var faces = [];
        mesh.faces.forEach(function (face) {
            var c = centreOf(mesh, face), middle = Math.abs(c[2]) < step[2] / 2;
            var side = Math.abs(Math.abs(c[0]) - half[0]) < 1e-6 ? (c[0] > 0 ? 1 : -1) : 0;
            if (Math.abs(c[1] + half[1]) < 1e-6 && Math.abs(c[0]) > half[0] - step[0] && middle) {
                faces = faces.concat(limb(mesh, face, [0, -o.legLength, 0], 0.8, 3));
            } else if (Math.abs(c[1] - half[1]) < 1e-6 && Math.abs(c[0]) < step[0] / 2 && middle) {
                faces = faces.concat(limb(mesh, face, [0, o.size[0] / 2, 0], 1.8, 2));
            } else if (side !== 0 && c[1] > half[1] - step[1] && middle) {
                var way = [side * o.armReach[0], o.armReach[1], 0], arm = drawOut(mesh, face, way, 0.8, 3);
                var reach = Math.sqrt(way[0] * way[0] + way[1] * way[1]);
                var along = way.map(function (x) { return x * o.palmLength / reach; });
                var wrist = drawOut(mesh, arm.end, along.map(function (x) { return x / 4; }), o.handScale, 1);
                var palm = drawOut(mesh, wrist.end, along, 1, 1);
                faces = faces.concat(arm.faces, wrist.faces, hand(mesh, palm, way, o.fingerLength));
            } else {
                faces.push(face);
            }
        });
        mesh.faces = faces;
        return moved(mesh, o.center);
    }

    // A closed ball of triangles as uneven as a scan's: its rings crowd towards one pole and its meridians are spaced
    // at random, so that slivers lie beside triangles many times their size.
    function unevenBall(given) {
        var o = withDefaults(given, {radius: 15, segments: 24, seed: 11});
        var random = randomNumbers(o.seed), rows = Math.max(3, Math.round(o.segments / 2)), angles = [0];
        for (var column = 1; column < o.segments; ++column)
            angles.push(angles[column - 1] + 0.2 + random());
        var turn = angles[o.segments - 1] + 0.2 + random();
        var mesh = newMesh(o), top = addVertex(mesh, o, [0, o.radius, 0], [0.5, 1]);
        for (var row = 1; row < rows; ++row) {
            var polar = Math.PI * Math.pow(row / rows, 1.8);
            for (var column = 0; column < o.segments; ++column) {
                var a = 2 * Math.PI * angles[column] / turn;
                addVertex(mesh, o, [o.radius * Math.sin(polar) * Math.sin(a), o.radius * Math.cos(polar),
                                    o.radius * Math.sin(polar) * Math.cos(a)], [column / o.segments, 1 - row / rows]);
            }
        }
        var bottom = addVertex(mesh, o, [0, -o.radius, 0], [0.5, 0]);
        function at(row, column) { return 1 + (row - 1) * o.segments + column % o.segments; }
        for (var column = 0; column < o.segments; ++column) {
            mesh.faces.push([top, at(1, column), at(1, column + 1)]);
            mesh.faces.push([bottom, at(rows - 1, column + 1), at(rows - 1, column)]);
            for (var row = 2; row < rows; ++row) {
                var a = at(row - 1, column), b = at(row, column), c = at(row, column + 1), d = at(row - 1, column + 1);
                if (random() < 0.5)
                    mesh.faces.push([a, b, c], [a, c, d]);
                else
                    mesh.faces.push([a, b, d], [b, c, d]);
            }
        }
        return mesh;
    }

    // One mesh out of several, in their order, so that a single node or skin binding holds them all.
    function merged(meshes) {
        var all = {vertices: [], uvs: [], faces: []};
        meshes.forEach(function (mesh) {
            var first = all.vertices.length;
            all.vertices = all.vertices.concat(mesh.vertices);
            all.uvs = all.uvs.concat(mesh.uvs);
            mesh.faces.forEach(function (face) { all.faces.push(face.map(function (index) { return first + index; })); });
        });
        return all;
    }

    return {sheet: sheet, ball: ball, tube: tube, box: box, blob: blob, creature: creature,
            figureWithHands: figureWithHands, unevenBall: unevenBall, merged: merged};
})();
