/*
 * Converts a mesh to JSON and back, with its faces and its lines each laid out as parallel columns
 * of integers. The list `columns` drives the writing, the reading and the length checks alike, so
 * the three agree. Writing gathers the mesh into an ElementTable; reading checks a table whole,
 * then replays its rows through KyMeshBuilder. Rows refer to points and groups by index, so
 * kyReadMesh makes those first.
 */
#include "kycore/io/KyMeshIO.h"

#include "kycore/io/KyJsonRecord.h"
#include "kycore/io/KyMeshBuilder.h"

namespace {

/// The faces or the lines of a mesh, as the file holds them.
struct ElementTable {
    // One entry an element.
    std::vector<int> sizes, materials, faceGroups, flags, cages;
    // One entry a corner.
    std::vector<int> vertices, uvs;

    void addCorners(const KyFacetMesh& mesh, int count, const int* cornerVertices, const int* cornerUVs)
    {
        sizes.push_back(count);
        vertices.insert(vertices.end(), cornerVertices, cornerVertices + count);
        // An index without a UV point is written as -1, which the builder takes as no UV when the
        // file is read again.
        for (int corner = 0; corner < count; ++corner)
            uvs.push_back(kyValidUVIndex(mesh, cornerUVs[corner]));
    }

    void addAttributes(int material, int faceGroup, int flagBits, int cage)
    {
        materials.push_back(material);
        faceGroups.push_back(faceGroup);
        flags.push_back(flagBits);
        cages.push_back(cage);
    }
};

struct Column {
    const char* name;
    std::vector<int> ElementTable::*entries;
    bool perCorner;
};

// A column added here must also be named in the table kind of KyJsonRecord's schema. Otherwise the
// reader skips it, it arrives empty, and readTable refuses any table that has rows.
constexpr Column columns[] = {
    {"sizes", &ElementTable::sizes, false},
    {"vertices", &ElementTable::vertices, true},
    {"uvs", &ElementTable::uvs, true},
    {"materials", &ElementTable::materials, false},
    {"face_groups", &ElementTable::faceGroups, false},
    {"flags", &ElementTable::flags, false},
    {"cages", &ElementTable::cages, false},
};

ElementTable tabulateFaces(const KyFacetMesh& mesh)
{
    ElementTable table;
    std::vector<int> vertices;
    std::vector<int> uvs;
    // There is no step in the loop header, because a polygon may take several facets and
    // getPolygon returns how many. If a quad lies in facets 0 and 1, it becomes one row of size 4
    // and the loop goes on at 2. The attributes are those of its first facet, so they are read
    // before the index moves.
    for (int index = 0; index < mesh.getNumFacets();) {
        const KyFacet& facet = mesh.getFacetsPtr()[index];
        table.addAttributes(facet.m_materialIdx, facet.m_faceGroupIdx, mesh.getFacetFlagsPtr()[index], facet.m_cageIdx);
        index += mesh.getPolygon(index, vertices, uvs);
        table.addCorners(mesh, int(vertices.size()), vertices.data(), uvs.data());
    }
    return table;
}

ElementTable tabulateLines(const KyFacetMesh& mesh)
{
    ElementTable table;
    // A line's corners run from its own offset up to the next one, so there is one offset more
    // than lines. Offsets 0, 3, 5 mean two lines, the second with 5 - 3 = 2 points from entry 3
    // on.
    const int* offsets = mesh.getConstPolylineIndexOffsets();
    for (int line = 0; line < mesh.getNumPolylines(); ++line) {
        table.addAttributes(mesh.getConstPolylineMaterialIndices()[line], mesh.getConstPolylineGroupIndices()[line],
                            mesh.getConstPolylineFlags()[line], mesh.getConstPolylineCageIndices()[line]);
        table.addCorners(mesh, offsets[line + 1] - offsets[line], mesh.getConstPolylineVertexIndices() + offsets[line],
                         mesh.getConstPolylineUVIndices() + offsets[line]);
    }
    return table;
}

void writeTable(IKyJsonIO& json, const QString& name, const ElementTable& table)
{
    // A mesh without such elements gets no member at all, which readTable turns back into an empty
    // table.
    if (table.sizes.empty())
        return;
    json.startMemberObject(name);
    for (const Column& column : columns)
        kyWriteArray(json, column.name, table.*column.entries);
    json.finishObject();
}

void writeFloats(IKyJsonIO& json, const QString& name, const float* values, std::size_t count)
{
    json.startMemberArray(name);
    for (std::size_t i = 0; i < count; ++i)
        json.addItem(values[i]);
    json.finishArray();
}

QStringList faceGroupNames(const KyFacetMesh& mesh)
{
    QStringList names;
    for (int group = 0; group < mesh.getNumFaceGroups(); ++group)
        names += mesh.getFaceGroup(group)->getName();
    return names;
}

ElementTable readTable(const KyJsonRecord* record)
{
    ElementTable table;
    if (!record)
        return table;
    for (const Column& column : columns)
        table.*column.entries = record->integers(column.name);

    std::size_t cornerCount = 0;
    for (const int size : table.sizes) {
        // Refused before the sum, where the conversion to an unsigned type would make a huge
        // number of it.
        if (size < 0)
            record->refuse("sizes", "an array with a negative size, but should hold sizes of 0 or more");
        cornerCount += std::size_t(size);
    }
    // forEachElement indexes the columns without further checks and relies on these lengths. Sizes
    // 3 and 4 call for 7 entries in "vertices" and "uvs" and 2 in each other column. A missing
    // column counts as one of length 0.
    for (const Column& column : columns)
        if (const std::size_t expected = column.perCorner ? cornerCount : table.sizes.size();
            (table.*column.entries).size() != expected)
            record->refuse(column.name, QString("an array of %1 numbers, but should have %2, one %3")
                                            .arg(QString::number((table.*column.entries).size()),
                                                 QString::number(expected), column.perCorner ? "a corner" : "a row"));
    return table;
}

/// Calls `add(element, cage)` for each row, with the row's groups active.
template <class Add>
void forEachElement(const KyJsonRecord* record, KyFacetMesh& mesh, const Add& add)
{
    // A null record gives no rows, so the loop below, which uses the pointer, is not entered.
    const ElementTable table = readTable(record);
    KyMeshBuilder::Element element;
    std::ptrdiff_t first = 0;
    for (std::size_t row = 0; row < table.sizes.size(); ++row) {
        // New elements join the groups that are active, so both are set before `add` runs.
        if (mesh.activateMaterial(table.materials[row]) < 0)
            record->refuse("materials", QString("an array with %1, but should name one of the mesh's %2 materials")
                                            .arg(QString::number(table.materials[row]),
                                                 QString::number(mesh.getNumMaterialGroups())));
        if (mesh.activateFaceGroup(table.faceGroups[row]) < 0)
            record->refuse("face_groups",
                           QString("an array with %1, but should name one of the mesh's %2 face groups")
                               .arg(QString::number(table.faceGroups[row]), QString::number(mesh.getNumFaceGroups())));
        // Each row takes the next stretch of corners: sizes 3 and 4 give the entries 0 to 2, then
        // 3 to 6.
        const std::ptrdiff_t end = first + table.sizes[row];
        element.vertices.assign(table.vertices.begin() + first, table.vertices.begin() + end);
        element.uvs.assign(table.uvs.begin() + first, table.uvs.begin() + end);
        element.flags = quint8(table.flags[row]);
        add(element, table.cages[row]);
        first = end;
    }
}

void readPoints(const KyJsonRecord& record, KyMeshBuilder& builder)
{
    // The stride makes sure that whole triples arrive, so i + 2 stays within the array; the same
    // holds for the pairs below.
    const std::vector<double>& vertices = record.numbers("vertices", 3);
    for (std::size_t i = 0; i < vertices.size(); i += 3)
        builder.addVertex(vertices[i], vertices[i + 1], vertices[i + 2]);
    const std::vector<double>& uvs = record.numbers("uvs", 2);
    for (std::size_t i = 0; i < uvs.size(); i += 2)
        builder.addUV(uvs[i], uvs[i + 1]);
}

} // namespace

void kyWriteMesh(IKyJsonIO& json, const KyFacetMesh& mesh)
{
    json.addMember("name", mesh.getName());
    kyWriteArray(json, "materials", mesh.getMaterialGroupNames());
    kyWriteArray(json, "face_groups", faceGroupNames(mesh));
    writeFloats(json, "vertices", reinterpret_cast<const float*>(mesh.getConstVerticesPtr()),
                3 * std::size_t(mesh.getNumVertices()));
    if (const KyMap* uvs = mesh.getUVs(); uvs && uvs->getConstPnt2ArrayPtr())
        writeFloats(json, "uvs", reinterpret_cast<const float*>(uvs->getConstPnt2ArrayPtr()),
                    2 * std::size_t(uvs->getNumValues()));
    writeTable(json, "faces", tabulateFaces(mesh));
    writeTable(json, "lines", tabulateLines(mesh));
}

KyFacetMeshPtr kyReadMesh(const KyJsonRecord& record)
{
    KyMeshBuilder builder;
    // The builder's own mesh, so groups activated through it apply to what the builder adds.
    KyFacetMesh& mesh = builder.mesh();
    mesh.setName(record.get<QString>("name"));

    readPoints(record, builder);
    // Made in the order of the file's lists, because the rows name their groups by index.
    for (const QString& name : record.texts("materials"))
        builder.useMaterial(name);
    for (const QString& name : record.texts("face_groups"))
        builder.useFaceGroup(name);

    forEachElement(record.record("faces"), mesh, [&](const KyMeshBuilder::Element& face, int cage) {
        // One face can add several facets, and each needs the cage. If the mesh had 10 facets and
        // now has 12, those at 10 and 11 get it.
        const int first = mesh.getNumFacets();
        builder.addFace(face);
        for (int facet = first; facet < mesh.getNumFacets(); ++facet)
            mesh.editFacets()[facet].m_cageIdx = cage;
    });
    forEachElement(record.record("lines"), mesh, [&](const KyMeshBuilder::Element& line, int cage) {
        builder.addLine(line);
        // The line just added is the last one.
        mesh.editPolylines().cageIndices[mesh.getNumPolylines() - 1] = cage;
    });
    return builder.finish();
}
