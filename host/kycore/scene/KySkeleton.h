#pragma once

#include "kycore/scene/KyNode.h"

class KyEnumProperty;

/// A joint. It belongs to the skeleton above it, with only bones in between.
class KyBone : public KyNode
{
    Q_OBJECT

public:
    using KyNode::KyNode;

    KyMatrix3 getPose(KyTime time) const override;

public slots:
    KySkeleton* getSkeleton() const override;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

protected:
    void poseChanged() override;
};

/// The root of a set of bones. One that follows another, as a garment follows a body, moves with it, and its bones
/// add the pose of the other's bones of the same names to their own.
class KySkeleton : public KyNode
{
    Q_OBJECT

public:
    enum FollowMode { FollowPose = 0, FollowPlacementOnly = 1 };
    Q_ENUM(FollowMode)

    KySkeleton();
    KySkeleton(const KySkeleton* source, KyElementDuplicateContext* context);
    ~KySkeleton() override;

    /// The skeletons that follow this one, in the scene's order.
    QList<KySkeleton*> getFollowers() const;
    /// Depth first.
    QList<KyBone*> getAllBones() const;
    /// Its Qt property "disableMorphProjection" keeps the followed figure's morphs off this one.
    Q_INVOKABLE QObject* getFollowingProjectionOptionsObject();

public slots:
    KySkeleton* getSkeleton() const override { return const_cast<KySkeleton*>(this); }
    KyBone* findBone(const QString& name) const;

    KySkeleton* getFollowTarget() const { return m_followTarget; }
    /// Refuses a cycle; null ends the following.
    KyError setFollowTarget(KySkeleton* target);
    int getFollowMode() const;
    KyEnumProperty* getFollowModeControl() const { return m_followMode; }

signals:
    /// A bone of this skeleton, or of one that it follows, moved.
    void bonesMoved();
    void followTargetChanged();

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

protected:
    const KyNode* getTransformParent() const override;

private:
    friend class KyBone;
    void createFollowMode();
    void handleBonesMoved();
    void handleTargetMoved();

    QPointer<KySkeleton> m_followTarget;
    QList<KySkeleton*> m_followers;
    KyEnumProperty* m_followMode = nullptr;
    QObject m_projectionOptions;
};
