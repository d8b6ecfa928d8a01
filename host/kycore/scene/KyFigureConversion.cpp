/*
 * Replaces a prop by a new figure: it duplicates the object, copies name, label, placement and
 * presentation, adds one root bone and puts the figure under the prop's parent, or straight into
 * the scene if there is none. Only after that are the prop's children moved and the prop hidden or
 * removed, so a parent's refusal leaves the prop in place with its children.
 */
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"

namespace {

void copyPlacement(const KyNode& source, KyNode& target)
{
    using Control = KyFloatProperty* (KyNode::*)() const;
    constexpr Control controls[] = {&KyNode::getXPosControl,   &KyNode::getYPosControl,   &KyNode::getZPosControl,
                                    &KyNode::getXRotControl,   &KyNode::getYRotControl,   &KyNode::getZRotControl,
                                    &KyNode::getXScaleControl, &KyNode::getYScaleControl, &KyNode::getZScaleControl,
                                    &KyNode::getScaleControl};
    for (const Control control : controls) {
        KyFloatProperty* from = (source.*control)();
        KyFloatProperty* to = (target.*control)();
        // The default goes along with the value, so a reset of the figure leads to the same
        // placement as a reset of the prop.
        to->setDefaultValue(from->getDefaultValue());
        to->setDoubleValue(from->getDoubleValue());
    }
    target.setOrigin(source.getOrigin());
    target.setEndPoint(source.getEndPoint());
}

} // namespace

KyFigure* KyFigure::convertPropToFigure(KyNode* prop, const QString& rootBoneName, bool keepProp, bool selectFigure)
{
    // The test for a skeleton covers figures too, which derive from it.
    if (!prop || !prop->isInScene() || !prop->getObject() || qobject_cast<KySkeleton*>(prop))
        return nullptr;

    KyElementDuplicateContext context;
    auto* object = static_cast<KyObject*>(prop->getObject()->doDuplicateElement(&context));
    auto* figure = new KyFigure;
    figure->setName(prop->getName());
    figure->setLabel(prop->getLabel());
    figure->setObject(object);
    copyPlacement(*prop, *figure);
    if (KyPresentation* presentation = prop->getPresentation())
        figure->setPresentation(presentation->duplicate());

    auto* bone = new KyBone;
    bone->setName(rootBoneName);
    bone->setLabel(rootBoneName);
    figure->addNodeChild(bone, false);

    KyNode* parent = prop->getNodeParent();
    // Held as a separate list before any child moves, since moving them changes the prop's own
    // children.
    const QList<KyNode*> children = prop->getNodeChildren();
    if (!parent) {
        kyScene->addNode(figure);
    } else if (parent->addNodeChild(figure, false) != KY_NO_ERROR) {
        delete figure;
        return nullptr;
    }
    context.doResolve();
    // The children leave the prop before it may be removed, so that they stay in the scene under
    // the figure.
    for (KyNode* child : children)
        figure->addNodeChild(child, true);

    if (keepProp)
        prop->setVisible(false);
    else
        kyScene->removeNode(prop);
    if (selectFigure)
        kyScene->setPrimarySelection(figure);
    return figure;
}
