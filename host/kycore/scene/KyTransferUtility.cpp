/*
 * Turns a prop into a figure that has copies of a source figure's bones and can follow that
 * figure. The doTransfer method checks both nodes, converts the target, swaps its root bone for
 * the copies and then applies the options; the result is kept in m_output, where
 * getTargetOutputFigure finds it.
 */
#include "kycore/scene/KyTransferUtility.h"

#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyScene.h"

namespace {

/// Copies the bones below `from` under `to`, each with its name, label, origin and end point.
void copyBones(const KyNode& from, KyNode& to)
{
    for (KyNode* child : from.getNodeChildren()) {
        const auto* bone = qobject_cast<const KyBone*>(child);
        if (!bone)
            continue;
        auto* copy = new KyBone;
        // The name must match, because a following skeleton finds its leader bones by name.
        copy->setName(bone->getName());
        copy->setLabel(bone->getLabel());
        copy->setOrigin(bone->getOrigin());
        copy->setEndPoint(bone->getEndPoint());
        to.addNodeChild(copy, false);
        copyBones(*bone, *copy);
    }
}

bool isAncestor(const KyNode* node, const KyNode* of)
{
    for (const KyNode* above = of->getNodeParent(); above; above = above->getNodeParent()) {
        if (above == node)
            return true;
    }
    return false;
}

} // namespace

bool KyTransferUtility::doTransfer()
{
    auto* source = qobject_cast<KyFigure*>(m_source.data());
    KyNode* target = m_target;
    // A target above the source is refused, since the new figure may be placed below the source
    // and would then contain itself.
    if (!source || !target || source == target || !source->isInScene() || !target->isInScene() ||
        !target->getObject() || qobject_cast<KySkeleton*>(target) || isAncestor(target, source))
        return false;

    // The figure's own root bone is replaced by copies of the source's bones.
    const QString rootName = source->getNumNodeChildren() ? source->getNodeChild(0)->getName() : QString("hip");
    KyFigure* figure = KyFigure::convertPropToFigure(target, rootName, false, false);
    if (!figure)
        return false;
    // Must happen before the copying, while the root bone is still the first child.
    delete figure->getNodeChild(0);
    copyBones(*source, *figure);

    // A figure that is already directly under the source is left where it is.
    if (m_parentToFigure && figure->getNodeParent() != source)
        source->addNodeChild(figure, true);
    if (m_transferBinding)
        figure->setFollowTarget(source);
    if (m_useSpecifiedContentType) {
        if (!figure->getPresentation())
            figure->setPresentation(new KyPresentation);
        figure->getPresentation()->setType(m_contentType);
    }
    m_output = figure;
    return true;
}

KyFigure* KyTransferUtility::getTargetOutputFigure() const
{
    return qobject_cast<KyFigure*>(m_output.data());
}
