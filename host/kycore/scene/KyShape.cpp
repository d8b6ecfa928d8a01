/*
 * Keeps a shape's materials and simulation settings providers, and chooses between its own mesh
 * and the one with welded grafts. Lookups of materials by name use an index that is rebuilt on
 * demand; a change of the list or of a name only marks it stale. Providers sit in a list parallel
 * to that of their groups, so the two must change together. Materials and providers become element
 * children of the shape, and one that already has a parent is refused.
 */
#include "kycore/scene/KyShape.h"

#include "kycore/geometry/KyVertexMesh.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"

#include <QSet>

#include <algorithm>

KyShape::KyShape() = default;

KyShape::KyShape(const KyShape* source, KyElementDuplicateContext* context) : KyElement(source, context) {}

KyShape::~KyShape() = default;

KyShape* KyShape::getCurrentShapeForNode(const KyNode* node)
{
    return node && node->getObject() ? node->getObject()->getCurrentShape() : nullptr;
}

KyGeometry* KyGeometry::getCurrentGeometryForNode(const KyNode* node)
{
    const KyShape* shape = KyShape::getCurrentShapeForNode(node);
    return shape ? shape->getGeometry() : nullptr;
}

KyNode* KyShape::getNode() const
{
    const auto* object = qobject_cast<KyObject*>(getElementParent());
    return object ? object->getNode() : nullptr;
}

KyVertexMesh* KyShape::getCurrentGeometry(int type) const
{
    return type == WeldedBaseGeometry && hasAssemblyGeometry() ? getAssemblyGeometry() : getGeometry();
}

KyVertexMeshPtr KyShape::getModifiableGeom() const
{
    return getGeometry() ? getGeometry()->makeCopy() : nullptr;
}

KyVertexMeshPtr KyShape::getModifiableAssemblyGeom() const
{
    return getAssemblyGeometry() ? getAssemblyGeometry()->makeCopy() : nullptr;
}

void KyShape::doFinalize(KyNode&, KyVertexMesh&, bool, bool) {}

void KyShape::doAssemblyFinalize(KyNode& node, KyVertexMesh&, KyVertexMesh& assembly, bool allowResolutionChange,
                                 bool rendering)
{
    // The built mesh goes unread here: the assembly is finished just as it was passed in, so
    // filling it is left to overrides.
    doFinalize(node, assembly, allowResolutionChange, rendering);
}

void KyShape::finalizeGeometry(KyNode& node, KyVertexMeshPtr& geometry, bool allowResolutionChange, bool rendering)
{
    // Works on a fresh copy, so the shape's stored welded mesh stays unchanged. If there is no
    // copy, the built mesh itself is finished.
    if (const KyVertexMeshPtr assembly = hasAssemblyGeometry() ? getModifiableAssemblyGeom() : nullptr) {
        doAssemblyFinalize(node, *geometry, *assembly, allowResolutionChange, rendering);
        // The pointer may change only now, since the step above still reads the built mesh through
        // it.
        geometry = assembly;
    } else {
        doFinalize(node, *geometry, allowResolutionChange, rendering);
    }
}

int KyShape::findAssemblyMaterialIndex(const KyMaterial* material) const
{
    return m_materials.indexOf(const_cast<KyMaterial*>(material));
}

int KyShape::findMaterialIndex(const QString& name) const
{
    if (!m_materialIndicesValid) {
        m_materialIndices.clear();
        // Runs backwards so that the first of several equal names is inserted last and wins: for
        // Skin, Eyes, Skin the entry for Skin is set to 2, then overwritten with 0.
        for (int i = m_materials.size() - 1; i >= 0; --i)
            m_materialIndices.insert(m_materials[i]->getName(), i);
        m_materialIndicesValid = true;
    }
    return m_materialIndices.value(name, -1);
}

void KyShape::adoptMaterial(KyMaterial* material, int index)
{
    material->setElementParent(this);
    connect(material, &QObject::objectNameChanged, this, [this] { m_materialIndicesValid = false; });
    if (index < 0)
        m_materials.append(material);
    else
        m_materials[index] = material;
    m_materialIndicesValid = false;
}

KyError KyShape::addMaterial(KyMaterial* material)
{
    if (!material || material->getElementParent())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    if (KyMaterial* old = findMaterial(material->getName()))
        return replaceMaterial(old, material);
    adoptMaterial(material);
    return KY_NO_ERROR;
}

KyError KyShape::replaceMaterial(KyMaterial* oldMaterial, KyMaterial* replacement)
{
    const int index = m_materials.indexOf(oldMaterial);
    if (index < 0 || !replacement || replacement->getElementParent())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    replacement->setName(oldMaterial->getName());
    // The old material gives up its parent before adoptMaterial overwrites its list entry, which
    // may drop the last reference to it.
    oldMaterial->setElementParent(nullptr);
    adoptMaterial(replacement, index);
    return KY_NO_ERROR;
}

// With materials Skin, Eyes and groups Eyes, Nails the list becomes Eyes, a new default Nails,
// Skin. No existing material is dropped.
void KyShape::matchMaterials(const QStringList& groups)
{
    // Built in one pass: the groups' materials in the groups' order, then the others in theirs.
    QList<KyMaterialPtr> matched;
    matched.reserve(std::max(groups.size(), m_materials.size()));
    QSet<const KyMaterial*> taken;
    for (const QString& group : groups) {
        KyMaterial* material = findMaterial(group);
        if (material && taken.contains(material))
            continue;
        if (!material) {
            material = new KyDefaultMaterial(group);
            material->setElementParent(this);
            connect(material, &QObject::objectNameChanged, this, [this] { m_materialIndicesValid = false; });
        }
        taken.insert(material);
        matched.append(material);
    }
    for (const KyMaterialPtr& material : qAsConst(m_materials))
        if (!taken.contains(material.get()))
            matched.append(material);
    // The list is swapped only at the end, because findMaterial in the loop above still looks
    // things up in the old one.
    m_materials = matched;
    m_materialIndicesValid = false;
}

KySimulationSettingsProvider* KyShape::findSimulationSettingsProvider(const QString& group) const
{
    return m_providers.value(m_providerGroups.indexOf(group));
}

KyError KyShape::insertSimulationSettingsProvider(const QString& group, KySimulationSettingsProvider* provider)
{
    if (!provider || provider->getElementParent())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    // The earlier provider hears of its removal before the new one arrives. The new one goes to
    // the end even when it replaces another.
    removeSimulationSettingsProvider(group);
    m_providerGroups.append(group);
    m_providers.append(provider);
    provider->setElementParent(this);
    // Sent after the parent is set, so that getShape() already returns this shape in the slots.
    emit provider->shapeChanged(nullptr, this);
    return KY_NO_ERROR;
}

KySimulationSettingsProviderPtr KyShape::removeSimulationSettingsProvider(const QString& group)
{
    const int index = m_providerGroups.indexOf(group);
    if (index < 0)
        return nullptr;
    m_providerGroups.removeAt(index);
    // The local reference keeps the provider alive after it leaves the list, through the signal
    // and up to the caller.
    KySimulationSettingsProviderPtr provider = m_providers.takeAt(index);
    provider->setElementParent(nullptr);
    emit provider->shapeChanged(this, nullptr);
    return provider;
}

void KyShape::announceToProviders()
{
    for (KySimulationSettingsProvider* provider : qAsConst(m_providers))
        emit provider->shapeChanged(this, this);
}

void KyShape::duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const
{
    KyElement::duplicateElement(copy, context);
    auto* shape = static_cast<KyShape*>(copy);
    // Goes through the copy's own methods, so that the duplicates get the copy as their parent and
    // the providers are told of their new shape.
    for (const KyMaterial* material : m_materials)
        shape->addMaterial(material->duplicateOrDefaultMaterial(context));
    for (int i = 0; i < m_providers.size(); ++i) {
        shape->insertSimulationSettingsProvider(m_providerGroups[i], static_cast<KySimulationSettingsProvider*>(
                                                                         m_providers[i]->doDuplicateElement(context)));
    }
}
