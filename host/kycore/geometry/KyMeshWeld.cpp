/*
 * Builds one mesh out of several parts, reusing the vertices of an earlier part wherever a graft
 * is sewn on. The constructor first gathers the facets that grafts hide. It then appends each part
 * in turn: vertices, UVs and materials give a `Place`, through which the indices of the facets and
 * polylines are translated. A target has to precede its grafts, since a graft looks up its seam in
 * the target's `Place`. `setPose` uses the same places later to write one part's moved vertices
 * into a copy of the result.
 */
#include "kycore/geometry/KyMeshWeld.h"

namespace {

// An empty list passes, so a graft that hides nothing can still fit.
bool allBelow(const QVector<int>& indices, int count)
{
    return std::all_of(indices.begin(), indices.end(), [count](int index) { return index >= 0 && index < count; });
}

int uvCount(const KyFacetMesh& mesh)
{
    return mesh.getUVs() ? mesh.getUVs()->getNumValues() : 0;
}

// Counts up from 2 until a name is free: with "Skin" and "Skin 2" taken, "Skin" becomes "Skin 3".
// Every source material needs a group of its own, because facets find theirs by adding
// `materialOffset` to the old index.
QString unusedMaterialName(const KyFacetMesh& mesh, const QString& wanted)
{
    QString name = wanted;
    for (int number = 2; mesh.findMaterialGroup(name); ++number)
        name = wanted + ' ' + QString::number(number);
    return name;
}

} // namespace

bool KyGraft::fits(const KyFacetMesh& own, const KyFacetMesh& target) const
{
    return !ownVertices.isEmpty() && ownVertices.size() == targetVertices.size() &&
           allBelow(ownVertices, own.getNumVertices()) && allBelow(targetVertices, target.getNumVertices()) &&
           allBelow(hiddenFacets, target.getNumFacets());
}

KyMeshWeld::KyMeshWeld(const std::vector<Part>& parts) : m_mesh(new KyFacetMesh)
{
    // Gathered before the loop, because a target's facets are appended before its grafts have
    // their turn. Several grafts may hide facets of one target, even the same ones.
    std::vector<QVector<int>> hiddenFacets(parts.size());
    for (const Part& part : parts) {
        if (part.target >= 0)
            hiddenFacets[part.target] += part.graft.hiddenFacets;
    }

    m_mesh->setName(parts.front().mesh->getName());
    m_mesh->setSubDAlgorithm(parts.front().mesh->getSubDAlgorithm());
    // Parts append their UVs through `getUVs()`, so the set has to exist before the first of them.
    m_mesh->setUVList(new KyUVSet);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const KyFacetMesh& source = *parts[index].mesh;
        m_places.push_back(appendVerticesAndMaterials(parts[index]));
        appendFacets(source, m_places.back(), mapKeptFacets(source.getNumFacets(), hiddenFacets[index]));
        appendPolylines(source, m_places.back());
    }
    m_mesh->finishEdit();
}

QVector<int> KyMeshWeld::mapKeptFacets(int facetCount, const QVector<int>& hiddenFacets)
{
    QVector<int> map(facetCount, 0);
    for (const int facet : hiddenFacets)
        map[facet] = -1;
    // Numbers the survivors in order: of five facets with 1 and 3 hidden, the map is 0, -1, 1, -1,
    // 2.
    int kept = 0;
    for (int& entry : map)
        entry = entry < 0 ? -1 : kept++;
    return map;
}

KyMeshWeld::Place KyMeshWeld::appendVerticesAndMaterials(const Part& part)
{
    const KyFacetMesh& source = *part.mesh;
    // The offsets are read before anything of this part is added, so they are the indices its
    // first new elements get.
    Place place{std::vector<int>(source.getNumVertices(), -1), m_mesh->getNumVertices(), m_mesh->getNumFacets(),
                uvCount(*m_mesh), m_mesh->getNumMaterialGroups()};
    // Goes through the target's own map, so a graft on a graft also ends at the right welded
    // vertex. If the target's vertex 7 went to 107, the own vertex paired with it becomes 107 too.
    for (int pair = 0; part.target >= 0 && pair < part.graft.ownVertices.size(); ++pair)
        place.vertices[part.graft.ownVertices[pair]] = m_places[part.target].vertices[part.graft.targetVertices[pair]];
    for (int vertex = 0; vertex < source.getNumVertices(); ++vertex) {
        if (place.vertices[vertex] < 0)
            place.vertices[vertex] = m_mesh->addVertex(source.getVertex(vertex));
    }
    for (int uv = 0; uv < uvCount(source); ++uv)
        m_mesh->getUVs()->appendPnt2Value(source.getUVs()->getPnt2Value(uv));
    for (const QString& name : source.getMaterialGroupNames())
        m_mesh->activateMaterial(unusedMaterialName(*m_mesh, name));
    return place;
}

void KyMeshWeld::renumber(const KyFacetMesh& source, const Place& place, std::vector<int>& vertices,
                          std::vector<int>& uvs)
{
    for (int& vertex : vertices)
        vertex = place.vertices[vertex];
    // An index without a value in the source becomes -1 rather than pointing into another part's
    // UVs.
    for (int& uv : uvs)
        uv = uv >= 0 && uv < uvCount(source) ? uv + place.uvOffset : -1;
}

void KyMeshWeld::appendFacets(const KyFacetMesh& source, const Place& place, const QVector<int>& keptFacets)
{
    std::vector<int> vertices;
    std::vector<int> uvs;
    for (int facet = 0, span = 1; facet < source.getNumFacets(); facet += span) {
        span = source.getPolygon(facet, vertices, uvs);
        if (span > 1 && keptFacets.mid(facet, span).contains(-1)) {
            // What is left of a partly hidden polygon goes on triangle by triangle.
            span = 1;
            vertices.resize(3);
            uvs.resize(3);
        }
        // Testing the first facet is enough: a span above 1 has no hidden facet left, and a split
        // polygon is down to one triangle.
        if (keptFacets[facet] < 0)
            continue;
        const KyFacet& record = source.getFacetsPtr()[facet];
        // Both activations come before `addPolygon`, which is given neither a material nor a face
        // group. Materials go by offset and face groups by name.
        m_mesh->activateMaterial(place.materialOffset + record.m_materialIdx);
        m_mesh->activateFaceGroup(source.getFaceGroup(record.m_faceGroupIdx)->getName());
        renumber(source, place, vertices, uvs);
        m_mesh->addPolygon(int(vertices.size()), vertices.data(), uvs.data(), source.getFacetFlagsPtr()[facet]);
    }
}

void KyMeshWeld::appendPolylines(const KyFacetMesh& source, const Place& place)
{
    const int* offsets = source.getConstPolylineIndexOffsets();
    for (int line = 0; line < source.getNumPolylines(); ++line) {
        const auto slice = [&](const int* points) {
            return std::vector(points + offsets[line], points + offsets[line + 1]);
        };
        std::vector<int> vertices = slice(source.getConstPolylineVertexIndices());
        std::vector<int> uvs = slice(source.getConstPolylineUVIndices());
        m_mesh->activateMaterial(place.materialOffset + source.getConstPolylineMaterialIndices()[line]);
        m_mesh->activateFaceGroup(source.getFaceGroup(source.getConstPolylineGroupIndices()[line])->getName());
        renumber(source, place, vertices, uvs);
        m_mesh->addPolyline(int(vertices.size()), vertices.data(), uvs.data(), source.getConstPolylineFlags()[line]);
    }
}

void KyMeshWeld::setPose(int part, const KyVertexMesh& pose, KyVertexMesh& welded) const
{
    const Place& place = m_places[part];
    KyVec3* vertices = welded.editVertices();
    for (int vertex = 0; vertex < pose.getNumVertices(); ++vertex) {
        // A vertex below the part's offset was placed by an earlier part, so it lies on the seam.
        // With an offset of 100, entry 107 is written and entry 42 is left alone.
        if (place.vertices[vertex] >= place.vertexOffset)
            vertices[place.vertices[vertex]] = pose.getVertices()[vertex];
    }
}
