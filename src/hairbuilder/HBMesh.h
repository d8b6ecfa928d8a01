#pragma once

#include "hairbuilder/HBTypes.h"

#include <memory>
#include <string>

class KyFacetMesh;

/// Also the layout of the OpenGL vertex buffer and of the mesh record.
struct HBVertex {
    V3f position{0};
    V3f normal{0};
    V2f uv{0};
};
static_assert(sizeof(HBVertex) == 32);

/// A place on a growth mesh: (1, 0) is the triangle's first corner, (0, 1) the second and (0, 0) the third.
struct BaryCoord {
    float b0 = 0;
    float b1 = 0;
    std::uint32_t triangle = 0;

    float b2() const { return 1 - (b0 + b1); }
};

/// Everything of a growth mesh that a copy shares.
struct HBMeshData {
    std::string name = "Untitled Mesh"; ///< Map files are matched against it.
    std::string id;                     ///< Map images and texel maps refer to the mesh by it.

    std::vector<std::uint32_t> cornerVertices; ///< The vertex of each face corner, face after face.
    std::vector<std::uint32_t> faceSizes;
    std::vector<HBVertex> vertices;
    std::vector<std::uint32_t> sourceVertices; ///< For each vertex, the host vertex it came from.
    std::vector<std::uint32_t> vertexCorners;  ///< For each vertex, the host corner it came from: `packFaceCorner`.

    // Derived by `finalize`.
    std::vector<std::uint32_t> triangles; ///< Three vertices each; faces are fans about their first corner.
    std::vector<std::uint32_t> edges;     ///< Two vertices each; a shared edge is listed once for each face.
    std::vector<V3f> vertexNormals;
    std::vector<V3f> vertexTangents; ///< Where u grows; not made perpendicular to the normal.
    std::vector<float> triangleAreas;
    V3f boundsMin{HB::emptyBound};
    V3f boundsMax{-HB::emptyBound};
};

/// The surface that hair grows on. Maps live in UV space, so there is one vertex for each UV index in use: a host
/// vertex on a seam becomes several, and host vertices that share a UV index become one.
class HBMesh : public HBMeshData
{
public:
    /// An empty mesh with a fresh id.
    HBMesh();
    /// The copy has no OpenGL buffers.
    HBMesh(const HBMesh& other) : HBMeshData(other) {}
    HBMesh& operator=(const HBMesh&) = delete;
    ~HBMesh();

    /// Derives triangles, edges, bounds, normals, tangents and areas. Malformed faces are left out.
    void finalize();

    std::size_t triangleCount() const { return triangles.size() / 3; }
    std::uint32_t triangleVertex(std::size_t triangle, int corner) const { return triangles[3 * triangle + corner]; }
    /// Rows: tangent, normal, normal x tangent, position.
    M44f vertexFrame(std::size_t vertex) const;

    // Blends of a triangle's corners, not normalised. The triangle must exist.
    V3f positionAt(const BaryCoord& place) const;
    V2f uvAt(const BaryCoord& place) const;
    /// `rotational` blends the rotations onto the corners' computed directions in place of the vectors themselves.
    V3f normalAt(const BaryCoord& place, bool rotational = false) const;
    V3f tangentAt(const BaryCoord& place, bool rotational = false) const;

    // Drawing, in the current OpenGL context.

    void createBuffers();
    /// Makes no OpenGL call unless the buffers exist.
    void deleteBuffers();
    void drawTriangles();
    void drawEdges();

    // Records. A reader finalizes the mesh, or returns false for a cut-off or corrupt record and changes nothing.

    /// Adds the size of the record to `total`.
    void serializedSize(std::uint64_t& total) const;
    /// The same for the older record, which has no version and no source indices.
    void shortSerializedSize(std::uint64_t& total) const;
    /// Advances the cursor.
    void serialize(std::uint8_t*& cursor) const;
    /// Advances the position.
    bool readRecord(const std::uint8_t*& position, const std::uint8_t* end);
    bool readLegacyRecord(const std::uint8_t* record, const std::uint8_t* end);

    /// Reads a Wavefront OBJ file, one vertex for each `vt` line, with v flipped. Faces without valid positions and
    /// UVs are left out. The caller finalizes. Returns false, changing nothing, when the file cannot be read.
    bool readObj(const std::string& path);

    bool buffersCreated = false;
    std::uint32_t triangleBuffer = 0;
    std::uint32_t edgeBuffer = 0;
    std::uint32_t vertexBuffer = 0;
};

/// Entries may be null.
using HBMeshList = std::vector<std::shared_ptr<HBMesh>>;

/// Fills and finalizes the target, keeping its name and id. Vertices are numbered by first use, and the first corner
/// with a UV index supplies the vertex. A source without facets or UVs, or with a bad vertex or UV index, changes
/// nothing.
void convertFacetMesh(const KyFacetMesh* source, HBMesh* target);

namespace HB {

constexpr std::uint32_t packFaceCorner(std::uint32_t face, std::uint32_t corner)
{
    return face * 4 + (corner & 3);
}

/// A new UUID as text, with its braces.
std::string newUuidText();

} // namespace HB
