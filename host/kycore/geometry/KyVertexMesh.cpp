/*
 * Keeps a mesh's vertices and their selection, with two ids that tell whether the mesh changed and
 * which original it descends from. Methods that change the vertices themselves go through
 * `markEdited`, or through `markTopologyChanged` when the vertex array is resized or renumbered.
 * Handing out the writable array sets only the moved flag, and new ids are then up to the caller's
 * edit bracket.
 */
#include "kycore/geometry/KyVertexMesh.h"

#include "kycore/geometry/KyIndexList.h"
#include "kycore/math/KyMatrix3.h"

namespace {

// Ids start at 1. Relaxed order is enough, since the numbers only have to differ between threads.
qint64 nextMeshId()
{
    static std::atomic<qint64> lastId{0};
    return lastId.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

KyVertexMesh::KyVertexMesh() : m_uniqueId(nextMeshId()), m_copyId(m_uniqueId) {}

KyVertexMesh* KyVertexMesh::clone() const
{
    // Makes a plain `KyVertexMesh`, so a subclass has to override this for `makeCopy` to keep its
    // class.
    auto* copy = new KyVertexMesh;
    copy->setObjectName(objectName());
    copy->copyVerticesFrom(*this);
    return copy;
}

void KyVertexMesh::copyVerticesFrom(const KyVertexMesh& source)
{
    m_vertices = source.m_vertices;
    m_selection = source.m_selection;
    m_copyId = source.m_copyId;
    // Has to be set before `markEdited`, which would otherwise overwrite the copy id just
    // inherited.
    m_isCopy = true;
    copyTrackingAttributes(source);
    markEdited();
}

void KyVertexMesh::markEdited()
{
    m_verticesMoved.store(true, std::memory_order_relaxed);
    m_uniqueId = nextMeshId();
    // An original with id 5 that is edited gets, say, 9 for both ids. A copy made earlier keeps
    // copy id 5 through its own edits.
    if (!m_isCopy)
        m_copyId = m_uniqueId;
}

void KyVertexMesh::markTopologyChanged()
{
    markEdited();
    // Applies to copies too, and comes after `markEdited` to pick up the new unique id.
    m_copyId = m_uniqueId;
}

KyVec3* KyVertexMesh::editVertices()
{
    m_verticesMoved.store(true, std::memory_order_relaxed);
    return m_vertices.data();
}

KyPnt3* KyVertexMesh::getVerticesPtr()
{
    // Depends on `KyVec3` having the layout of `KyPnt3`, three packed floats.
    return reinterpret_cast<KyPnt3*>(editVertices());
}

KyVec3 KyVertexMesh::getVertex(int index) const
{
    return index >= 0 && index < getNumVertices() ? m_vertices[index] : KyVec3();
}

KyPnt3* KyVertexMesh::setVertexArray(int count)
{
    if (count != getNumVertices()) {
        // A negative count empties the mesh. The selection is only ever cut here, since one
        // shorter than the vertex array is allowed.
        m_vertices.resize(std::max(count, 0));
        if (m_selection.size() > getNumVertices())
            m_selection.resize(getNumVertices());
        markTopologyChanged();
    }
    return getVerticesPtr();
}

int KyVertexMesh::addVertex(const KyVec3& position)
{
    m_vertices.push_back(position);
    markTopologyChanged();
    return getNumVertices() - 1;
}

void KyVertexMesh::replaceVertices(std::vector<KyVec3> vertices)
{
    m_vertices = std::move(vertices);
    markEdited();
}

// `oldToNew` needs an entry for each present vertex, each below `newCount`. With 0, -1, 1 and a
// count of 2, vertex 1 goes and vertex 2 becomes 1. When two vertices share a target, the later
// position wins and either one's selection is enough.
void KyVertexMesh::remapVertices(const std::vector<int>& oldToNew, int newCount)
{
    std::vector<KyVec3> vertices(newCount);
    QVector<bool> selection(m_selection.isEmpty() ? 0 : newCount);
    for (int old = 0; old < getNumVertices(); ++old) {
        if (oldToNew[old] < 0)
            continue;
        vertices[oldToNew[old]] = m_vertices[old];
        // `value` gives false past the end of a selection shorter than the vertex array.
        if (m_selection.value(old))
            selection[oldToNew[old]] = true;
    }
    m_vertices = std::move(vertices);
    m_selection = selection;
    markTopologyChanged();
}

void KyVertexMesh::translate(const KyVec3& offset)
{
    for (KyVec3& vertex : m_vertices)
        vertex += offset;
    markEdited();
}

void KyVertexMesh::transform(const KyMatrix3& matrix)
{
    // With a local copy, the compiler need not assume that writing a vertex may change the matrix.
    const KyMatrix3 unaliased = matrix;
    for (KyVec3& vertex : m_vertices)
        vertex = unaliased.multVec(vertex);
    markEdited();
}

KyBox3 KyVertexMesh::getBoundingBox() const
{
    if (m_vertices.empty())
        return {KyVec3(), KyVec3()};
    KyBox3 box;
    for (const KyVec3& vertex : m_vertices)
        box.include(vertex);
    return box;
}

void KyVertexMesh::finishVertexSelectionEdit()
{
    // Empties the saved selection while comparing, and stays silent when nothing changed.
    if (std::exchange(m_selectionBeforeEdit, {}) != m_selection)
        emit vertexSelectionChanged();
}

void KyVertexMesh::selectVerticesByIndexList(const KyIndexList& vertices, bool select)
{
    // Brings a shorter selection up to full length, with false for the new entries, so that each
    // valid index can be written.
    m_selection.resize(getNumVertices());
    for (const int vertex : vertices) {
        if (vertex >= 0 && vertex < getNumVertices())
            m_selection[vertex] = select;
    }
}

QVector<int> KyVertexMesh::getSelectedVertices() const
{
    QVector<int> selected;
    for (int vertex = 0; vertex < m_selection.size(); ++vertex) {
        if (m_selection[vertex])
            selected.append(vertex);
    }
    return selected;
}
