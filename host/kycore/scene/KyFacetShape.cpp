/*
 * Holds a base mesh together with the settings for its subdivision. A new mesh comes in through
 * setFacetMesh, which matches the materials, hands the algorithm to the mesh and announces the
 * change; a changed setting takes the last two steps alone. The levels are not applied at that
 * point: they are read when doFinalize or subDMesh subdivides the mesh it is given.
 */
#include "kycore/scene/KyFacetShape.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyGraftingFigureShape.h"
#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyObject.h"

KyFacetShape::KyFacetShape()
{
    createSubDProperties();
}

KyFacetShape::KyFacetShape(const KyFacetShape* source, KyElementDuplicateContext* context) : KyShape(source, context)
{
    // The properties have to exist before setFacetMesh runs, as it reads the algorithm from them.
    // The mesh is copied, so that the two shapes do not share one.
    createSubDProperties();
    if (source->m_mesh)
        setFacetMesh(source->m_mesh->makeCopy());
}

KyFacetShape::~KyFacetShape() = default;

KyFacetMesh* KyFacetShape::getFacetMeshForNode(const KyNode* node)
{
    const auto* shape = qobject_cast<KyFacetShape*>(getCurrentShapeForNode(node));
    return shape ? shape->getFacetMesh() : nullptr;
}

KyNode* KyFacetShape::createMeshNode(const QString& name, KyFacetMesh* mesh, KyNode* node)
{
    // The cast gives null for a null node too, so a new node gets the plain shape.
    KyFacetShape* shape = qobject_cast<KyFigure*>(node) ? new KyGraftingFigureShape : new KyFacetShape;
    shape->setName(name);
    shape->setFacetMesh(mesh);
    auto* object = new KyObject;
    object->setName(name);
    object->addShape(shape);
    if (!node)
        node = new KyNode;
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
    // Materials are matched before geometryChanged goes out, so its receivers find them already
    // fitted to the new groups.
    if (mesh)
        matchMaterials(mesh->getMaterialGroupNames());
    applySubDSettings();
}

void KyFacetShape::setMeshAndRemap(KyFacetMesh* mesh, const KyIndexChangeSet& changes)
{
    setFacetMesh(mesh);
    // The signals go out after the new mesh is in place, so a receiver that asks this shape for
    // its mesh gets the one that the changes lead to. A shape outside an object has no modifiers
    // to tell.
    if (const auto* object = qobject_cast<KyObject*>(getElementParent())) {
        for (KyModifier* modifier : object->getModifierList())
            emit modifier->remapForTopologyChange(this, &changes);
    }
}

void KyFacetShape::setFacetMeshToOptimizedLineMesh()
{
    if (const KyFacetMesh* mesh = getFacetMesh()) {
        KyIndexChangeSet changes;
        // This pointer keeps the new mesh alive until m_mesh takes its own reference.
        const KyFacetMeshPtr optimized = mesh->createOptimizedLineMesh(&changes);
        setMeshAndRemap(optimized, changes);
    }
}

void KyFacetShape::createSubDProperties()
{
    const auto add = [this](auto* property, int highest) {
        property->setMinMax(0, highest);
        property->setIsClamped(true);
        property->setPath("General/Mesh Resolution");
        property->setCurrentAttributesAsDefinition();
        addProperty(property);
        // Connected last, so that the set-up above does not announce a change of geometry.
        connect(property, &KyProperty::currentValueChanged, this, &KyFacetShape::applySubDSettings);
        return property;
    };
    constexpr int highestLevel = 4;
    m_subDDrawLevel = add(new KyIntProperty("SubDivision Level", false, false), highestLevel);
    m_subDRenderLevel = add(new KyIntProperty("Render SubDivision Level", false, false), highestLevel);

    auto* algorithm = new KyEnumProperty("SubDivision Algorithm", false, false);
    algorithm->addItem("Catmull-Clark", KyFacetMesh::Catmark);
    algorithm->addItem("Bilinear", KyFacetMesh::Bilinear);
    algorithm->addItem("Loop", KyFacetMesh::Loop);
    algorithm->addItem("Catmull-Clark, Round Corners", KyFacetMesh::CatmullClarkLegacy);
    // Values are clamped to this limit, so an entry with a higher value needs a higher limit.
    m_subDAlgorithm = add(algorithm, KyFacetMesh::CatmullClarkLegacy);
}

void KyFacetShape::applySubDSettings()
{
    if (m_mesh)
        m_mesh->setSubDAlgorithm(KyFacetMesh::SubDAlgorithm(getSubDAlgorithm()));
    // Sent even without a mesh, and also for a change of level, which the mesh itself is not told
    // about.
    emit geometryChanged();
}

void KyFacetShape::doFinalize(KyNode&, KyVertexMesh& geometry, bool allowResolutionChange, bool rendering)
{
    if (auto* mesh = qobject_cast<KyFacetMesh*>(&geometry); mesh && allowResolutionChange)
        subDMesh(*mesh, rendering);
}

void KyFacetShape::subDMesh(KyFacetMesh& mesh, bool rendering) const
{
    // The draw level is the floor for a render: with draw 2 and render 1 both use 2, with draw 1
    // and render 3 the viewport uses 1 and a render 3.
    mesh.subdivide(std::max(getSubDDrawLevel(), rendering ? getSubDRenderLevel() : 0));
}

int KyFacetShape::getSubDDrawLevel() const
{
    return m_subDDrawLevel->getValue();
}

void KyFacetShape::setSubDDrawLevel(int level)
{
    m_subDDrawLevel->setValue(level);
}

int KyFacetShape::getSubDRenderLevel() const
{
    return m_subDRenderLevel->getValue();
}

void KyFacetShape::setSubDRenderLevel(int level)
{
    m_subDRenderLevel->setValue(level);
}

int KyFacetShape::getSubDAlgorithm() const
{
    return m_subDAlgorithm->getValue();
}

void KyFacetShape::setSubDAlgorithm(int algorithm)
{
    m_subDAlgorithm->setValue(algorithm);
}

KyElement* KyFacetShape::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyFacetShape(this, context);
}
