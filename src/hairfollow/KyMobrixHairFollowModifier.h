#pragma once

#include "hairfollow/FollowNodes.h"
#include "hairfollow/KyHairFollowBinding.h"
#include "hairfollow/KyTriCorrespondence.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/scene/KyModifier.h"

/// Binds each polyline of a hair node to a triangle of the surface it grows from, which is that of the first ancestor
/// with an object, and carries the hair rigidly with that triangle.
///
/// The output mesh gets the binding attached as a `KyLineTriBaryList`, with this modifier as its source and the
/// surface's current world-space mesh as its triangle mesh. The hair node's own transform cancels out: moving the node
/// does not move bound hair.
class KyMobrixHairFollowModifier : public KyMeshModifier
{
    Q_OBJECT

public:
    enum HairMeshAssociation : int { ClosestToRootSegment = 0, ClosestToRootPoint = 1 };
    Q_ENUM(HairMeshAssociation)

    KyMobrixHairFollowModifier();
    /// The copy starts unbound.
    KyMobrixHairFollowModifier(const KyMobrixHairFollowModifier* source, KyElementDuplicateContext* context);
    ~KyMobrixHairFollowModifier() override;

    /// Refuses an empty name.
    void setName(const QString& name) override;
    /// Hair without a usable surface is no error. Whenever the hair is not bound, the mesh is left as it came.
    KyError apply(KyVertexMesh& mesh, KyNode& node) override { return applyFollow(mesh, node, false); }
    KyError applyInverse(KyVertexMesh& mesh, KyNode& node) override { return applyFollow(mesh, node, true); }
    bool canLoadFromAutoLocation() const override { return false; }

    RootSearchSettings searchSettings() const;
    /// As of the last evaluation, as are the next three.
    const KyTriCorrespondence& correspondence() const { return m_correspondence; }
    /// The roots on the welded, unsubdivided surface.
    const KyLineTriBaryList& baseLineTriBaryList() const { return m_binding.baseList(); }
    /// The roots on `getBaseCorrespondenceMesh`.
    const QVector<KyTriBaryPnt>& rootLocations() const { return m_binding.rootLocations(); }
    int rootLocationCount() const { return rootLocations().size(); }

public slots:
    /// When on, the hair stays where it is but is still bound.
    KyBoolProperty* getDisableTargetSurfaceTransformsControl() const;
    bool getDisableTargetSurfaceTransforms() const;
    void setDisableTargetSurfaceTransforms(bool onOff);

    /// The surface's material groups to bind to; none means all.
    KyStringProperty* getFollowGroupsIncludeControl() const;
    QStringList getFollowGroupsInclude() const;
    void setFollowGroupsInclude(const QStringList& grps);
    KyStringProperty* getFollowGroupsExcludeControl() const;
    QStringList getFollowGroupsExclude() const;
    void setFollowGroupsExclude(const QStringList& grps);

    KyEnumProperty* getHairMeshAssociationControl() const;
    HairMeshAssociation getHairMeshAssociation() const;
    void setHairMeshAssociation(HairMeshAssociation association);

    /// The surface as the roots were searched on it, in the hair's object space; null when unbound.
    KyFacetMesh* getBaseCorrespondenceMesh() const { return m_binding.bindMesh(); }
    /// Makes the next evaluation search the roots again, as is needed after base vertices were moved.
    void resetTriCorrespondence();

protected slots:
    void remapForTopologyChangeSlot(KyShape* shape, const KyIndexChangeSet* changeSet);
    void handleHairGenerationSettingsChanged();
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    void createProperties(const KyMobrixHairFollowModifier* source, KyElementDuplicateContext* context);
    KyError applyFollow(KyVertexMesh& mesh, KyNode& node, bool inverse);
    KyError followSurface(KyFacetMesh& output, const KyNode& hairNode, KyNode& targetNode, bool inverse);
    void watchTarget(KyObject* object);
    void unbind();
    void forgetTarget();

    KyTriCorrespondence m_correspondence;
    KyHairFollowBinding m_binding;
    QPointer<KyObject> m_targetObject;
    std::vector<KyProperty*> m_controls;
};
