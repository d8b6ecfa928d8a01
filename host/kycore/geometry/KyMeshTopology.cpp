#include "kycore/geometry/KyMeshTopology.h"

#include "kycore/geometry/KyFacetMesh.h"

#include <limits>
#include <numeric>
#include <unordered_map>

namespace {

/// Calls `visit` once for each vertex of the facet, however many corners name it.
template <class Visit>
void forDistinctVertices(const KyFacet& facet, Visit visit)
{
    for (const int* corner = facet.m_vertIdx; corner != facet.m_vertIdx + facet.cornerCount(); ++corner) {
        if (std::find(facet.m_vertIdx, corner, *corner) == corner)
            visit(*corner);
    }
}

void buildAdjacency(KyMeshTopology& topology, int vertexCount)
{
    std::vector<int>& offsets = topology.vertexFacetOffsets;
    offsets.assign(vertexCount + 1, 0);
    for (const KyFacet& facet : topology.facets)
        forDistinctVertices(facet, [&](int vertex) { ++offsets[vertex]; });
    std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());

    // Filling backwards from each list's end leaves the lists ascending and the offsets at their starts.
    topology.vertexFacets.resize(offsets.back());
    for (int facet = topology.facetCount() - 1; facet >= 0; --facet)
        forDistinctVertices(topology.facets[facet], [&](int v) { topology.vertexFacets[--offsets[v]] = facet; });
}

/// Beyond so many facets around both of its vertices, an edge is found by hash rather than by a scan of those facets.
constexpr int mostScannedFacets = 16;

int facetCountAround(const KyMeshTopology& topology, int vertex)
{
    return topology.vertexFacetOffsets[vertex + 1] - topology.vertexFacetOffsets[vertex];
}

/// The edge between two vertices that a facet below `facet` has already made, or -1, from the facets around the vertex
/// that has fewer.
int findEarlierEdge(const KyMeshTopology& topology, int facet, int from, int to)
{
    const std::vector<int>& offsets = topology.vertexFacetOffsets;
    if (facetCountAround(topology, to) < facetCountAround(topology, from))
        std::swap(from, to);
    for (int i = offsets[from]; i < offsets[from + 1] && topology.vertexFacets[i] < facet; ++i) {
        const KyFacet& other = topology.facets[topology.vertexFacets[i]];
        for (int last = other.cornerCount() - 1, corner = 0; corner < other.cornerCount(); last = corner++) {
            if (std::minmax(other.m_vertIdx[last], other.m_vertIdx[corner]) == std::minmax(from, to))
                return other.m_edges[last];
        }
    }
    return -1;
}

/// The edges between vertices that both have many facets around them, by their two vertices in either order. Each
/// is the edge of the first facet that has the pair, as a scan would find it, so time stays linear in the corners.
class BusyEdges
{
public:
    explicit BusyEdges(const KyMeshTopology& topology) : m_topology(topology) {}

    bool holds(int from, int to) const
    {
        return std::min(facetCountAround(m_topology, from), facetCountAround(m_topology, to)) > mostScannedFacets;
    }
    int find(int from, int to) const
    {
        const auto found = m_edges.find(key(from, to));
        return found == m_edges.end() ? -1 : found->second;
    }
    /// In the order in which a scan meets the facet's pairs: last, 0, 1, ...
    void addFacet(const KyFacet& facet)
    {
        for (int last = facet.cornerCount() - 1, slot = 0; slot < facet.cornerCount(); last = slot++)
            if (holds(facet.m_vertIdx[last], facet.m_vertIdx[slot]))
                m_edges.emplace(key(facet.m_vertIdx[last], facet.m_vertIdx[slot]), facet.m_edges[last]);
    }

private:
    static std::uint64_t key(int from, int to)
    {
        const auto [low, high] = std::minmax(from, to);
        return std::uint64_t(std::uint32_t(low)) << 32 | std::uint32_t(high);
    }

    const KyMeshTopology& m_topology;
    std::unordered_map<std::uint64_t, int> m_edges;
};

/// Each edge is made by the first facet that has it, and shared by the next; a facet that names one pair twice makes
/// two edges.
void buildEdges(KyMeshTopology& topology)
{
    topology.edges.clear();
    BusyEdges busy(topology);
    for (int index = 0; index < topology.facetCount(); ++index) {
        KyFacet& facet = topology.facets[index];
        if (facet.isTri() && !facet.isPolygonFan())
            facet.m_edges[3] = -1;
        for (int slot = 0; slot < facet.cornerCount(); ++slot) {
            const int from = facet.m_vertIdx[slot];
            const int to = facet.m_vertIdx[(slot + 1) % facet.cornerCount()];
            int& edge = facet.m_edges[slot];
            edge = busy.holds(from, to) ? busy.find(from, to) : findEarlierEdge(topology, index, from, to);
            if (edge < 0) {
                edge = int(topology.edges.size());
                topology.edges.push_back({{from, to}, {index, -1}, {slot, -1}});
            } else if (KyEdge& shared = topology.edges[edge]; shared.isBoundary()) {
                shared.m_facetIdx[1] = index;
                shared.m_slot[1] = slot;
            }
        }
        busy.addFacet(facet);
    }
}

/// Elements that name a group that does not exist join the first.
void rebuildMembers(KyGroupTable& table, std::vector<KyFacet>& facets, std::uint16_t KyFacet::*facetGroup,
                    std::vector<quint16>& lineGroups)
{
    if (table.groups.empty() && !(facets.empty() && lineGroups.empty()))
        table.findOrAdd(KyFacetMesh::defaultGroupName);
    for (KyFaceGroup& group : table.groups) {
        group.clear();
        group.editPolylineMembers().clear();
    }
    const auto groupAt = [&](quint16& index) -> KyFaceGroup& {
        if (index >= table.count())
            index = 0;
        return table.groups[index];
    };
    for (int facet = 0; facet < int(facets.size()); ++facet)
        groupAt(facets[facet].*facetGroup).addIndex(facet);
    for (int line = 0; line < int(lineGroups.size()); ++line)
        groupAt(lineGroups[line]).editPolylineMembers().addIndex(line);
}

/// Turns fan triangles that are not part of an intact fan into plain triangles.
void dissolveBrokenFans(KyMeshTopology& topology)
{
    for (int facet = 0; facet < topology.facetCount();) {
        const int length = topology.fanLength(facet);
        if (length == 0 && topology.facets[facet].isPolygonFan())
            topology.facets[facet].m_vertIdx[3] = -1;
        facet += std::max(length, 1);
    }
}

} // namespace

int KyGroupTable::find(const QString& name) const
{
    return m_indices.value(name, -1);
}

int KyGroupTable::findOrAdd(const QString& name)
{
    if (const int index = find(name); index >= 0)
        return index;
    if (count() > std::numeric_limits<quint16>::max())
        return -1;
    groups.emplace_back(name);
    m_indices.insert(name, count() - 1);
    return count() - 1;
}

void KyGroupTable::erase(int index)
{
    groups.erase(groups.begin() + index);
    m_indices.clear();
    // The first of equal names is the one found, as it would be by a scan.
    for (int group = count() - 1; group >= 0; --group)
        m_indices.insert(groups[group].getName(), group);
}

void KyMeshTopology::resizeLines(int newLineCount, int pointCount)
{
    const int kept = std::min(lineCount(), newLineCount);
    lineOffsets.resize(newLineCount + 1, pointCount);
    lineOffsets.back() = pointCount;
    lineOffsets.front() = 0;
    pointVertices.resize(pointCount, 0);
    pointUVs.resize(pointCount, -1);
    lineFlags.resize(newLineCount);
    lineMaterials.resize(newLineCount);
    lineFaceGroups.resize(newLineCount);
    lineCages.resize(newLineCount);
    std::iota(lineCages.begin() + kept, lineCages.end(), kept);
}

int KyMeshTopology::fanLength(int facet) const
{
    const auto inFan = [facet](const KyFacet& member) {
        return member.isPolygonFan() && member.firstFanFacet() == facet;
    };
    if (!inFan(facets[facet]))
        return 0;
    const int length = facets[facet].polygonCornerCount() - 2;
    const bool intact = length > 2 && length <= facetCount() - facet &&
                        std::all_of(facets.begin() + facet, facets.begin() + facet + length, inFan);
    return intact ? length : 0;
}

void KyMeshTopology::finish(int vertexCount)
{
    dissolveBrokenFans(*this);
    for (KyFacet& facet : facets) {
        for (int corner = 0; corner < 4; ++corner)
            facet.m_normIdx[corner] = std::max(facet.m_vertIdx[corner], -1);
    }
    buildAdjacency(*this, vertexCount);
    buildEdges(*this);
    rebuildMembers(materials, facets, &KyFacet::m_materialIdx, lineMaterials);
    rebuildMembers(faceGroups, facets, &KyFacet::m_faceGroupIdx, lineFaceGroups);
    changed = false;
}
