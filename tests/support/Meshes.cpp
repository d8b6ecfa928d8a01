/*
 * Builds the meshes that tests use, from flat sheets to balls, boxes and strands. The sheets pass
 * through polygons() and the strands through polylines(), while ball() and box() index vertices
 * and UVs separately, since their vertices can carry several UVs. All start with startMesh() and
 * must end with finishEdit(). The grid helpers fix one numbering, row by row, on which the other
 * functions rely.
 */
#include "support/Meshes.h"

#include "kycore/math/KyFastMath.h"

#include <array>
#include <map>
#include <numeric>
#include <random>

namespace Meshes {
namespace {

using Faces = std::vector<std::vector<int>>;

KyFacetMeshPtr startMesh(const std::vector<KyVec3>& vertices, const QString& material)
{
    KyFacetMeshPtr mesh = new KyFacetMesh;
    mesh->activateMaterial(material);
    mesh->setUVList(new KyUVSet);
    for (const KyVec3& vertex : vertices)
        mesh->addVertex(vertex);
    return mesh;
}

// Maps X and Z to 0..1 across the bounds: x = 2.5 in a box from 0 to 10 gives 0.25. An axis
// without extent gives 0.5 instead of dividing by zero.
KyVec2 planarUV(const KyVec3& point, const KyBox3& bounds)
{
    const auto across = [&](int axis) {
        const float extent = bounds.getSize()[axis];
        return extent > 0 ? (point[axis] - bounds.getMin()[axis]) / extent : 0.5f;
    };
    return {across(0), across(2)};
}

std::vector<KyVec3> gridVertices(int columns, int rows, float width, float depth, const KyVec3& centre)
{
    std::vector<KyVec3> vertices;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const KyVec3 fromCorner(width * float(column) / float(columns), 0, depth * float(row) / float(rows));
            vertices.emplace_back(centre - KyVec3(width / 2, 0, depth / 2) + fromCorner);
        }
    }
    return vertices;
}

// The corner order makes a level quad face +Y. With two columns a row has three vertices, so the
// first quad is {0, 3, 4, 1}.
Faces gridQuads(int columns, int rows)
{
    Faces quads;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int corner = row * (columns + 1) + column;
            quads.push_back({corner, corner + columns + 1, corner + columns + 2, corner + 1});
        }
    }
    return quads;
}

} // namespace

KyFacetMeshPtr polygons(const std::vector<KyVec3>& vertices, const Faces& faces, const QString& material)
{
    KyFacetMeshPtr mesh = startMesh(vertices, material);
    const KyBox3 bounds = mesh->getBoundingBox();
    for (const KyVec3& vertex : vertices)
        mesh->getUVs()->appendPnt2Value(planarUV(vertex, bounds));
    // There is one UV for each vertex, in the same order, so the same indices serve for both.
    for (const std::vector<int>& face : faces)
        mesh->addPolygon(int(face.size()), face.data(), face.data());
    mesh->finishEdit();
    return mesh;
}

KyFacetMeshPtr gridSheet(int columns, int rows, float width, float depth, const KyVec3& centre, const QString& material)
{
    return polygons(gridVertices(columns, rows, width, depth, centre), gridQuads(columns, rows), material);
}

KyFacetMeshPtr irregularSheet(int columns, int rows, float width, float depth, const KyVec3& centre, unsigned seed,
                              const QString& material)
{
    // Below a quarter of a cell, every cell stays convex and no triangle flips.
    constexpr float scatter = 0.24f;
    std::mt19937 random(seed);
    // The remainder runs from 0 to 2000, which maps to -1..1, so a cell of 10 moves a vertex by at
    // most 2.4. The standard fixes the raw output of mt19937, but not that of its distributions.
    const auto jitter = [&](float cell) { return (float(random() % 2001) / 1000 - 1) * scatter * cell; };

    std::vector<KyVec3> vertices = gridVertices(columns, rows, width, depth, centre);
    // The loops skip the first and last row and column, which keeps the outline straight.
    for (int row = 1; row < rows; ++row) {
        for (int column = 1; column < columns; ++column) {
            KyVec3& vertex = vertices[row * (columns + 1) + column];
            vertex.x += jitter(width / float(columns));
            vertex.z += jitter(depth / float(rows));
        }
    }
    Faces triangles;
    for (std::vector<int>& quad : gridQuads(columns, rows)) {
        // Turning the quad by one corner switches the cut from one diagonal to the other and keeps
        // the winding.
        std::rotate(quad.begin(), quad.begin() + int(random() % 2), quad.end());
        triangles.push_back({quad[0], quad[1], quad[2]});
        triangles.push_back({quad[0], quad[2], quad[3]});
    }
    return polygons(vertices, triangles, material);
}

KyFacetMeshPtr ball(float radius, const KyVec3& centre, int segments, const QString& material)
{
    const int rings = segments / 2;
    KyFacetMeshPtr mesh = startMesh({}, material);
    std::vector<int> vertexOfUV;
    for (int ring = 0; ring <= rings; ++ring) {
        const int ringStart = mesh->getNumVertices();
        // A pole is a single vertex, so 24 segments give 12 rings and 2 + 11 * 24 = 266 vertices.
        const int ringSize = ring == 0 || ring == rings ? 1 : segments;
        const double polar = KY_PI * ring / rings;
        for (int step = 0; step < ringSize; ++step) {
            const double around = 2 * KY_PI * step / segments;
            // The sine of pi is not exactly zero in floating point; the explicit 0 keeps the pole
            // on the axis.
            const double spread = ringSize == 1 ? 0 : std::sin(polar);
            const Imath::V3d direction(spread * std::sin(around), std::cos(polar), spread * std::cos(around));
            mesh->addVertex(centre + Imath::V3f(direction) * radius);
        }
        // Each ring has one UV more than it has segments. The last one, at U = 1, maps back to the
        // ring's first vertex, so the texture does not run backwards across the seam.
        for (int step = 0; step <= segments; ++step) {
            mesh->getUVs()->appendPnt2Value({float(step) / float(segments), 1 - float(ring) / float(rings)});
            vertexOfUV.push_back(ringStart + step % ringSize);
        }
    }
    // The quads index UVs here. At a pole two corners share a vertex and one is dropped to leave a
    // triangle. In the last ring they are neighbours, which std::unique finds; in the first ring
    // they are the first and last corner, which needs the check after it.
    for (std::vector<int>& uvs : gridQuads(segments, rings)) {
        const auto sameVertex = [&](int a, int b) { return vertexOfUV[a] == vertexOfUV[b]; };
        uvs.erase(std::unique(uvs.begin(), uvs.end(), sameVertex), uvs.end());
        if (sameVertex(uvs.front(), uvs.back()))
            uvs.pop_back();
        std::vector<int> vertices(uvs.size());
        std::transform(uvs.begin(), uvs.end(), vertices.begin(), [&](int uv) { return vertexOfUV[uv]; });
        mesh->addPolygon(int(uvs.size()), vertices.data(), uvs.data());
    }
    mesh->finishEdit();
    return mesh;
}

KyFacetMeshPtr box(const KyVec3& size, const KyVec3& centre, int divisions, const QString& material)
{
    KyFacetMeshPtr mesh = startMesh({}, material);
    const int stride = divisions + 1;
    // All six sides share this one grid of UVs.
    for (int uv = 0; uv < stride * stride; ++uv)
        mesh->getUVs()->appendPnt2Value(KyVec2(float(uv % stride), float(uv / stride)) / float(divisions));

    // Keyed by lattice position, so sides that meet at an edge share its vertices and the box is
    // closed: one division gives 8 vertices, not 24.
    std::map<std::array<int, 3>, int> vertexAt;
    const auto vertexOf = [&](int axis, bool upper, int uv) {
        std::array<int, 3> lattice;
        lattice[axis] = upper ? divisions : 0;
        // Upper and lower sides swap the roles of column and row. That reverses the winding on one
        // of them, so both face outwards.
        lattice[(axis + 1) % 3] = upper ? uv / stride : uv % stride;
        lattice[(axis + 2) % 3] = upper ? uv % stride : uv / stride;
        // The vertex count is the index that the new vertex will get, so the vertex must be added
        // before the next lookup.
        const auto [entry, isNew] = vertexAt.try_emplace(lattice, mesh->getNumVertices());
        if (isNew) {
            const KyVec3 steps{float(lattice[0]), float(lattice[1]), float(lattice[2])};
            mesh->addVertex(centre - size / 2.0f + size * steps / float(divisions));
        }
        return entry->second;
    };
    for (int side = 0; side < 6; ++side) {
        for (const std::vector<int>& uvs : gridQuads(divisions, divisions)) {
            int vertices[4];
            for (int corner = 0; corner < 4; ++corner)
                vertices[corner] = vertexOf(side / 2, side % 2 == 1, uvs[corner]);
            mesh->addFacet(vertices, uvs.data());
        }
    }
    mesh->finishEdit();
    return mesh;
}

KyFacetMeshPtr polylines(const std::vector<std::vector<KyVec3>>& lines, const QString& material)
{
    std::vector<KyVec3> points;
    for (const std::vector<KyVec3>& line : lines)
        points.insert(points.end(), line.begin(), line.end());
    KyFacetMeshPtr mesh = startMesh(points, material);
    const KyBox3 bounds = mesh->getBoundingBox();
    for (const std::vector<KyVec3>& line : lines) {
        std::vector<int> indices(line.size());
        // The points of the lines added so far give this line's first index, for vertices and UVs
        // alike. After a line of 3 points, the next starts at 3.
        std::iota(indices.begin(), indices.end(), mesh->getNumPolylinePoints());
        for (std::size_t point = 0; point < line.size(); ++point)
            mesh->getUVs()->appendPnt2Value(planarUV(line.front(), bounds));
        mesh->addPolyline(int(line.size()), indices.data(), indices.data());
    }
    mesh->finishEdit();
    return mesh;
}

KyFacetMeshPtr strands(const std::vector<KyVec3>& roots, const KyVec3& reach, int pointCount, const QString& material)
{
    std::vector<std::vector<KyVec3>> lines;
    for (const KyVec3& root : roots) {
        std::vector<KyVec3>& line = lines.emplace_back();
        // Three points lie at 0, half and all of `reach`. The lower limit of 1 avoids a division
        // by zero for a single point, which stays at the root.
        for (int point = 0; point < pointCount; ++point)
            line.emplace_back(root + reach * float(point) / float(std::max(pointCount - 1, 1)));
    }
    return polylines(lines, material);
}

} // namespace Meshes
