/*
 * Parses a collision mesh line by line into a KyFacetMesh. A header line switches the reader to
 * vertices or triangles, and the numbered lines after it are added to the mesh according to that
 * section. Indices are checked against the vertices once the whole stream is read, so the two
 * sections may come in either order.
 */
#include "hairsim/CollisionMeshText.h"

#include <QIODevice>
#include <QRegularExpression>

namespace KyMobrixSimulation {
namespace {

class CollisionMeshReader
{
public:
    /// No count can be true that exceeds the lines for which the stream has room.
    CollisionMeshReader(KyFacetMesh& mesh, qint64 streamSize) : m_mesh(mesh), m_mostLines(streamSize / shortestLine) {}

    /// False for a format error.
    bool readLine(const QString& line)
    {
        // Text files written by hand or by spreadsheets line their columns up with tabs as often as with spaces.
        static const QRegularExpression blank(QStringLiteral("[ \t]"));
        const QStringList tokens = line.split(blank, Qt::SkipEmptyParts);
        if (line.startsWith('#') || tokens.size() < 2)
            return true;
        if (tokens[0] == "numOfVertices")
            return beginSection(Section::Vertices, tokens[1]);
        // Empty parts are kept here, so a second blank after the word makes the count an empty
        // text, which converts to 0 and is refused.
        if (tokens[0] == "numOfTriangles")
            return beginSection(Section::Triangles, line.split(blank)[1]);

        bool isNumbered = false;
        tokens[0].toInt(&isNumbered);
        // Numbered lines ahead of the first section header are skipped, not refused.
        if (!isNumbered || m_section == Section::None)
            return true;
        return tokens.size() >= 4 && (m_section == Section::Vertices ? readVertex(tokens) : readTriangle(tokens));
    }

private:
    enum class Section { None, Vertices, Triangles };
    // Seven characters, with the terminating zero counting for the line break, make 8 bytes.
    static constexpr int shortestLine = sizeof("0 0 0 0");

    bool beginSection(Section section, const QString& countText)
    {
        const int count = countText.toInt();
        if (count < 1)
            return false;
        // A stream of 800 bytes reserves room for at most 100 entries, whatever count it states.
        const int room = int(std::min<qint64>(count, m_mostLines));
        if (section == Section::Vertices)
            m_mesh.preSizeVertexArray(room);
        else
            m_mesh.preSizeFacets(room);
        m_section = section;
        return true;
    }

    bool readVertex(const QStringList& tokens)
    {
        KyVec3 position;
        for (int axis = 0; axis < 3; ++axis) {
            bool isNumber = false;
            position[axis] = tokens[axis + 1].toFloat(&isNumber);
            if (!isNumber)
                return false;
        }
        m_mesh.addVertex(position);
        // The conversion to float also accepts texts such as "inf" and "nan", so being a number is
        // not enough.
        return position.isFinite();
    }

    bool readTriangle(const QStringList& tokens)
    {
        // All three corners use the one texture coordinate that readCollisionMeshText() puts into
        // the UV set. The fourth entry is -1 as in the corners, since the facet is a triangle.
        constexpr int uvs[4] = {0, 0, 0, -1};
        int corners[4] = {-1, -1, -1, -1};
        for (int corner = 0; corner < 3; ++corner) {
            bool isNumber = false;
            corners[corner] = tokens[corner + 1].toInt(&isNumber);
            if (!isNumber || corners[corner] < 0)
                return false;
        }
        m_mesh.addFacet(corners, uvs);
        return true;
    }

    KyFacetMesh& m_mesh;
    qint64 m_mostLines;
    Section m_section = Section::None;
};

} // namespace

KyFacetMeshPtr readCollisionMeshText(QIODevice& stream)
{
    const KyFacetMeshPtr mesh(new KyFacetMesh);
    mesh->beginEdit();
    const KyUVSetPtr uvs(new KyUVSet);
    uvs->appendPnt2Value({0.0f, 0.0f});
    mesh->setUVList(uvs);

    CollisionMeshReader reader(*mesh, stream.size());
    while (!stream.atEnd()) {
        const QByteArray line = stream.readLine();
        // A blank line still holds its line break, so an empty result before the end means that
        // reading failed.
        if (line.isEmpty() || !reader.readLine(QString::fromLatin1(line).remove('\n').remove('\r')))
            return nullptr;
    }
    // readTriangle() refuses negative indices only; those beyond the last vertex are found here.
    if (!mesh->hasValidIndices())
        return nullptr;
    mesh->finishEdit();
    return mesh;
}

} // namespace KyMobrixSimulation
