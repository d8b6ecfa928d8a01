#pragma once

#include "hairfollow/RootSearch.h"
#include "kycore/geometry/KyLineTriBaryList.h"

#include <optional>

class KyFacetShape;
class KyNode;
struct KyTriCorrespondence;

/// The surface that hair grows from, and the one that stands in for it once it is evaluated.
struct FollowTarget {
    KyNode& targetNode;
    KyFacetShape& followShape; ///< The target's own shape, or that of the figure it is grafted onto.
    KyFacetMeshPtr baseMesh;   ///< The follow shape's welded base mesh; may be null.
    int subdivisionLevel;
    bool rendering;
};

/// Where the roots of a hair mesh sit on their surface, and everything that was decided from.
///
/// The roots are searched once, on the target's own unposed mesh. They are remapped to the welded and subdivided mesh
/// whenever its topology changes. Neither step depends on the pose.
class KyHairFollowBinding
{
public:
    void reset() { *this = {}; }

    /// Compares counts and settings, never positions: a target that only moves keeps its binding.
    bool isValidFor(const KyFacetShape& targetShape, const KyFacetMesh& hairMesh,
                    const RootSearchSettings& searchSettings) const;
    /// Searches the roots anew; `source` is who readers of the lists are referred to. False, leaving the binding
    /// unbound, when the shape has no mesh.
    bool bindHairsToTarget(QObject* source, const KyNode& hairNode, KyFacetShape& targetShape,
                           const KyFacetMesh& hairMesh, const RootSearchSettings& searchSettings);

    bool isRemappedFor(const FollowTarget& target) const;
    /// Fills both lists and the rest mesh, and records how in the correspondence. False when the target has no base
    /// mesh or cannot be subdivided. An unsupported subdivision algorithm gives true, with empty lists.
    bool remapBindingForMesh(const KyNode& hairNode, const FollowTarget& target, KyTriCorrespondence& correspondence);

    /// The target's mesh as the roots were searched on it, in the hair's object space; null when unbound.
    KyFacetMesh* bindMesh() const { return m_bindMesh; }
    const QVector<KyTriBaryPnt>& rootLocations() const { return m_rootLocations; }
    /// The roots on the welded mesh.
    const KyLineTriBaryList& baseList() const { return m_baseList; }
    /// The roots on the welded and subdivided mesh, which is the rest mesh.
    const KyLineTriBaryList& list() const { return m_list; }
    /// The evaluated mesh's topology in the rest pose, in the hair's object space.
    const KyFacetMesh* restMesh() const { return m_list.getTriMesh(); }

private:
    /// Polylines, segments and vertices.
    using HairCounts = std::array<int, 3>;
    /// Level, algorithm, vertex count, facet count and unique id of the base mesh.
    using RemapKey = std::array<qint64, 5>;

    static HairCounts countsOf(const KyFacetMesh& hairMesh);
    static RemapKey keyOf(const FollowTarget& target);
    void recordCorrespondence(const FollowTarget& target, KyTriCorrespondence& correspondence) const;
    bool remapToSubdivision(const FollowTarget& target, const KyFacetMeshPtr& restMesh,
                            KyTriCorrespondence& correspondence);
    void clearLists();

    QPointer<KyFacetShape> m_targetShape;
    RootSearchSettings m_searchSettings;
    HairCounts m_hairCounts{};
    QVector<KyTriBaryPnt> m_rootLocations;
    KyFacetMeshPtr m_bindMesh;
    KyLineTriBaryList m_baseList;
    KyLineTriBaryList m_list;
    std::optional<RemapKey> m_remapKey;
};
