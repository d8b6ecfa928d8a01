#pragma once

#include "kycore/geometry/KyFaceGroup.h"
#include "kycore/geometry/KyFacet.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

class KyOpenSubDivCalc;

/// The material groups or the face groups of a mesh, found by name in constant time.
struct KyGroupTable {
    int count() const { return int(groups.size()); }
    /// Null for an index out of range.
    const KyFaceGroup* at(int index) const { return index >= 0 && index < count() ? &groups[index] : nullptr; }
    int find(const QString& name) const;
    /// -1 when a new group's index would not fit into 16 bits.
    int findOrAdd(const QString& name);
    void erase(int index);

    /// Groups are added and removed only by the calls above, which keep the names' index.
    std::vector<KyFaceGroup> groups;

private:
    QHash<QString, int> m_indices;
};

/// Subdivision tables made for a topology. A copy starts empty, since a topology is only copied to be changed.
struct KySubdivisionCache {
    KySubdivisionCache() = default;
    KySubdivisionCache(const KySubdivisionCache&) {}

    std::mutex mutex;
    std::vector<std::shared_ptr<const KyOpenSubDivCalc>> entries;
};

/// What the copies of a `KyFacetMesh` share. Private to the geometry classes.
struct KyMeshTopology {
    int facetCount() const { return int(facets.size()); }
    int lineCount() const { return int(lineOffsets.size()) - 1; }
    void resizeLines(int lineCount, int pointCount);

    /// The number of facets of the intact fan that starts at `facet`; 0 when none does.
    int fanLength(int facet) const;

    bool isFinished(int vertexCount) const { return !changed && int(vertexFacetOffsets.size()) == vertexCount + 1; }
    /// Rebuilds everything derived.
    void finish(int vertexCount);

    std::vector<KyFacet> facets;
    std::vector<quint8> facetFlags;

    std::vector<int> lineOffsets{0};
    std::vector<int> pointVertices;
    std::vector<int> pointUVs;
    std::vector<quint8> lineFlags;
    std::vector<quint16> lineMaterials;
    std::vector<quint16> lineFaceGroups;
    std::vector<int> lineCages;

    KyGroupTable materials;
    KyGroupTable faceGroups;

    // Derived, as of the last `finish`.
    bool changed = false;
    std::vector<KyEdge> edges;
    std::vector<int> vertexFacetOffsets{0};
    std::vector<int> vertexFacets;
    KySubdivisionCache subdivisions;
};
