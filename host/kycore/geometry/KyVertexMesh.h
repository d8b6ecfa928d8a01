#pragma once

#include "kycore/geometry/KyGeometry.h"
#include "kycore/math/KyBox3.h"
#include "kycore/math/KyVec3.h"

#include <QVector>

#include <atomic>
#include <vector>

class KyIndexList;
class KyMatrix3;
class KyVertexMesh;

using KyVertexMeshPtr = KyTSharedPointer<KyVertexMesh>;

/// Geometry made of vertices, in centimetres. Const members may be called from many threads at once.
class KyVertexMesh : public KyGeometry
{
    Q_OBJECT
public:
    KyVertexMesh();

    /// An independent mesh of the same class.
    KyVertexMeshPtr makeCopy() const { return KyVertexMeshPtr(clone()); }

    /// Brackets a change. `finishEdit` gives the mesh a new unique id and brings everything derived up to date.
    /// A modifier that only moves vertices needs neither.
    void beginEdit() { markEdited(); }
    virtual void finishEdit() { markEdited(); }

    /// Three packed floats a vertex. Asking for the writable array marks the normals stale, so ask anew for each
    /// round of writes, and prefer the const forms for reading.
    KyPnt3* getVerticesPtr();
    const KyPnt3* getVerticesPtr() const { return getConstVerticesPtr(); }
    const KyPnt3* getConstVerticesPtr() const { return reinterpret_cast<const KyPnt3*>(m_vertices.data()); }
    /// The same array as vectors.
    KyVec3* editVertices();
    const std::vector<KyVec3>& getVertices() const { return m_vertices; }

    /// Resizes, keeping the leading vertices; new ones lie at the origin. Returns the writable array.
    KyPnt3* setVertexArray(int count);
    /// Reserves room only.
    void preSizeVertexArray(int count) { m_vertices.reserve(count); }
    /// Returns the new vertex's index.
    int addVertex(const KyVec3& position);
    int addVertex(float x, float y, float z) { return addVertex(KyVec3(x, y, z)); }

    void translate(const KyVec3& offset);
    void transform(const KyMatrix3& matrix);

    /// Tight and always current, at the price of one pass over the vertices. A point at the origin for an empty mesh.
    KyBox3 getBoundingBox() const;

    /// Positive, different for every mesh, and new after each edit, `translate`, `transform` and `copyFrom`.
    qint64 getUniqueId() const { return m_uniqueId; }
    /// Names the original that this mesh descends from. Copies inherit it and keep it while their vertices only move;
    /// any edit of an original, and a change of topology in a copy, starts a new one.
    qint64 getCopyID() const { return m_copyId; }

    /// Brackets changes of the selection; the closing call emits `vertexSelectionChanged`.
    void beginVertexSelectionEdit() { m_selectionBeforeEdit = m_selection; }
    void finishVertexSelectionEdit();
    /// Selects or deselects the listed vertices and leaves the others alone. Indices out of range are ignored.
    void selectVerticesByIndexList(const KyIndexList& vertices, bool select = true);

public slots:
    int getNumVertices() const { return int(m_vertices.size()); }
    /// The origin for an index out of range.
    KyVec3 getVertex(int index) const;
    /// Ascending vertex indices.
    QVector<int> getSelectedVertices() const;
    void deselectAllVertices() { m_selection.clear(); }

signals:
    void vertexSelectionChanged();

protected:
    virtual KyVertexMesh* clone() const;
    void copyVerticesFrom(const KyVertexMesh& source);
    /// Moves vertex i to `oldToNew[i]`, dropping it when that is negative.
    void remapVertices(const std::vector<int>& oldToNew, int newCount);
    void replaceVertices(std::vector<KyVec3> vertices);
    void markEdited();
    void markTopologyChanged();

    /// Set whenever vertices may have moved; cleared by whoever caches something derived from them.
    mutable std::atomic<bool> m_verticesMoved{true};

private:
    std::vector<KyVec3> m_vertices;
    QVector<bool> m_selection; ///< May be shorter than the vertex array.
    QVector<bool> m_selectionBeforeEdit;
    qint64 m_uniqueId;
    qint64 m_copyId;
    bool m_isCopy = false;
};
