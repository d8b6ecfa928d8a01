/*
 * Checks that a growth mesh comes out right from each of its sources: a host facet mesh, a binary
 * record in the current or the older layout, and OBJ text. The sources supply faces as corner
 * lists, and finalize() derives triangles, edges and areas from them. Refusal matters as much as
 * success: several tests hand damaged input to a filled mesh and compare it with an earlier copy,
 * because a failed load must not leave a half-written surface behind.
 */
#include "BuilderFixture.h"

#include "support/Meshes.h"

#include <QTemporaryDir>

#include <fstream>

namespace {

// Areas, vertex normals, tangents and vertexCorners are not compared, so a test that cares about
// them must check them itself.
bool sameSurface(const HBMeshData& a, const HBMeshData& b)
{
    // Vertices are compared bit for bit, without a tolerance, so 0 and -0 count as different. The
    // size test comes first and keeps memcmp within both arrays.
    const auto sameVertices = [](const std::vector<HBVertex>& x, const std::vector<HBVertex>& y) {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(HBVertex)) == 0;
    };
    return a.name == b.name && a.id == b.id && a.cornerVertices == b.cornerVertices && a.faceSizes == b.faceSizes &&
           sameVertices(a.vertices, b.vertices) && a.sourceVertices == b.sourceVertices && a.triangles == b.triangles &&
           a.edges == b.edges;
}

std::vector<std::uint8_t> meshRecord(const HBMesh& mesh)
{
    std::uint64_t size = 0;
    mesh.serializedSize(size);
    std::vector<std::uint8_t> record(size);
    std::uint8_t* cursor = record.data();
    mesh.serialize(cursor);
    // serialize() moves the cursor along, so ending exactly at the end proves that
    // serializedSize() counted what was written.
    EXPECT_EQ(cursor, record.data() + record.size());
    return record;
}

std::string writeFile(const QTemporaryDir& folder, const char* name, const std::string& text)
{
    const std::string path = folder.filePath(name).toStdString();
    // Binary mode keeps the line ends as the test wrote them. The temporary stream closes at the
    // end of this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

TEST(GrowthMesh, HostMeshBecomesOneVertexAUvIndex)
{
    const KyFacetMeshPtr grid = Meshes::gridSheet(3, 2, 30, 20);
    HBMesh mesh;
    mesh.name = "kept";
    convertFacetMesh(grid.get(), &mesh);
    EXPECT_EQ(mesh.name, "kept");
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.triangleCount(), 12u);
    // Six cells with four sides of two indices each give 48 entries. A side shared by two cells is
    // listed for both, and the diagonals that split the cells are left out.
    EXPECT_EQ(mesh.edges.size(), 2u * 4 * 6);
    float area = 0;
    for (std::size_t vertex = 0; vertex < mesh.vertices.size(); ++vertex) {
        EXPECT_EQ(mesh.vertices[vertex].position, V3f(grid->getVertices()[mesh.sourceVertices[vertex]]));
        EXPECT_NEAR(mesh.vertices[vertex].normal.y, 1, 1e-5f);
        EXPECT_NEAR(mesh.vertexNormals[vertex].normalized().y, 1, 1e-5f);
        EXPECT_GT(mesh.vertexTangents[vertex].normalized().x, 0.99f);
    }
    for (const float a : mesh.triangleAreas)
        area += a;
    // The sheet measures 30 by 20, so its triangles must add up to 600.
    EXPECT_NEAR(area, 600, 1e-3f);
    EXPECT_NEAR(mesh.boundsMax.x - mesh.boundsMin.x, 30, 1e-5f);

    // Two weights and the triangle index; the third weight is what remains to 1. With all three
    // equal, the expected point is the plain average of the corners, whatever their order.
    const BaryCoord middle{1 / 3.0f, 1 / 3.0f, 0};
    const V3f centroid =
        (mesh.vertices[mesh.triangleVertex(0, 0)].position + mesh.vertices[mesh.triangleVertex(0, 1)].position +
         mesh.vertices[mesh.triangleVertex(0, 2)].position) /
        3;
    EXPECT_NEAR((mesh.positionAt(middle) - centroid).length(), 0, 1e-4f);
    EXPECT_NEAR(mesh.normalAt(middle, true).normalized().y, 1, 1e-5f);
}

TEST(GrowthMesh, BadHostIndicesLeaveTheTargetUnchanged)
{
    const HBMesh before(*makeSquareMesh());
    for (const char* badIndex : {"uv", "vertex"}) {
        SCOPED_TRACE(badIndex);
        KyFacetMeshPtr grid = Meshes::gridSheet(2, 2, 10, 10);
        // The damage sits in the second facet, after a good one, so a conversion that wrote into
        // its target as it went would be caught.
        KyFacet& facet = grid->editFacets()[1];
        (std::string(badIndex) == "uv" ? facet.m_uvwIdx : facet.m_vertIdx)[2] = 1000;
        HBMesh target(before);
        convertFacetMesh(grid.get(), &target);
        EXPECT_TRUE(sameSurface(target, before));
    }
}

TEST(GrowthMesh, FinalizeSkipsMalformedFaces)
{
    HBMesh mesh(*makeSquareMesh());
    // A face of two corners, one naming a missing vertex, a good triangle, and one that runs past the corners.
    mesh.faceSizes = {2, 3, 3, 4};
    // Skipped faces still use up their corners: {0, 1}, {0, 1, 9}, then the good {0, 1, 2}. The
    // last face asks for four corners and finds two.
    mesh.cornerVertices = {0, 1, 0, 1, 9, 0, 1, 2, 3, 0};
    mesh.finalize();
    EXPECT_EQ(mesh.triangles, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.edges, (std::vector<std::uint32_t>{0, 1, 1, 2, 0, 2}));
    // Areas are indexed by kept triangle, not by face: the third face supplies entry 0.
    EXPECT_NEAR(mesh.triangleAreas[0], 50, 1e-4f);
}

TEST(GrowthMeshRecord, RoundTripsAndRefusesEveryCutOrCorruptRecord)
{
    const KyFacetMeshPtr grid = Meshes::irregularSheet(4, 3, 40, 30);
    HBMesh mesh;
    mesh.name = "Left Brow";
    convertFacetMesh(grid.get(), &mesh);
    const std::vector<std::uint8_t> record = meshRecord(mesh);

    HBMesh read;
    const std::uint8_t* position = record.data();
    ASSERT_TRUE(read.readRecord(position, record.data() + record.size()));
    EXPECT_EQ(position, record.data() + record.size());
    EXPECT_TRUE(sameSurface(read, mesh));
    EXPECT_EQ(read.vertexCorners, mesh.vertexCorners);

    const HBMesh untouched(*makeSquareMesh());
    // Each shorter length is tried, from the empty record to one byte less than the whole. A
    // refusal must also leave the read position where it was.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        HBMesh target(untouched);
        const std::uint8_t* start = record.data();
        ASSERT_FALSE(target.readRecord(start, record.data() + cut)) << cut;
        ASSERT_EQ(start, record.data());
        ASSERT_TRUE(sameSurface(target, untouched));
    }
    // The first corner index, which follows the version and the two texts, names a vertex that does not exist.
    std::vector<std::uint8_t> corrupt = record;
    // Version, then length, characters and closing zero for each text, then the count ahead of the
    // corner list.
    const std::size_t corner = 4 + 4 + mesh.name.size() + 1 + 4 + mesh.id.size() + 1 + 4;
    const std::uint32_t missing = 5000;
    std::memcpy(&corrupt[corner], &missing, 4);
    HBMesh target(untouched);
    const std::uint8_t* start = corrupt.data();
    EXPECT_FALSE(target.readRecord(start, corrupt.data() + corrupt.size()));
    EXPECT_TRUE(sameSurface(target, untouched));
    // A text without its zero.
    corrupt = record;
    // With the nine characters of "Left Brow" this is byte 17, just after the name.
    corrupt[4 + 4 + mesh.name.size()] = 'x';
    start = corrupt.data();
    EXPECT_FALSE(target.readRecord(start, corrupt.data() + corrupt.size()));
    EXPECT_TRUE(sameSurface(target, untouched));
}

TEST(GrowthMeshRecord, OlderRecordGivesEachVertexItsOwnIndex)
{
    const HBMesh mesh(*makeSquareMesh());
    std::uint64_t size = 0;
    mesh.shortSerializedSize(size);
    std::vector<std::uint8_t> full = meshRecord(mesh);
    // The older record is the newer one without its version word and its last two lists.
    std::vector<std::uint8_t> legacy(full.begin() + 4, full.begin() + 4 + std::ptrdiff_t(size));
    HBMesh read;
    ASSERT_TRUE(read.readLegacyRecord(legacy.data(), legacy.data() + legacy.size()));
    EXPECT_EQ(read.sourceVertices, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(read.triangleCount(), 2u);
    EXPECT_FALSE(read.readLegacyRecord(legacy.data(), legacy.data() + legacy.size() - 1));
}

TEST(GrowthMeshObj, ReadsFacesWithUvsAndSkipsBadOnes)
{
    // The folder is deleted with this object, so it must outlive the reads below.
    const QTemporaryDir folder;
    const std::string path = writeFile(folder, "scalp.obj",
                                       "# a scalp\r\n"
                                       "v 0 0 0\r\nv 0 0 10\r\nv 10 0 10\r\nv 10 0 0\r\n"
                                       "   \r\n"
                                       "\t\r\n"
                                       "vt 0.1 0.2\r\nvt 0.1 0.9\r\nvt 0.8 0.9\r\nvt 0.8 0.2\r\nvt 0.5 0.5\r\n"
                                       "vn 0 1 0\r\n"
                                       "f 1/1/1 2/2/1 3/3/1 4/4\r\n"
                                       "f 1/1 2 3/3\r\n"
                                       "f 1/1 9/2 3/3\r\n"
                                       "f -1/1 2/2 3/3\r\n"
                                       "f 1/1 2/2\r\n");
    HBMesh mesh;
    ASSERT_TRUE(mesh.readObj(path));
    mesh.finalize();
    EXPECT_EQ(mesh.faceSizes, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(mesh.cornerVertices, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    // One vertex for each of the five vt lines, although the accepted face uses four.
    ASSERT_EQ(mesh.vertices.size(), 5u);
    EXPECT_EQ(mesh.sourceVertices, (std::vector<std::uint32_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(mesh.vertices[2].position, V3f(10, 0, 10));
    EXPECT_EQ(mesh.vertices[2].normal, V3f(0, 1, 0));
    // The fourth corner, 4/4, names no normal, so its vertex keeps zero.
    EXPECT_EQ(mesh.vertices[3].normal, V3f(0));
    // V is flipped on reading: 0.9 in the file becomes 1 - 0.9 = 0.1.
    EXPECT_NEAR(mesh.vertices[1].uv.y, 0.1f, 1e-6f);
    EXPECT_EQ(mesh.vertices[4].position, V3f(0));
    // No accepted face refers to the fifth UV, so its vertex stays at zero instead of taking 0.5
    // 0.5.
    EXPECT_EQ(mesh.vertices[4].uv, V2f(0));
    EXPECT_EQ(mesh.triangleCount(), 2u);

    const HBMesh before(mesh);
    EXPECT_FALSE(mesh.readObj(folder.filePath("missing.obj").toStdString()));
    // A folder's path is no readable file either. On some platforms a stream opens it and fails
    // only at the first read.
    EXPECT_FALSE(mesh.readObj(folder.path().toStdString()));
    EXPECT_TRUE(sameSurface(mesh, before));
}
