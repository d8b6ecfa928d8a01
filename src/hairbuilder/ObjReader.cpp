// Growth meshes from Wavefront OBJ text.

#include "hairbuilder/HBMesh.h"
#include "hairbuilder/TextFile.h"

#include <QByteArrayList>

#include <charconv>

using namespace HB;

namespace {

using Words = std::vector<std::string>;

/// Counted from 0; negative for an index that is absent, relative or no number.
struct ObjCorner {
    int position;
    int uv;
    int normal;
};

template <class T>
bool isIndexOf(int index, const std::vector<T>& list)
{
    return index >= 0 && std::size_t(index) < list.size();
}

/// Whatever the user's locale.
bool parseNumber(const std::string& word, float& number)
{
    // `from_chars` accepts no leading plus, so that is skipped; the word must not be empty.
    // Parsing stops at the first character that does not fit, so a carriage return after the
    // number does no harm.
    const char* begin = word.data() + (word.front() == '+');
    return std::from_chars(begin, word.data() + word.size(), number).ec == std::errc();
}

/// Reads the numbers after the keyword. A line that lacks one is dropped.
template <class Vector>
void appendVector(const Words& words, std::vector<Vector>& list)
{
    Vector vector;
    for (unsigned axis = 0; axis < Vector::dimensions(); ++axis) {
        if (axis + 1 >= words.size() || !parseNumber(words[axis + 1], vector[axis]))
            return;
    }
    // Words beyond the vector's dimensions are ignored, such as a third texture coordinate.
    list.push_back(vector);
}

ObjCorner parseCorner(const std::string& word)
{
    const QByteArrayList fields = QByteArray::fromStdString(word).split('/');
    // OBJ counts from 1, and `toInt` gives 0 for an empty or missing field. So "7//3" becomes 6,
    // -1, 2, and a relative "-2" becomes -1 as well.
    const auto index = [&](int field) { return std::max(fields.value(field).toInt(), 0) - 1; };
    return {index(0), index(1), index(2)};
}

// Collects the whole text before any index is resolved, so a face may stand before the vertices it
// names.
class ObjContents
{
public:
    void addLine(const Words& words)
    {
        if (words.empty())
            return;
        if (words.front() == "v") {
            appendVector(words, m_positions);
        } else if (words.front() == "vn") {
            appendVector(words, m_normals);
        } else if (words.front() == "vt") {
            appendVector(words, m_uvs);
        } else if (words.front() == "f") {
            m_faces.emplace_back();
            for (auto word = words.begin() + 1; word != words.end() && word->front() != '#'; ++word)
                m_faces.back().push_back(parseCorner(*word));
        }
    }

    /// The last corner with a UV index supplies that vertex.
    void fill(HBMesh& mesh) const
    {
        mesh.faceSizes.clear();
        mesh.cornerVertices.clear();
        mesh.vertexCorners.clear();
        // The mesh gets one vertex for each UV, not for each position. A position on a seam with
        // two UVs thus becomes two vertices, whose `sourceVertices` both name that position. A UV
        // that no face uses keeps a default vertex with source 0.
        mesh.vertices.assign(m_uvs.size(), HBVertex());
        mesh.sourceVertices.assign(m_uvs.size(), 0);

        const auto isUsable = [this](const ObjCorner& corner) {
            return isIndexOf(corner.position, m_positions) && isIndexOf(corner.uv, m_uvs);
        };
        for (const std::vector<ObjCorner>& face : m_faces) {
            // One bad corner drops the whole face before anything is appended, which keeps the sum
            // of `faceSizes` equal to the number of corners. A face without UVs is dropped too,
            // while a missing normal only becomes zero.
            if (face.size() < 3 || !std::all_of(face.begin(), face.end(), isUsable))
                continue;
            mesh.faceSizes.push_back(std::uint32_t(face.size()));
            for (const auto& [position, uv, normal] : face) {
                mesh.cornerVertices.push_back(uv);
                mesh.sourceVertices[uv] = position;
                // V is flipped: 0.25 in the file becomes 0.75 in the mesh.
                mesh.vertices[uv] = {m_positions[position], isIndexOf(normal, m_normals) ? m_normals[normal] : V3f(0),
                                     V2f(m_uvs[uv].x, 1 - m_uvs[uv].y)};
            }
        }
    }

private:
    std::vector<V3f> m_positions;
    std::vector<V3f> m_normals;
    std::vector<V2f> m_uvs;
    std::vector<std::vector<ObjCorner>> m_faces;
};

} // namespace

bool HBMesh::readObj(const std::string& path)
{
    const std::optional<std::string> text = readTextFile(path);
    if (!text)
        return false;
    Words lines;
    splitString(*text, lines, "\n");
    ObjContents contents;
    for (const std::string& line : lines) {
        Words words;
        splitString(line, words, " \t");
        contents.addLine(words);
    }
    // Reached only when the file could be read; until then the mesh is untouched. A text without a
    // usable face still counts as success and leaves the mesh without faces.
    contents.fill(*this);
    deleteBuffers();
    return true;
}
