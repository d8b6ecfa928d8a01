/*
 * Wraps a mesh in a scene node, labels it, marks it as a prop, gives it its materials and only
 * then adds it to the global scene and, if there is one, to the parent.
 */
#include "opencl/DebugPropNode.h"

#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyMaterial.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"

KyNode* createDebugPropNode(const KyFacetMeshPtr& mesh, const QString& name, const QColor& color, KyNode* parent)
{
    KyNode* node = KyFacetShape::createMeshNode(name, mesh);
    // Only the node's label is made unique; the object and shape take the name as it is.
    node->setLabel(kyScene->getUniqueTopLevelLabel(name, node));
    // Labels of their own, which stay when the names change.
    node->getObject()->setLabel(name);
    node->getObject()->getCurrentShape()->setLabel(name);
    node->setEndPoint(KyVec3(0, 0.1f, 0));

    auto* presentation = new KyPresentation;
    presentation->setType("Prop");
    node->setPresentation(presentation);

    // One material for each group the mesh names, all in the same colour.
    for (const QString& group : mesh->getMaterialGroupNames()) {
        auto* material = new KyDefaultMaterial(group);
        material->setLabel(group);
        material->setDiffuseColor(color);
        node->getObject()->getCurrentShape()->addMaterial(material);
    }

    kyScene->addNode(node);
    if (parent)
        parent->addNodeChild(node, false);
    return node;
}
