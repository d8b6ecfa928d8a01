/*
 * Writes a mesh as OBJ text: all points first, then faces, then polylines, because `kyReadObj`
 * refuses an index to a point it has not met yet. One `ObjWriter` serves the whole file and
 * remembers the groups entered last, so faces and lines share that state and a group statement
 * appears only on a change. Each statement is built in a reused string and sent to the device by
 * `finishLine`, which throws when the write fails.
 */
#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyMeshBuilder.h"
#include "kycore/io/KyObjFile.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

class ObjWriter
{
public:
    ObjWriter(QIODevice& target, const KyFacetMesh& mesh) : m_target(target), m_mesh(mesh) {}

    void writePoints()
    {
        for (const KyVec3& vertex : m_mesh.getVertices())
            writePoint("v", {vertex.x, vertex.y, vertex.z});
        // The UVs go out in the order of the map's values, which is what lets `writeElement` use a
        // stored index plus one.
        const KyMap* uvs = m_mesh.getUVs();
        for (int i = 0; uvs && i < uvs->getNumValues(); ++i)
            writePoint("vt", {uvs->getPnt2Value(i).x, uvs->getPnt2Value(i).y});
    }

    void writeFaces()
    {
        std::vector<int> vertices;
        std::vector<int> uvs;
        for (int index = 0; index < m_mesh.getNumFacets();) {
            const KyFacet& facet = m_mesh.getFacetsPtr()[index];
            enterGroups(facet.m_materialIdx, facet.m_faceGroupIdx);
            // A polygon may span several facets, so the step comes from `getPolygon` and the loop
            // has no increment of its own. Groups are taken from the polygon's first facet.
            index += m_mesh.getPolygon(index, vertices, uvs);
            writeElement("f", int(vertices.size()), vertices.data(), uvs.data());
        }
    }

    void writeLines()
    {
        const int* offsets = m_mesh.getConstPolylineIndexOffsets();
        for (int line = 0; line < m_mesh.getNumPolylines(); ++line) {
            // Polyline i runs from offsets[i] up to offsets[i + 1], so the array has one entry
            // more than there are polylines: 0, 3, 3, 5 stands for lines of 3, 0 and 2 vertices.
            // The empty one is skipped before its groups could be written.
            const int first = offsets[line];
            if (offsets[line + 1] == first)
                continue;
            enterGroups(m_mesh.getConstPolylineMaterialIndices()[line], m_mesh.getConstPolylineGroupIndices()[line]);
            writeElement("l", offsets[line + 1] - first, m_mesh.getConstPolylineVertexIndices() + first,
                         m_mesh.getConstPolylineUVIndices() + first);
        }
    }

private:
    void writePoint(const char* keyword, std::initializer_list<float> coordinates)
    {
        m_line = keyword;
        for (const float coordinate : coordinates) {
            // `to_chars` would write such values as "inf" or "nan", so they end the export
            // instead.
            if (!std::isfinite(coordinate))
                throw KyIOError("a coordinate is not a finite number");
            char text[32];
            // Nine significant digits tell any two floats apart; 0.1 becomes "0.100000001". The
            // longest result has about 15 characters, as in "-1.17549435e-38", so the buffer
            // cannot run out and the error code is not looked at.
            char* end = std::to_chars(std::begin(text), std::end(text), coordinate, std::chars_format::general,
                                      std::numeric_limits<float>::max_digits10)
                            .ptr;
            m_line.append(" ").append(text, end);
        }
        finishLine();
    }

    void writeElement(const char* keyword, int count, const int* vertices, const int* uvs)
    {
        // OBJ wants either all corners of an element to have a UV or none, so one invalid index
        // drops the UVs of the whole element.
        const bool hasUVs = std::all_of(uvs, uvs + count, [&](int uv) { return kyValidUVIndex(m_mesh, uv) >= 0; });
        m_line = keyword;
        for (int corner = 0; corner < count; ++corner) {
            // Stored indices count from 0 and OBJ's from 1: vertex 0 with UV 4 is written as
            // "1/5".
            m_line += ' ' + std::to_string(vertices[corner] + 1);
            if (hasUVs)
                m_line += '/' + std::to_string(uvs[corner] + 1);
        }
        finishLine();
    }

    void enterGroups(int material, int faceGroup)
    {
        // The exchange stores the new index and returns the old one, so comparing and remembering
        // are one step. The index is stored even when no name is found for the group.
        if (std::exchange(m_faceGroup, faceGroup) != faceGroup)
            writeGroup("g ", m_mesh.getFaceGroup(faceGroup));
        if (std::exchange(m_material, material) != material)
            writeGroup("usemtl ", m_mesh.getMaterialGroup(material));
    }

    /// The reader takes the rest of the line as the name, trimmed, and joins the next line to one that ends in a
    /// backslash after dropping that. So a name that it can have read is written as it is, and one that ends in a
    /// backslash gets one more and an empty line to join. A line break, which no name read can hold, becomes a blank.
    void writeGroup(const char* keyword, const KyFaceGroup* group)
    {
        QString name = group ? group->getName() : QString(KyFacetMesh::defaultGroupName);
        name = name.replace('\n', ' ').trimmed();
        m_line = keyword + name.toStdString();
        // The name `a\` goes out as `a\\` followed by an empty line. The reader drops one
        // backslash, joins the empty line, trims the blank that the join adds, and has `a\` again.
        if (name.endsWith('\\'))
            m_line += "\\\n";
        finishLine();
    }

    void finishLine()
    {
        m_line += '\n';
        if (m_target.write(m_line.data(), qint64(m_line.size())) < 0)
            throw KyIOError(m_target.errorString());
    }

    QIODevice& m_target;
    const KyFacetMesh& m_mesh;
    std::string m_line;
    // An index of -1 equals this start, so elements without a group write no group statement until
    // another group has been entered.
    int m_material = -1;
    int m_faceGroup = -1;
};

} // namespace

void kyWriteObj(const QString& path, const KyFacetMesh& mesh)
{
    kyWithFile("export", path, [&] {
        kyReplaceFile(path, [&](QIODevice& file) {
            ObjWriter writer(file, mesh);
            writer.writePoints();
            writer.writeFaces();
            writer.writeLines();
        });
    });
}
