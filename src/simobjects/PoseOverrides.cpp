/*
 * Holds scene properties at fixed values through one shared controller, so that geometry can be
 * built without its pose. Morphs are held at 1 together with their linked properties, figures stop
 * following others, and bone rotations and translations are held at 0. Zeroing a skeleton skips
 * controls that are already held, so a morph has to be driven first if its effect on the bones is
 * to stay.
 */
#include "simobjects/PoseOverrides.h"

#include "hairfollow/FollowNodes.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KySkeleton.h"

namespace KyMobrixSimulation {

void PoseOverrides::driveBaseMorph(const KyMorph& morph)
{
    hold(morph.getValueChannel(), 1.0);
    const QList<KyController*> readers = morph.getValueChannel()->getSlaveControllers();
    for (KyController* reader : readers) {
        const auto* link = qobject_cast<const KyERCLink*>(reader);
        if (!link || !link->getOwner())
            continue;
        // With the morph at 1, a DeltaAdd link of scalar 0.5 holds its owner at 0.5 and a Subtract
        // link holds it at -1; other link types are passed over.
        if (link->getType() == KyERCLink::DeltaAdd)
            hold(link->getOwner(), static_cast<float>(link->getScalar()));
        else if (link->getType() == KyERCLink::Subtract)
            hold(link->getOwner(), -1.0);
    }
}

void PoseOverrides::detachFromFollowedPose(const KySkeleton& skeleton)
{
    if (skeleton.getFollowMode() != KySkeleton::FollowPlacementOnly)
        hold(skeleton.getFollowModeControl(), KySkeleton::FollowPlacementOnly);
}

void PoseOverrides::zeroSkeletonPose(const KySkeleton& skeleton)
{
    for (const KyBone* bone : skeleton.getAllBones()) {
        for (KyFloatProperty* control : {bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl(),
                                         bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl()}) {
            // Without this check a bone offset just set by driveBaseMorph would be replaced by 0.
            if (!isDrivenByOwnController(*control))
                hold(control, 0.0);
        }
    }
}

void PoseOverrides::zeroParentFigurePoses(const KyNode& node)
{
    KyNode* carrier = node.getNodeParent();
    firstAncestorObject(carrier);
    // Climbs the chain of followed figures; the last one follows nobody and is only zeroed. If the
    // carrier is no skeleton, the cast gives null and nothing is overridden.
    for (auto* skeleton = qobject_cast<KySkeleton*>(carrier); skeleton; skeleton = skeleton->getFollowTarget()) {
        if (skeleton->getFollowTarget())
            detachFromFollowedPose(*skeleton);
        zeroSkeletonPose(*skeleton);
    }
}

bool PoseOverrides::isDrivenByOwnController(const KyNumericProperty& property) const
{
    // Only the last controller in the property's list is looked at, and it must belong to this
    // object's m_controller.
    const auto* last =
        qobject_cast<const KyChildComponentController*>(property.getController(property.getNumControllers() - 1));
    return last && last->getParentController() == &m_controller;
}

} // namespace KyMobrixSimulation
