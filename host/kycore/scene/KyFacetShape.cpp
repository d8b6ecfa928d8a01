#include "kycore/scene/KyFacetShape.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"

KyFacetShape::KyFacetShape() = default;

KyFacetShape::KyFacetShape(const KyFacetShape* source, KyElementDuplicateContext* context) : KyShape(source, context)
{
    if (source->m_mesh)
        setFacetMesh(source->m_mesh->makeCopy());
}

KyFacetShape::~KyFacetShape() = default;

KyFacetMesh* KyFacetShape::getFacetMeshForNode(const KyNode* node)
{
    const auto* shape = qobject_cast<KyFacetShape*>(getCurrentShapeForNode(node));
    return shape ? shape->getFacetMesh() : nullptr;
}

KyNode* KyFacetShape::createMeshNode(const QString& name, KyFacetMesh* mesh)
{
    auto* shape = new KyFacetShape;
    shape->setName(name);
    shape->setFacetMesh(mesh);
    auto* object = new KyObject;
    object->setName(name);
    object->addShape(shape);
    auto* node = new KyNode;
    node->setName(name);
    node->setObject(object);
    return node;
}

KyVertexMesh* KyFacetShape::getGeometry() const
{
    return m_mesh;
}

KyFacetMesh* KyFacetShape::getFacetMesh() const
{
    return m_mesh;
}

void KyFacetShape::setFacetMesh(KyFacetMesh* mesh)
{
    m_mesh = mesh;
    if (mesh)
        matchMaterials(mesh->getMaterialGroupNames());
    emit geometryChanged();
}

void KyFacetShape::setMeshAndRemap(KyFacetMesh* mesh, const KyIndexChangeSet& changes)
{
    setFacetMesh(mesh);
    if (const auto* object = qobject_cast<KyObject*>(getElementParent())) {
        for (KyModifier* modifier : object->getModifierList())
            emit modifier->remapForTopologyChange(this, &changes);
    }
}

KyElement* KyFacetShape::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyFacetShape(this, context);
}
