#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/geometry/KyFaceGroup.h"
#include "kycore/geometry/KyFacet.h"
#include "kycore/geometry/KyMap.h"
#include "kycore/geometry/KyVertexMesh.h"

#include <QStringList>

#include <memory>
#include <mutex>

class KyFacetMesh;
class KyIndexChangeSet;
class KyOpenSubDivCalc;
struct KyMeshTopology;

using KyFacetMeshPtr = KyTSharedPointer<KyFacetMesh>;

/// A mesh of facets and polylines, each in exactly one material group and one face group.
///
/// Copies own their vertices and share everything else until one of them changes it, so a copy costs one pass over
/// the vertices. That is why reading (`get...`) and writing (`edit...`) have different names. Any change of topology
/// invalidates the arrays and groups handed out before it. Appending is amortised O(1).
///
/// Indices are trusted: whoever builds a mesh from outside data asks `hasValidIndices` before `finishEdit`.
class KyFacetMesh : public KyVertexMesh
{
    Q_OBJECT
public:
    enum SubDAlgorithm { Catmark = 0, Bilinear = 1, Loop = 2, CatmullClarkLegacy = 3 };
    Q_ENUM(SubDAlgorithm)

    /// Name of the group made for elements that are added while none is active.
    static constexpr const char* defaultGroupName = "Default";

    KyFacetMesh();
    ~KyFacetMesh() override;

    KyFacetMeshPtr makeCopy() const { return KyFacetMeshPtr(clone()); }
    /// Becomes a copy of `source` in all but the name, reusing the vertex array.
    void copyFrom(const KyFacetMesh& source);

    /// After a change of topology, rebuilds edges, adjacency, normal indices and the groups' member lists.
    void finishEdit() override;
    /// Whether every vertex index, group index and polyline offset is in range.
    bool hasValidIndices() const;

    // Facets

    const KyFacet* getFacetsPtr() const;
    KyFacet* editFacets();
    /// One byte of `KyFacet::Flag` bits a facet.
    const quint8* getFacetFlagsPtr() const;
    quint8* editFacetFlags();

    /// Resizes; new facets are to be filled in through `editFacets`.
    void setNumFacets(int count);
    /// Reserves room only.
    void preSizeFacets(int count);
    /// Adds a quad, or a triangle when the fourth vertex is negative, to the active groups and returns its index.
    /// `uvs` may be null.
    int addFacet(const int vertices[4], const int uvs[4] = nullptr, quint8 flags = 0);
    /// Adds a face of three or more corners, above four as a fan, and returns the index of its first facet.
    int addPolygon(int cornerCount, const int* vertices, const int* uvs = nullptr, quint8 flags = 0);
    /// Reads back the face that starts at `facet`, a whole polygon when that is the first of a fan, and returns the
    /// number of facets it spans.
    int getPolygon(int facet, std::vector<int>& vertices, std::vector<int>& uvs) const;
    void removeAllFacets();

    /// Unit, area-weighted normals, one a vertex; zero where no facet has area. Computed when first asked for.
    const KyPnt3* getNormalsPtr() const;
    int getNumNormals() const { return getNumVertices(); }

    /// Edges as of the last `finishEdit`, in the order in which the facets first use them.
    const KyEdge* getEdgesPtr() const;
    /// The facets around vertex v, ascending, are `facetIndices[offsets[v]]` up to `facetIndices[offsets[v + 1]]`.
    /// Returns the vertex count, or -2 while a change of topology awaits `finishEdit`.
    int getVertexOffsetsToFacetIndices(const int*& offsets, const int*& facetIndices) const;

    // Polylines. Line i owns the points from offsets[i] up to offsets[i + 1]; it may have one point or none.

    int getNumPolylinePoints() const;
    const int* getConstPolylineIndexOffsets() const;  ///< One a line, and the point count.
    const int* getConstPolylineVertexIndices() const; ///< One a point.
    const int* getConstPolylineUVIndices() const;     ///< One a point; negative for none.
    const quint8* getConstPolylineFlags() const;      ///< One a line, as are the next three.
    const quint16* getConstPolylineMaterialIndices() const;
    const quint16* getConstPolylineGroupIndices() const;
    const int* getConstPolylineCageIndices() const; ///< A new line's is its own index.

    /// The same arrays for writing.
    struct PolylineArrays {
        int* indexOffsets;
        int* vertexIndices;
        int* uvIndices;
        quint8* flags;
        quint16* materialIndices;
        quint16* groupIndices;
        int* cageIndices;
    };
    PolylineArrays editPolylines();

    /// Resizes to `lineCount + segmentCount` points and sets the last offset; the rest is for `editPolylines`.
    void setNumPolylines(int lineCount, int segmentCount);
    /// Reserves room only.
    void preSizePolylines(int lineCount, int segmentCount);
    /// Adds a line to the active groups and returns its index. `uvs` may be null.
    int addPolyline(int pointCount, const int* vertices, const int* uvs = nullptr, quint8 flags = 0);
    int addPolylineRootSegment(int vertex0, int vertex1, int uv0, int uv1, quint8 flags = 0);
    /// Does nothing without a line.
    void addSegmentToLastPolyline(int vertex, int uv);
    /// Keeps the vertices and the groups.
    void removeAllPolylines();

    // Groups. Look-ups answer null or -1 for what does not exist. A new mesh has no groups.

    const KyFaceGroup* getMaterialGroup(int index) const;
    const KyFaceGroup* findMaterialGroup(const QString& name) const;
    const KyFaceGroup* getFaceGroup(int index) const;
    const KyFaceGroup* findFaceGroup(const QString& name) const;

    /// Elements added from now on join this group, which is made when missing. Returns its index; -1, changing
    /// nothing, for an unknown index or when the 65,536 groups are used up.
    int activateMaterial(const QString& name);
    int activateMaterial(int index);
    int activateFaceGroup(const QString& name);
    int activateFaceGroup(int index);
    /// Members move to `heirName`, or to the default group when that is empty.
    KyError removeFaceGroup(const QString& name, const QString& heirName = QString());

    // UVs

    /// May be null. Copies of the mesh share the map: to change the UVs of one of them, give it a new map.
    KyMap* getUVs() const { return m_uvs.get(); }
    /// Takes a reference; normally a `KyUVSet`.
    void setUVList(KyMap* uvs);

    // Removal. Results are finished, keep the order of what remains and all groups, and report what was renumbered
    // to `changes`, which may be null.

    /// A copy without the vertices that no facet or polyline uses, or null when there are none.
    KyFacetMeshPtr removeUnusedVertices(KyIndexChangeSet* changes) const;
    /// Removes the listed facets and every vertex that is unused afterwards. What is left of a polygon that loses
    /// some of its fan becomes plain triangles.
    void removeFacetList(int count, const int* facets, KyIndexChangeSet* changes);
    /// A copy without unused vertices. Always reports a polyline map.
    KyFacetMeshPtr createOptimizedLineMesh(KyIndexChangeSet* changes) const;

    // Subdivision

    SubDAlgorithm getSubDAlgorithm() const { return m_subDAlgorithm; }
    void setSubDAlgorithm(SubDAlgorithm algorithm) { m_subDAlgorithm = algorithm; }
    /// Refines the facets in place, as `KyOpenSubDivCalc` describes. The tables are made once for all meshes that
    /// share this topology. Does nothing below level 1 or without facets.
    void subdivide(int level);
    /// The tables that produced this mesh; null for one that was not subdivided.
    const KyOpenSubDivCalc* getOpenSubDivCalc() const { return m_subdivision.get(); }

    /// Whether both meshes have as many vertices and as many facets.
    bool hasSameCounts(const KyFacetMesh& other) const
    {
        return getNumVertices() == other.getNumVertices() && getNumFacets() == other.getNumFacets();
    }
    /// Whether both meshes are copies of one topology that neither has changed since.
    bool sharesTopologyWith(const KyFacetMesh& other) const { return m_topology == other.m_topology; }

public slots:
    int getNumFacets() const;
    /// A quad counts as two.
    int getNumTriangles() const;
    int getNumEdges() const;
    int getNumPolylines() const;
    /// Points less lines.
    int getNumPolylineSegments() const;
    int getNumMaterialGroups() const;
    int getNumFaceGroups() const;
    int findMaterialGroupIndex(const QString& name) const;
    int findFaceGroupIndex(const QString& name) const;
    QStringList getMaterialGroupNames() const;
    /// Empty for an index out of range.
    QVector<int> getFacetVertexIndices(int facet) const;
    QVector<int> getPolylineVertexIndices(int line) const;
    int getCurrentSubDivisionLevel() const;

protected:
    KyFacetMesh* clone() const override;

private:
    KyMeshTopology& editTopology();
    bool dropUnusedVertices(KyIndexChangeSet* changes);

    std::shared_ptr<KyMeshTopology> m_topology;
    KyMapPtr m_uvs;
    SubDAlgorithm m_subDAlgorithm = Catmark;
    std::shared_ptr<const KyOpenSubDivCalc> m_subdivision;
    int m_activeMaterial = -1;
    int m_activeFaceGroup = -1;
    mutable std::mutex m_normalsMutex;
    mutable std::vector<KyVec3> m_normals;
};
