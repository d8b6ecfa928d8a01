/*
 * Translates the surface names of a shape into the group names of its assembly, and turns group
 * names into one flag per material group.
 */
#include "hairgen/SurfaceGroups.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyShape.h"

QStringList resolveSurfaceGroups(const QStringList& names, KyShape* shape, KyShape* assemblyShape)
{
    if (!shape || !assemblyShape || shape == assemblyShape)
        return names;
    const auto* assembly = qobject_cast<const KyFacetMesh*>(assemblyShape->getAssemblyGeometry());
    if (!assembly)
        return names;

    QStringList resolved;
    for (const QString& name : names) {
        const KyMaterial* material = shape->findMaterial(name);
        // A name without a material becomes index -1 and is left out when no group is found for
        // it.
        const int index = material ? assemblyShape->findAssemblyMaterialIndex(material) : -1;
        if (const KyFaceGroup* group = assembly->getMaterialGroup(index))
            resolved.append(group->getName());
    }
    return resolved;
}

std::vector<bool> selectSurfaceGroups(const KyFacetMesh& mesh, const QStringList& names)
{
    std::vector<bool> selected(mesh.getNumMaterialGroups());
    int facetCount = 0;
    for (int index = 0; index < mesh.getNumMaterialGroups(); ++index) {
        const KyFaceGroup& group = *mesh.getMaterialGroup(index);
        selected[index] = names.contains(group.getName());
        facetCount += selected[index] ? group.count() : 0;
    }
    // Names that match no group leave the flags unset, unless the mesh has no facets: then 0
    // equals 0 and they are all set.
    if (names.isEmpty() || facetCount == mesh.getNumFacets())
        selected.assign(selected.size(), true);
    return selected;
}
