/*
 * Derives the triangles, edges, bounds, normals, tangents and areas of a growth mesh from its
 * faces and vertices, then blends corner data to answer queries at a place on the surface.
 * `finalize` fills the derived arrays that the frame and blend methods read, so it must run again
 * after faces or vertices change and before the next query. The queries check neither triangle nor
 * vertex indices.
 */
#include "hairbuilder/HBMesh.h"

#include "hairbuilder/HBMath.h"

#include <QUuid>

#include <array>

using namespace HB;

namespace {

using Corners = std::array<std::uint32_t, 3>;

Corners cornersOf(const HBMesh& mesh, std::size_t triangle)
{
    return {mesh.triangleVertex(triangle, 0), mesh.triangleVertex(triangle, 1), mesh.triangleVertex(triangle, 2)};
}

// Needs at least three corners. A quad 0, 1, 2, 3 gives the edges 01, 12, 23 and 03 and the
// triangles 012 and 023.
void addFace(HBMesh& mesh, const std::uint32_t* corners, std::uint32_t count)
{
    for (std::uint32_t k = 1; k < count; ++k)
        mesh.edges.insert(mesh.edges.end(), {corners[k - 1], corners[k]});
    mesh.edges.insert(mesh.edges.end(), {corners[0], corners[count - 1]});
    for (std::uint32_t k = 2; k < count; ++k)
        mesh.triangles.insert(mesh.triangles.end(), {corners[0], corners[k - 1], corners[k]});
}

void buildEdgesAndTriangles(HBMesh& mesh)
{
    const std::size_t cornerCount = mesh.cornerVertices.size();
    mesh.edges.clear();
    mesh.edges.reserve(2 * cornerCount);
    mesh.triangles.clear();
    mesh.triangles.reserve(cornerCount);

    const auto exists = [&](std::uint32_t vertex) { return vertex < mesh.vertices.size(); };
    std::size_t offset = 0;
    for (const std::uint32_t size : mesh.faceSizes) {
        // Once a size runs past the corner list, the faces after it have no known start, so the
        // rest is dropped.
        if (offset + size > cornerCount)
            break;
        const std::uint32_t* corners = mesh.cornerVertices.data() + offset;
        if (size >= 3 && std::all_of(corners, corners + size, exists))
            addFace(mesh, corners, size);
        // Skipped faces advance the offset too, so that the next face still starts at its own
        // corners.
        offset += size;
    }
}

/// Every triangle counts the same, whatever its size or its angle at the vertex.
void addTriangleNormal(HBMesh& mesh, const Corners& corners)
{
    std::array<V3f, 3> sides;
    for (int k = 0; k < 3; ++k)
        sides[k] = (mesh.vertices[corners[(k + 1) % 3]].position - mesh.vertices[corners[k]].position).normalized();
    // Side k leaves corner k, so (k + 2) % 3 is the side that arrives there: corner 0 uses sides 2
    // and 0. A side of zero length adds a zero vector.
    for (int k = 0; k < 3; ++k)
        mesh.vertexNormals[corners[k]] += sides[(k + 2) % 3].cross(sides[k]).normalized();
}

// Solves the two edges for the change of position per unit of u. With UVs (0, 0), (0.5, 0) and (0,
// 1) the determinant is 0.5 and the result is twice b - a. UVs on one line have no solution and
// add nothing to the vertex sums.
V3f uvTangent(const HBVertex& a, const HBVertex& b, const HBVertex& c)
{
    const V2f first = b.uv - a.uv;
    const V2f second = c.uv - a.uv;
    const float determinant = first.cross(second);
    if (determinant == 0)
        return V3f(0);
    return ((b.position - a.position) * second.y - (c.position - a.position) * first.y) / determinant;
}

template <class ValueAt>
auto blendCorners(const HBMesh& mesh, const BaryCoord& place, const ValueAt& valueAt)
{
    const Corners corners = cornersOf(mesh, place.triangle);
    return valueAt(corners[0]) * place.b0 + valueAt(corners[1]) * place.b1 + valueAt(corners[2]) * place.b2();
}

// Blends quaternions, not vectors. The result keeps the length of the reference, about 1.73 at a
// corner, so only its direction is meaningful.
V3f blendByRotation(const HBMesh& mesh, const BaryCoord& place, const std::vector<V3f>& directions)
{
    const V3f reference(1, 1, 1);
    const auto rotationOnto = [&](std::uint32_t vertex) {
        return Imath::Quatf().setRotation(reference, directions[vertex]);
    };
    return reference * blendCorners(mesh, place, rotationOnto).toMatrix33();
}

} // namespace

std::string HB::newUuidText()
{
    return QUuid::createUuid().toString().toStdString();
}

HBMesh::HBMesh()
{
    id = newUuidText();
}

HBMesh::~HBMesh()
{
    deleteBuffers();
}

void HBMesh::finalize()
{
    buildEdgesAndTriangles(*this);

    // The box starts inside out, so the first point sets both ends. Vertices outside the triangles
    // never widen it, and a mesh without triangles keeps it inverted.
    boundsMin = V3f(emptyBound);
    boundsMax = V3f(-emptyBound);
    vertexNormals.assign(vertices.size(), V3f(0));
    vertexTangents.assign(vertices.size(), V3f(0));
    triangleAreas.resize(triangleCount());
    for (std::size_t triangle = 0; triangle < triangleCount(); ++triangle) {
        const Corners corners = cornersOf(*this, triangle);
        const HBVertex& a = vertices[corners[0]];
        const HBVertex& b = vertices[corners[1]];
        const HBVertex& c = vertices[corners[2]];
        triangleAreas[triangle] = triangleArea(a.position, b.position, c.position);
        addTriangleNormal(*this, corners);
        const V3f tangent = uvTangent(a, b, c);
        for (const std::uint32_t vertex : corners) {
            vertexTangents[vertex] += tangent;
            widenBox(boundsMin, boundsMax, vertices[vertex].position);
        }
    }
    for (std::size_t vertex = 0; vertex < vertices.size(); ++vertex) {
        // A vertex in no triangle still has a zero sum here, which Imath leaves at zero.
        vertexNormals[vertex].normalize();
        vertexTangents[vertex].normalize();
    }
}

// The normal is the one stored in the vertex, not the computed one, so the tangent row need not be
// perpendicular to it.
M44f HBMesh::vertexFrame(std::size_t vertex) const
{
    const V3f& tangent = vertexTangents[vertex];
    const V3f& normal = vertices[vertex].normal;
    return makeFrame(tangent, normal, normal.cross(tangent), vertices[vertex].position);
}

V3f HBMesh::positionAt(const BaryCoord& place) const
{
    return blendCorners(*this, place, [this](std::uint32_t vertex) { return vertices[vertex].position; });
}

V2f HBMesh::uvAt(const BaryCoord& place) const
{
    return blendCorners(*this, place, [this](std::uint32_t vertex) { return vertices[vertex].uv; });
}

V3f HBMesh::normalAt(const BaryCoord& place, bool rotational) const
{
    // The two modes read different sources: the computed `vertexNormals` here, the normals stored
    // in the vertices below.
    if (rotational)
        return blendByRotation(*this, place, vertexNormals);
    return blendCorners(*this, place, [this](std::uint32_t vertex) { return vertices[vertex].normal; });
}

V3f HBMesh::tangentAt(const BaryCoord& place, bool rotational) const
{
    if (rotational)
        return blendByRotation(*this, place, vertexTangents);
    return blendCorners(*this, place, [this](std::uint32_t vertex) { return vertexTangents[vertex]; });
}
