#pragma once

#include "kycore/geometry/KyMeshWeld.h"
#include "kycore/scene/KyFacetShape.h"

#include <optional>

class KyStringProperty;

/// The shape of a figure. It can be a graft, which is welded into the figure that its own figure follows, and it welds
/// the grafts that follow its figure, and theirs, into one assembly.
///
/// Each member is deformed by its own modifiers; the assembly is then subdivided as a whole, by this shape's settings.
class KyGraftingFigureShape : public KyFacetShape
{
    Q_OBJECT

public:
    KyGraftingFigureShape();
    KyGraftingFigureShape(const KyGraftingFigureShape* source, KyElementDuplicateContext* context);

    /// The node's current shape if it is of this class, else null.
    static KyGraftingFigureShape* of(const KyNode* node);

    const KyGraft& getGraft() const { return m_graft; }

    bool hasAssemblyGeometry() const override;
    KyVertexMesh* getAssemblyGeometry() const override;
    void doAssemblyFinalize(KyNode& node, KyVertexMesh& geometry, KyVertexMesh& assembly, bool allowResolutionChange,
                            bool rendering) override;
    int findAssemblyMaterialIndex(const KyMaterial* material) const override;
    KyMaterial* getAssemblyMaterial(int group) const override;

    /// Where the facets of a member of this assembly start in it. False for any other node.
    bool findFacetMapForGraft(const KyNode* member, int& facetOffset) const;
    /// For each facet of this shape's own mesh, its place after that start in any assembly; -1 when a graft hides it.
    QVector<int> getOrignalToWeldMeshMap() const;

public slots:
    /// Makes this shape a graft, as `KyGraft` describes; empty lists make it an ordinary shape again. Refuses vertex
    /// lists of different lengths.
    KyError setGraft(const QVector<int>& ownVertices, const QVector<int>& targetVertices,
                     const QVector<int>& hiddenTargetFacets);
    bool isGraft() const { return !m_graft.ownVertices.isEmpty(); }

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    struct Member {
        bool operator==(const Member& other) const;

        const KyGraftingFigureShape* shape;
        qint64 meshId;
        KyMeshWeld::Part part;
    };

    void createGraftProperties();
    QList<const KyGraftingFigureShape*> directGrafts() const;
    void collectMembers(int target, std::vector<Member>& members) const;
    /// Null without grafts. Brings `m_members` up to date as well.
    const KyMeshWeld* currentWeld() const;

    KyGraft m_graft;
    std::vector<KyStringProperty*> m_graftProperties;
    mutable std::vector<Member> m_members;
    mutable std::optional<KyMeshWeld> m_weld;
};
