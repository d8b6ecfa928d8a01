/*
 * Helpers that lead from a hair node to the surface it follows. A caller first climbs to the
 * ancestor that has an object, then follows grafts from there to the node whose evaluated mesh is
 * to be read.
 */
#include "hairfollow/FollowNodes.h"

#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KySkinBinding.h"

KyObject* firstAncestorObject(KyNode*& node)
{
    while (node && !node->getObject())
        node = node->getNodeParent();
    return node ? node->getObject() : nullptr;
}

KyMobrixHairFollowModifier* findHairFollowModifier(const KyNode* node)
{
    if (!node || !node->getObject())
        return nullptr;
    const int section = followModifierStackSectionID();
    for (KyModifier* modifier : node->getObject()->getModifierListForSectionRange(section, section)) {
        if (auto* follow = qobject_cast<KyMobrixHairFollowModifier*>(modifier))
            return follow;
    }
    return nullptr;
}

int followModifierStackSectionID()
{
    constexpr int afterSkinning = 20000;
    return KySkinBinding::getDefaultModifierStackSectionID() + afterSkinning;
}

KyNode* followTargetNode(bool rendering, KyNode* node)
{
    // Grafts can be chained: with A grafted onto B and B onto C, the loop ends at C. Drawing and
    // rendering are asked separately, so the same node may lead to different targets in the two
    // cases.
    while (const auto* figure = qobject_cast<KyFigure*>(node)) {
        auto* followed = qobject_cast<KyFigure*>(figure->getFollowTarget());
        if (!followed || !(rendering ? figure->willGraftInRender() : figure->willGraftInDraw()))
            break;
        node = followed;
    }
    return node;
}
