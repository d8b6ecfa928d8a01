/*
 * Lets one skeleton follow another, with placement and pose handled apart. Placement comes from
 * getTransformParent, which puts the target in the node parent's place; poses come from
 * KyBone::getPose, which looks up the target's bone of the same name. Changes travel as signals: a
 * moved bone tells its skeleton, which emits bonesMoved, and a follower then drops its transform
 * and emits its own bonesMoved, so that chains of followers hear of it. A target also lists its
 * followers by plain pointer, so setFollowTarget and the destructor must keep both ends in step.
 */
#include "kycore/scene/KySkeleton.h"

#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"

#include <QVariant>

namespace {

void collectBones(const KyNode& node, QList<KyBone*>& bones)
{
    // A child that is no bone ends its branch: bones below it are not collected.
    for (KyNode* child : node.getNodeChildren()) {
        if (auto* bone = qobject_cast<KyBone*>(child)) {
            bones.append(bone);
            collectBones(*bone, bones);
        }
    }
}

} // namespace

KySkeleton* KyBone::getSkeleton() const
{
    return getNodeParent() ? getNodeParent()->getSkeleton() : nullptr;
}

KyMatrix3 KyBone::getPose(KyTime time) const
{
    const KySkeleton* skeleton = getSkeleton();
    const bool follows = skeleton && skeleton->getFollowTarget() && skeleton->getFollowMode() == KySkeleton::FollowPose;
    const KyBone* leader = follows ? skeleton->getFollowTarget()->findBone(getName()) : nullptr;
    // The leader's pose already includes that of the skeleton it follows in turn, so poses add up
    // along a chain.
    return leader ? KyNode::getPose(time) * leader->getPose(time) : KyNode::getPose(time);
}

void KyBone::poseChanged()
{
    invalidateTransform();
    if (KySkeleton* skeleton = getSkeleton())
        skeleton->handleBonesMoved();
}

KyElement* KyBone::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyBone(this, context);
}

KySkeleton::KySkeleton()
{
    createFollowMode();
}

KySkeleton::KySkeleton(const KySkeleton* source, KyElementDuplicateContext* context) : KyNode(source, context)
{
    createFollowMode();
    for (const QByteArray& name : source->m_projectionOptions.dynamicPropertyNames())
        m_projectionOptions.setProperty(name, source->m_projectionOptions.property(name));
    // The target is set only on resolve, when copyOrSame can pick its copy if it was duplicated
    // too.
    connect(context, &KyElementDuplicateContext::resolve, this,
            [this, context, target = source->getFollowTarget()] { setFollowTarget(context->copyOrSame(target)); });
}

KySkeleton::~KySkeleton()
{
    if (m_followTarget)
        m_followTarget->m_followers.removeOne(this);
    // Cleared by hand because a QPointer becomes null only in the QObject destructor, after the
    // parts of this class are gone.
    for (KySkeleton* follower : qAsConst(m_followers))
        follower->m_followTarget = nullptr;
}

QList<KySkeleton*> KySkeleton::getFollowers() const
{
    QList<KySkeleton*> followers = m_followers;
    // Without a scene each comparison is false, and the stable sort leaves the followers in the
    // order in which they began to follow.
    std::stable_sort(followers.begin(), followers.end(), [](KySkeleton* a, KySkeleton* b) {
        return kyScene && kyScene->findNodeIndex(a) < kyScene->findNodeIndex(b);
    });
    return followers;
}

void KySkeleton::createFollowMode()
{
    m_followMode = new KyEnumProperty("Follow Mode", false, false);
    m_followMode->addItem("Pose", FollowPose);
    m_followMode->addItem("Placement Only", FollowPlacementOnly);
    addProperty(m_followMode);
    connect(m_followMode, &KyProperty::currentValueChanged, this, &KySkeleton::handleTargetMoved);
}

QList<KyBone*> KySkeleton::getAllBones() const
{
    QList<KyBone*> bones;
    collectBones(*this, bones);
    return bones;
}

KyBone* KySkeleton::findBone(const QString& name) const
{
    for (KyBone* bone : getAllBones()) {
        if (bone->getName() == name)
            return bone;
    }
    return nullptr;
}

QObject* KySkeleton::getFollowingProjectionOptionsObject()
{
    return &m_projectionOptions;
}

int KySkeleton::getFollowMode() const
{
    return m_followMode->getValue();
}

KyError KySkeleton::setFollowTarget(KySkeleton* target)
{
    if (target == m_followTarget)
        return KY_NO_ERROR;
    // Poses and transform parents are found by going from target to target, which in a cycle would
    // never end.
    if (target && target->dependsOn(this))
        return KY_ILLEGAL_ARGUMENT_ERROR;

    if (m_followTarget) {
        disconnect(m_followTarget, nullptr, this, nullptr);
        m_followTarget->m_followers.removeOne(this);
    }
    m_followTarget = target;
    if (target) {
        target->m_followers.append(this);
        connect(target, &KyNode::transformChanged, this, &KySkeleton::invalidateTransform);
        connect(target, &KySkeleton::bonesMoved, this, &KySkeleton::handleTargetMoved);
        connect(target, &QObject::destroyed, this, &KySkeleton::handleTargetMoved);
    }
    handleTargetMoved();
    emit followTargetChanged();
    return KY_NO_ERROR;
}

const KyNode* KySkeleton::getTransformParent() const
{
    // The follow mode is not asked here: placement follows the target in both modes.
    return m_followTarget ? m_followTarget : getNodeParent();
}

void KySkeleton::handleBonesMoved()
{
    if (getObject())
        getObject()->invalidateCache();
    emit bonesMoved();
}

void KySkeleton::handleTargetMoved()
{
    invalidateTransform();
    emit bonesMoved();
}

KyElement* KySkeleton::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KySkeleton(this, context);
}
