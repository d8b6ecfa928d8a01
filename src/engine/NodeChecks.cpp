/*
 * Checks shared by the code that edits nodes. They build on each other: the shape check first goes
 * through the object check, and whichever step fails logs its own reason and gives null, so a
 * caller need only test the result. Appending a modifier uses the node's object untested, so the
 * object check has to come first.
 */
#include "engine/NodeChecks.h"

#include "common/Log.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"

KyObject* checkedObject(const KyNode* node, const char* nullText)
{
    if (!node) {
        KY_LOG(nullText);
        return nullptr;
    }
    if (!node->getObject())
        KY_LOG(QString("Node %1 does not have an object.").arg(node->getLabel()));
    return node->getObject();
}

KyFacetShape* checkedShape(const KyNode* node, const char* nullText, bool (*isUsable)(const KyFacetMesh& mesh))
{
    const KyObject* object = checkedObject(node, nullText);
    if (!object)
        return nullptr;

    auto* shape = qobject_cast<KyFacetShape*>(object->getCurrentShape());
    if (!shape) {
        KY_LOG(QString("Node %1 does not have a valid shape.").arg(node->getLabel()));
        return nullptr;
    }
    // The null test must stay first, because the callback takes the mesh by reference.
    if (!shape->getFacetMesh() || !isUsable(*shape->getFacetMesh())) {
        KY_LOG(QString("Node %1 does not have a valid mesh.").arg(node->getLabel()));
        return nullptr;
    }
    return shape;
}

KyError appendModifier(KyNode& node, std::unique_ptr<KyModifier> modifier, const char* failureText)
{
    if (node.getObject()->addModifier(modifier.get()) != KY_NO_ERROR) {
        KY_LOG(QString(failureText).arg(node.getLabel()));
        return KY_OPERATION_FAILED_ERROR;
    }
    // From here the object owns the modifier, so the pointer lets go without deleting it. After a
    // refusal it still owns the modifier and deletes it on return.
    static_cast<void>(modifier.release());
    return KY_NO_ERROR;
}
