// The byte record of a growth mesh. It holds nothing that `finalize` can derive.

#include "hairbuilder/HBMesh.h"
#include "hairbuilder/RecordIO.h"

#include <numeric>

using namespace HB;

namespace {

constexpr std::uint32_t currentVersion = 4;
constexpr std::uint32_t firstVersionWithCorners = 4;

/// The fields that the versioned and the older record share.
void writeSurface(const HBMeshData& mesh, RecordWriter& writer)
{
    // `readSurface` must read these five fields in the same order, since nothing in the record
    // marks where a field begins.
    writer.text(mesh.name);
    writer.text(mesh.id);
    writer.list(mesh.cornerVertices);
    writer.list(mesh.faceSizes);
    writer.list(mesh.vertices);
}

HBMeshData readSurface(RecordReader& reader)
{
    HBMeshData mesh;
    mesh.name = reader.text();
    mesh.id = reader.text();
    mesh.cornerVertices = reader.list<std::uint32_t>();
    mesh.faceSizes = reader.list<std::uint32_t>();
    mesh.vertices = reader.list<HBVertex>();
    return mesh;
}

// Sizes and bytes come from this one function: a writer without a destination only counts, so a
// measured size cannot differ from what is then written.
std::uint64_t writeRecord(const HBMeshData& mesh, RecordWriter writer)
{
    writer.word(currentVersion);
    writeSurface(mesh, writer);
    writer.list(mesh.sourceVertices);
    writer.list(mesh.vertexCorners);
    return writer.size();
}

// Changes `mesh` only once the checks have passed, so a refused record leaves it as it was.
bool adoptIfSound(const RecordReader& reader, HBMeshData read, HBMesh& mesh)
{
    if (!reader.ok() || !allBelow(read.cornerVertices, read.vertices.size()))
        return false;
    // Roots are seeded from the source vertices, so each vertex must have one.
    if (read.sourceVertices.size() != read.vertices.size()) {
        read.sourceVertices.resize(read.vertices.size());
        // Overwrites the whole list with 0, 1, 2 and so on, not just the added items. A legacy
        // record, which has no such list, gets its sources this way.
        std::iota(read.sourceVertices.begin(), read.sourceVertices.end(), 0);
    }
    static_cast<HBMeshData&>(mesh) = std::move(read);
    mesh.deleteBuffers();
    // Has to follow the assignment, because it derives the rest from the fields just adopted.
    mesh.finalize();
    return true;
}

} // namespace

void HBMesh::serializedSize(std::uint64_t& total) const
{
    total += writeRecord(*this, RecordWriter());
}

void HBMesh::shortSerializedSize(std::uint64_t& total) const
{
    // Measures the layout that `readLegacyRecord` takes: no version word and neither of the last
    // two lists.
    RecordWriter measure;
    writeSurface(*this, measure);
    total += measure.size();
}

void HBMesh::serialize(std::uint8_t*& cursor) const
{
    cursor += writeRecord(*this, RecordWriter(cursor));
}

bool HBMesh::readRecord(const std::uint8_t*& position, const std::uint8_t* end)
{
    RecordReader reader(position, end);
    const std::uint32_t version = reader.word();
    HBMeshData read = readSurface(reader);
    read.sourceVertices = reader.list<std::uint32_t>();
    read.vertexCorners = reader.list<std::uint32_t>();
    // The list is read at any version, so that the reader ends behind it, but below version 4 its
    // content is dropped.
    if (version < firstVersionWithCorners)
        read.vertexCorners.clear();
    if (!adoptIfSound(reader, std::move(read), *this))
        return false;
    // The caller's position moves only on success.
    position = reader.position();
    return true;
}

bool HBMesh::readLegacyRecord(const std::uint8_t* record, const std::uint8_t* end)
{
    RecordReader reader(record, end);
    HBMeshData read = readSurface(reader);
    return adoptIfSound(reader, std::move(read), *this);
}
