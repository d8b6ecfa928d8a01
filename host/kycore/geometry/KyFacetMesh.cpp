/*
 * Edits and queries a mesh of facets, polylines and named groups, whose connectivity sits in a
 * KyMeshTopology that copies share until one of them is edited. Edits start with editTopology,
 * which detaches shared data, marks it changed and drops the cached subdivisions. They end with
 * finishEdit, and until then the vertex-to-facet tables are withheld. Normals are instead computed
 * on request after vertices have moved. Removal renumbers what is left and can report old-to-new
 * maps, while subdivision swaps in the vertices, topology and UVs of a calculation.
 */
#include "kycore/geometry/KyFacetMesh.h"

#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KyMeshTopology.h"
#include "kycore/geometry/KyOpenSubDivCalc.h"

#include <numeric>

namespace {

constexpr int unfinishedEdit = -2;

/// The group that new elements join; `active` is -1 until one is chosen.
KyFaceGroup& activeGroup(KyGroupTable& table, int& active)
{
    // The choice is written back to `active`, so later elements skip the lookup and callers can
    // store the index. A negative answer from the table falls back to group 0.
    if (active < 0)
        active = std::max(table.findOrAdd(KyFacetMesh::defaultGroupName), 0);
    return table.groups[active];
}

std::vector<KyVec3> smoothNormals(const std::vector<KyVec3>& vertices, const std::vector<KyFacet>& facets)
{
    std::vector<KyVec3> normals(vertices.size());
    for (const KyFacet& facet : facets) {
        // The product of the diagonals is twice the vector area; a triangle is a quad that ends where it starts.
        const int* corners = facet.m_vertIdx;
        const KyVec3& last = vertices[corners[facet.isQuad() ? 3 : 0]];
        // For the unit square (0,0), (1,0), (1,1), (0,1) the diagonals (1,1) and (-1,1) give z =
        // 1*1 - 1*(-1) = 2, twice its area. As this is not normalized, large facets weigh more at
        // a shared vertex.
        const KyVec3 area = (vertices[corners[2]] - vertices[corners[0]]).cross(last - vertices[corners[1]]);
        for (int corner = 0; corner < facet.cornerCount(); ++corner)
            normals[corners[corner]] += area;
    }
    for (KyVec3& normal : normals) {
        normal.normalize();
        // A vertex without facets sums to zero and has no direction. Clearing a non-finite result
        // also matters to getNormalsPtr, whose comparison would find a NaN different every time.
        if (!normal.isFinite())
            normal.zero();
    }
    return normals;
}

/// Numbers the kept entries from 0 and gives the others -1.
std::vector<int> compactNumbering(const std::vector<bool>& kept, int& keptCount)
{
    std::vector<int> oldToNew(kept.size());
    keptCount = 0;
    // Kept flags {1, 0, 1, 1} give {0, -1, 1, 2} and a count of 3. New numbers ascend and never
    // exceed the old ones, so arrays can be compacted in place.
    for (std::size_t old = 0; old < kept.size(); ++old)
        oldToNew[old] = kept[old] ? keptCount++ : -1;
    return oldToNew;
}

} // namespace

KyFacetMesh::KyFacetMesh() : m_topology(std::make_shared<KyMeshTopology>()) {}

KyFacetMesh::~KyFacetMesh() = default;

KyFacetMesh* KyFacetMesh::clone() const
{
    auto* copy = new KyFacetMesh;
    copy->setObjectName(objectName());
    copy->copyFrom(*this);
    return copy;
}

void KyFacetMesh::copyFrom(const KyFacetMesh& source)
{
    if (&source == this)
        return;
    m_topology = source.m_topology;
    m_uvs = source.m_uvs;
    m_subDAlgorithm = source.m_subDAlgorithm;
    m_subdivision = source.m_subdivision;
    m_activeMaterial = source.m_activeMaterial;
    m_activeFaceGroup = source.m_activeFaceGroup;
    copyVerticesFrom(source);
}

// Gives the topology for writing. A shared one is replaced by a private copy first, so pointers
// taken from the mesh earlier may still show the old data and must be fetched again.
KyMeshTopology& KyFacetMesh::editTopology()
{
    if (m_topology.use_count() > 1)
        m_topology = std::make_shared<KyMeshTopology>(*m_topology);
    m_topology->changed = true;
    m_topology->subdivisions.entries.clear();
    markTopologyChanged();
    return *m_topology;
}

void KyFacetMesh::finishEdit()
{
    // A finished topology is left alone; calling editTopology regardless would detach it from its
    // sharers and drop the cached subdivisions for nothing.
    if (!m_topology->isFinished(getNumVertices()))
        editTopology().finish(getNumVertices());
    KyVertexMesh::finishEdit();
}

bool KyFacetMesh::hasValidIndices() const
{
    const KyMeshTopology& topology = *m_topology;
    const auto isVertex = [this](int vertex) { return vertex >= 0 && vertex < getNumVertices(); };
    // Group 0 passes even in a mesh without groups, since a fresh KyFacet carries that index.
    // Group indices are unsigned, so only the upper end is tested.
    const auto isMaterial = [this](int group) { return group < std::max(getNumMaterialGroups(), 1); };
    const auto isFaceGroup = [this](int group) { return group < std::max(getNumFaceGroups(), 1); };
    const auto isFacet = [&](const KyFacet& facet) {
        return std::all_of(facet.m_vertIdx, facet.m_vertIdx + facet.cornerCount(), isVertex) &&
               isMaterial(facet.m_materialIdx) && isFaceGroup(facet.m_faceGroupIdx);
    };
    const auto all = [](const auto& values, auto test) { return std::all_of(values.begin(), values.end(), test); };
    const std::vector<int>& offsets = topology.lineOffsets;
    // Offsets that start at 0, never fall and end at the point count keep each line's range inside
    // the point arrays. UV indices are not part of this check.
    return all(topology.facets, isFacet) && all(topology.pointVertices, isVertex) &&
           all(topology.lineMaterials, isMaterial) && all(topology.lineFaceGroups, isFaceGroup) &&
           offsets.front() == 0 && offsets.back() == getNumPolylinePoints() &&
           std::is_sorted(offsets.begin(), offsets.end());
}

// Facets

int KyFacetMesh::getNumFacets() const
{
    return m_topology->facetCount();
}

int KyFacetMesh::getNumTriangles() const
{
    return std::accumulate(m_topology->facets.begin(), m_topology->facets.end(), 0,
                           [](int sum, const KyFacet& facet) { return sum + facet.triangleCount(); });
}

const KyFacet* KyFacetMesh::getFacetsPtr() const
{
    return m_topology->facets.data();
}

KyFacet* KyFacetMesh::editFacets()
{
    return editTopology().facets.data();
}

const quint8* KyFacetMesh::getFacetFlagsPtr() const
{
    return m_topology->facetFlags.data();
}

quint8* KyFacetMesh::editFacetFlags()
{
    return editTopology().facetFlags.data();
}

QVector<int> KyFacetMesh::getFacetVertexIndices(int facet) const
{
    if (facet < 0 || facet >= getNumFacets())
        return {};
    const KyFacet& record = m_topology->facets[facet];
    return QVector<int>(record.m_vertIdx, record.m_vertIdx + record.cornerCount());
}

void KyFacetMesh::setNumFacets(int count)
{
    KyMeshTopology& topology = editTopology();
    // Added records have -1 for their vertices, so they must be filled before hasValidIndices can
    // hold. The flags share the facet index and are resized along.
    topology.facets.resize(std::max(count, 0));
    topology.facetFlags.resize(topology.facets.size());
}

void KyFacetMesh::preSizeFacets(int count)
{
    KyMeshTopology& topology = editTopology();
    topology.facets.reserve(count);
    topology.facetFlags.reserve(count);
}

void KyFacetMesh::removeAllFacets()
{
    setNumFacets(0);
}

int KyFacetMesh::addFacet(const int vertices[4], const int uvs[4], quint8 flags)
{
    KyMeshTopology& topology = editTopology();
    const int index = topology.facetCount();
    // The groups come first because activeGroup may still have to choose one, and the record below
    // stores the resulting indices.
    activeGroup(topology.materials, m_activeMaterial).addIndex(index);
    activeGroup(topology.faceGroups, m_activeFaceGroup).addIndex(index);

    KyFacet facet;
    facet.m_materialIdx = quint16(m_activeMaterial);
    facet.m_faceGroupIdx = quint16(m_activeFaceGroup);
    facet.m_cageIdx = index;
    // The fourth entry must be readable even for a triangle. If negative it is tested but not
    // copied, so the record keeps its -1.
    const int cornerCount = vertices[3] < 0 ? 3 : 4;
    std::copy_n(vertices, cornerCount, facet.m_vertIdx);
    std::copy_n(vertices, cornerCount, facet.m_normIdx);
    if (uvs)
        std::copy_n(uvs, cornerCount, facet.m_uvwIdx);
    topology.facets.push_back(facet);
    topology.facetFlags.push_back(flags);
    return index;
}

int KyFacetMesh::addPolygon(int cornerCount, const int* vertices, const int* uvs, quint8 flags)
{
    if (cornerCount < 3)
        return -1;
    if (cornerCount == 4)
        return addFacet(vertices, uvs, flags);

    const int first = getNumFacets();
    // Five corners added to a mesh with 10 facets give facets 10, 11 and 12 with corners (0, 1,
    // 2), (0, 2, 3) and (0, 3, 4). Each then gets `m_vertIdx[3]` = -12, and facet 10 also gets
    // `m_edges[3]` = -5. Three corners run through once and stay a plain triangle.
    for (int k = 1; k + 1 < cornerCount; ++k) {
        const int fanVertices[] = {vertices[0], vertices[k], vertices[k + 1], -1};
        const int fanUVs[] = {uvs ? uvs[0] : -1, uvs ? uvs[k] : -1, uvs ? uvs[k + 1] : -1, -1};
        addFacet(fanVertices, fanUVs, flags);
    }
    if (cornerCount > 4) {
        // Marked only now because addFacet does not copy a negative fourth vertex. Those calls
        // have already detached the topology, so it can be written directly.
        for (int facet = first; facet < getNumFacets(); ++facet)
            m_topology->facets[facet].setFirstFanFacet(first);
        m_topology->facets[first].m_edges[3] = -cornerCount;
    }
    return first;
}

// `facet` must be a valid index and, for a fan, that of its first triangle. The result is the
// number of records used, so a loop over polygons can advance by it.
int KyFacetMesh::getPolygon(int facet, std::vector<int>& vertices, std::vector<int>& uvs) const
{
    const KyFacet* records = getFacetsPtr() + facet;
    vertices.assign(records->m_vertIdx, records->m_vertIdx + records->cornerCount());
    uvs.assign(records->m_uvwIdx, records->m_uvwIdx + records->cornerCount());
    const int length = std::max(m_topology->fanLength(facet), 1);
    // The first triangle supplies C0, C1 and C2, and each later one adds its last corner: a fan of
    // 3 yields 3 + 2 = 5 corners.
    for (int k = 1; k < length; ++k) {
        vertices.push_back(records[k].m_vertIdx[2]);
        uvs.push_back(records[k].m_uvwIdx[2]);
    }
    return length;
}

const KyPnt3* KyFacetMesh::getNormalsPtr() const
{
    // Concurrent const readers wait here while one of them rebuilds the array, so none sees it
    // half assigned.
    const std::lock_guard lock(m_normalsMutex);
    if (m_verticesMoved.exchange(false)) {
        // A reader that asked for the writable vertices gets here too, while others may hold the old array.
        std::vector<KyVec3> normals = smoothNormals(getVertices(), m_topology->facets);
        if (normals != m_normals)
            m_normals.assign(normals.begin(), normals.end());
    }
    return reinterpret_cast<const KyPnt3*>(m_normals.data());
}

int KyFacetMesh::getNumEdges() const
{
    return int(m_topology->edges.size());
}

const KyEdge* KyFacetMesh::getEdgesPtr() const
{
    return m_topology->edges.data();
}

int KyFacetMesh::getVertexOffsetsToFacetIndices(const int*& offsets, const int*& facetIndices) const
{
    // Before the edit is finished both pointers are null and the result is negative, so callers
    // must check it before reading the tables.
    const bool finished = m_topology->isFinished(getNumVertices());
    offsets = finished ? m_topology->vertexFacetOffsets.data() : nullptr;
    facetIndices = finished ? m_topology->vertexFacets.data() : nullptr;
    return finished ? getNumVertices() : unfinishedEdit;
}

// Polylines

int KyFacetMesh::getNumPolylines() const
{
    return m_topology->lineCount();
}

int KyFacetMesh::getNumPolylinePoints() const
{
    return int(m_topology->pointVertices.size());
}

int KyFacetMesh::getNumPolylineSegments() const
{
    return getNumPolylinePoints() - getNumPolylines();
}

const int* KyFacetMesh::getConstPolylineIndexOffsets() const
{
    return m_topology->lineOffsets.data();
}

const int* KyFacetMesh::getConstPolylineVertexIndices() const
{
    return m_topology->pointVertices.data();
}

const int* KyFacetMesh::getConstPolylineUVIndices() const
{
    return m_topology->pointUVs.data();
}

const quint8* KyFacetMesh::getConstPolylineFlags() const
{
    return m_topology->lineFlags.data();
}

const quint16* KyFacetMesh::getConstPolylineMaterialIndices() const
{
    return m_topology->lineMaterials.data();
}

const quint16* KyFacetMesh::getConstPolylineGroupIndices() const
{
    return m_topology->lineFaceGroups.data();
}

const int* KyFacetMesh::getConstPolylineCageIndices() const
{
    return m_topology->lineCages.data();
}

QVector<int> KyFacetMesh::getPolylineVertexIndices(int line) const
{
    if (line < 0 || line >= getNumPolylines())
        return {};
    const int* points = getConstPolylineVertexIndices();
    return QVector<int>(points + m_topology->lineOffsets[line], points + m_topology->lineOffsets[line + 1]);
}

KyFacetMesh::PolylineArrays KyFacetMesh::editPolylines()
{
    KyMeshTopology& topology = editTopology();
    return {topology.lineOffsets.data(), topology.pointVertices.data(), topology.pointUVs.data(),
            topology.lineFlags.data(),   topology.lineMaterials.data(), topology.lineFaceGroups.data(),
            topology.lineCages.data()};
}

void KyFacetMesh::setNumPolylines(int lineCount, int segmentCount)
{
    // A line has one point more than it has segments, so 2 lines with 3 segments need 5 points.
    // Without lines there are no points, whatever the segment count.
    editTopology().resizeLines(std::max(lineCount, 0), lineCount > 0 ? std::max(lineCount + segmentCount, 0) : 0);
}

void KyFacetMesh::preSizePolylines(int lineCount, int segmentCount)
{
    KyMeshTopology& topology = editTopology();
    const auto reserve = [](int count, auto&... arrays) { (arrays.reserve(std::max(count, 0)), ...); };
    reserve(lineCount + 1, topology.lineOffsets, topology.lineFlags, topology.lineMaterials, topology.lineFaceGroups,
            topology.lineCages);
    reserve(lineCount + segmentCount, topology.pointVertices, topology.pointUVs);
}

void KyFacetMesh::removeAllPolylines()
{
    setNumPolylines(0, 0);
}

int KyFacetMesh::addPolyline(int pointCount, const int* vertices, const int* uvs, quint8 flags)
{
    KyMeshTopology& topology = editTopology();
    const int line = topology.lineCount();
    activeGroup(topology.materials, m_activeMaterial).editPolylineMembers().addIndex(line);
    activeGroup(topology.faceGroups, m_activeFaceGroup).editPolylineMembers().addIndex(line);

    // Read before the resize, as this is where the new line's points begin.
    const int firstPoint = getNumPolylinePoints();
    topology.resizeLines(line + 1, firstPoint + pointCount);
    std::copy_n(vertices, pointCount, topology.pointVertices.begin() + firstPoint);
    if (uvs)
        std::copy_n(uvs, pointCount, topology.pointUVs.begin() + firstPoint);
    topology.lineFlags[line] = flags;
    topology.lineMaterials[line] = quint16(m_activeMaterial);
    topology.lineFaceGroups[line] = quint16(m_activeFaceGroup);
    return line;
}

int KyFacetMesh::addPolylineRootSegment(int vertex0, int vertex1, int uv0, int uv1, quint8 flags)
{
    const int vertices[] = {vertex0, vertex1};
    const int uvs[] = {uv0, uv1};
    return addPolyline(2, vertices, uvs, flags);
}

void KyFacetMesh::addSegmentToLastPolyline(int vertex, int uv)
{
    if (getNumPolylines() == 0)
        return;
    KyMeshTopology& topology = editTopology();
    topology.pointVertices.push_back(vertex);
    topology.pointUVs.push_back(uv);
    // Moving the last offset keeps it equal to the number of points, which hasValidIndices
    // demands.
    ++topology.lineOffsets.back();
}

// Groups

int KyFacetMesh::getNumMaterialGroups() const
{
    return m_topology->materials.count();
}

int KyFacetMesh::getNumFaceGroups() const
{
    return m_topology->faceGroups.count();
}

const KyFaceGroup* KyFacetMesh::getMaterialGroup(int index) const
{
    return m_topology->materials.at(index);
}

const KyFaceGroup* KyFacetMesh::getFaceGroup(int index) const
{
    return m_topology->faceGroups.at(index);
}

int KyFacetMesh::findMaterialGroupIndex(const QString& name) const
{
    return m_topology->materials.find(name);
}

int KyFacetMesh::findFaceGroupIndex(const QString& name) const
{
    return m_topology->faceGroups.find(name);
}

const KyFaceGroup* KyFacetMesh::findMaterialGroup(const QString& name) const
{
    return getMaterialGroup(findMaterialGroupIndex(name));
}

const KyFaceGroup* KyFacetMesh::findFaceGroup(const QString& name) const
{
    return getFaceGroup(findFaceGroupIndex(name));
}

QStringList KyFacetMesh::getMaterialGroupNames() const
{
    QStringList names;
    for (const KyFaceGroup& group : m_topology->materials.groups)
        names.append(group.getName());
    return names;
}

int KyFacetMesh::activateMaterial(const QString& name)
{
    const int index = findMaterialGroupIndex(name);
    // An existing name is found without editTopology, so choosing its group neither detaches a
    // shared topology nor marks it changed.
    return activateMaterial(index >= 0 ? index : editTopology().materials.findOrAdd(name));
}

int KyFacetMesh::activateFaceGroup(const QString& name)
{
    const int index = findFaceGroupIndex(name);
    return activateFaceGroup(index >= 0 ? index : editTopology().faceGroups.findOrAdd(name));
}

int KyFacetMesh::activateMaterial(int index)
{
    // A missing group gives -1 and leaves the current choice as it was.
    return getMaterialGroup(index) ? m_activeMaterial = index : -1;
}

int KyFacetMesh::activateFaceGroup(int index)
{
    return getFaceGroup(index) ? m_activeFaceGroup = index : -1;
}

KyError KyFacetMesh::removeFaceGroup(const QString& name, const QString& heirName)
{
    const int removed = findFaceGroupIndex(name);
    if (removed < 0)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    finishEdit();
    const KyFaceGroup& group = *getFaceGroup(removed);
    // Read before the heir is activated, since that can add a group and so replace the topology
    // that `group` refers to. Without members no heir is needed, and the 0 is a mere filler.
    const bool hasMembers = !group.isEmpty() || !group.getPolylineMembers()->isEmpty();
    const int heir = hasMembers ? activateFaceGroup(heirName.isEmpty() ? defaultGroupName : heirName) : 0;
    if (hasMembers && (heir < 0 || heir == removed))
        return KY_ILLEGAL_ARGUMENT_ERROR;

    // Groups above the removed one move down by one. With removed = 1 and heir = 3, index 1
    // becomes 3 and then 2, index 2 becomes 1, and 0 stays.
    const auto renumber = [&](quint16& index) {
        const int owner = index == removed ? heir : index;
        index = quint16(owner > removed ? owner - 1 : owner);
    };
    KyMeshTopology& topology = editTopology();
    for (KyFacet& facet : topology.facets)
        renumber(facet.m_faceGroupIdx);
    std::for_each(topology.lineFaceGroups.begin(), topology.lineFaceGroups.end(), renumber);
    topology.faceGroups.erase(removed);
    // The old number may no longer fit after the erase; -1 makes the next added element choose the
    // default group.
    m_activeFaceGroup = -1;
    finishEdit();
    return KY_NO_ERROR;
}

void KyFacetMesh::setUVList(KyMap* uvs)
{
    m_uvs = uvs;
}

// Removal

bool KyFacetMesh::dropUnusedVertices(KyIndexChangeSet* changes)
{
    // Visits only the corners in use, as the fourth entry of a triangle is no vertex, and then the
    // polyline points. The indices must be valid, because they subscript the tables below
    // directly.
    const auto forEachReference = [](KyMeshTopology& topology, auto visit) {
        for (KyFacet& facet : topology.facets)
            std::for_each_n(facet.m_vertIdx, facet.cornerCount(), visit);
        std::for_each(topology.pointVertices.begin(), topology.pointVertices.end(), visit);
    };
    std::vector<bool> used(getNumVertices());
    forEachReference(*m_topology, [&](int vertex) { used[vertex] = true; });
    int usedCount = 0;
    std::vector<int> oldToNew = compactNumbering(used, usedCount);
    // So far the topology was only read, so a mesh with nothing to drop goes on sharing it.
    if (usedCount == getNumVertices())
        return false;

    forEachReference(editTopology(), [&](int& vertex) { vertex = oldToNew[vertex]; });
    remapVertices(oldToNew, usedCount);
    // The map is moved away last, since the steps above still read it. Calling finishEdit is left
    // to the callers.
    if (changes)
        changes->addChangeMap(KyIndexChangeSet::Vertices, std::move(oldToNew), usedCount);
    return true;
}

KyFacetMeshPtr KyFacetMesh::removeUnusedVertices(KyIndexChangeSet* changes) const
{
    KyFacetMeshPtr copy = makeCopy();
    // Null tells the caller that every vertex is in use; `changes` then gets no map.
    if (!copy->dropUnusedVertices(changes))
        return nullptr;
    copy->finishEdit();
    return copy;
}

void KyFacetMesh::removeFacetList(int count, const int* facets, KyIndexChangeSet* changes)
{
    std::vector<bool> kept(getNumFacets(), true);
    // Duplicates and indices outside the mesh have no effect.
    std::for_each_n(facets, count, [&](int facet) {
        if (facet >= 0 && facet < getNumFacets())
            kept[facet] = false;
    });
    int keptCount = 0;
    std::vector<int> oldToNew = compactNumbering(kept, keptCount);

    KyMeshTopology& topology = editTopology();
    for (int old = 0; old < int(kept.size()); ++old) {
        if (!kept[old])
            continue;
        // A record moves to an equal or lower index, so going upwards never overwrites one that is
        // still to be read.
        KyFacet& facet = topology.facets[oldToNew[old]] = topology.facets[old];
        topology.facetFlags[oldToNew[old]] = topology.facetFlags[old];
        // A fan's marker follows the renumbering: if facet 0 is removed ahead of a fan that starts
        // at 2, the marker goes from -4 to -3. If the fan's own first triangle is removed, the map
        // gives -1, which turns the remaining ones into plain triangles.
        if (facet.isPolygonFan())
            facet.setFirstFanFacet(oldToNew[facet.firstFanFacet()]);
    }
    setNumFacets(keptCount);
    if (changes)
        changes->addChangeMap(KyIndexChangeSet::Facets, std::move(oldToNew), keptCount);
    dropUnusedVertices(changes);
    finishEdit();
}

KyFacetMeshPtr KyFacetMesh::createOptimizedLineMesh(KyIndexChangeSet* changes) const
{
    KyFacetMeshPtr copy = makeCopy();
    // The result is ignored because a copy is returned even when no vertex is dropped, unlike in
    // removeUnusedVertices.
    copy->dropUnusedVertices(changes);
    copy->finishEdit();
    if (changes) {
        // Dropping vertices does not reorder the lines, so their map is the identity.
        std::vector<int> unchanged(getNumPolylines());
        std::iota(unchanged.begin(), unchanged.end(), 0);
        changes->addChangeMap(KyIndexChangeSet::Polylines, std::move(unchanged), getNumPolylines());
    }
    return copy;
}

// Subdivision

int KyFacetMesh::getCurrentSubDivisionLevel() const
{
    return m_subdivision ? m_subdivision->getLevel() : 0;
}

void KyFacetMesh::subdivide(int level)
{
    if (level < 1 || getNumFacets() == 0)
        return;
    finishEdit();
    const auto calc = KyOpenSubDivCalc::findOrCreate(*this, *m_topology, level);
    if (!calc)
        return;
    // Reached only with a calculation at hand; without one the mesh keeps its shape. Vertices,
    // topology and UVs index each other and must be replaced together, and the calculation is kept
    // for getCurrentSubDivisionLevel.
    replaceVertices(calc->refineVertices(getVertices()));
    m_topology = calc->getTopology();
    m_uvs = calc->getUVs();
    m_subdivision = calc;
}
