// The two ways from a mesh of the host to growth meshes.

#include "hairbuilder/CoreHairBuilder.h"
#include "hairbuilder/HBMath.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyShape.h"

using namespace HB;

namespace {

// Names a corner by its facet and its place in that facet. The UV index is kept alongside as the
// key by which corners are merged into vertices.
struct FacetCorner {
    int facet;
    int corner;
    int uvIndex;
};

/// Some facets of a host mesh, with indices that have been checked.
struct Faces {
    // One corner count a facet. The corners of all facets follow each other in one flat list, so
    // sizes of 3 and 4 put the second facet's corners at 3 to 6.
    std::vector<std::uint32_t> sizes;
    std::vector<FacetCorner> corners;
};

bool isIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// The UVs are later read as an array of two-float points, so a map of another type has to be
// turned away here.
bool hasUvPoints(const KyFacetMesh& source)
{
    return source.getUVs() && source.getUVs()->getType() == KyMap::FLOAT2_MAP;
}

/// False when a corner names a vertex or a UV that does not exist.
bool addFacet(const KyFacetMesh& source, int index, Faces& faces)
{
    const KyFacet& facet = source.getFacetsPtr()[index];
    // Added before the corners are checked. After a failure the lists are incomplete, and both
    // callers drop them.
    faces.sizes.push_back(facet.cornerCount());
    for (int corner = 0; corner < facet.cornerCount(); ++corner) {
        if (!isIndex(facet.m_vertIdx[corner], source.getNumVertices()) ||
            !isIndex(facet.m_uvwIdx[corner], source.getUVs()->getNumValues()))
            return false;
        faces.corners.push_back({index, corner, facet.m_uvwIdx[corner]});
    }
    return true;
}

/// Gives a mesh, whose faces are set, one vertex for each of the corners, and finalizes it.
void takeVertices(const KyFacetMesh& source, const std::vector<FacetCorner>& corners, bool wrapUvs, HBMesh& mesh)
{
    // Relies on corners that passed the index checks, as vertices and UVs are looked up without
    // further tests.
    const KyFacet* facets = source.getFacetsPtr();
    const KyPnt2* uvs = source.getUVs()->getConstPnt2ArrayPtr();
    mesh.vertices.clear();
    mesh.sourceVertices.clear();
    mesh.vertexCorners.clear();
    for (const auto& [facet, corner, uvIndex] : corners) {
        const int vertex = facets[facet].m_vertIdx[corner];
        const V2f uv = KyVec2(uvs[uvIndex]);
        mesh.vertices.push_back(
            {source.getVertices()[vertex], V3f(0), wrapUvs ? V2f(wrapUnit(uv.x), wrapUnit(uv.y)) : uv});
        mesh.sourceVertices.push_back(vertex);
        mesh.vertexCorners.push_back(packFaceCorner(facet, corner));
    }
    // Has to come before the normals are chosen, because the loop below falls back on the mesh's
    // own vertex normals.
    mesh.finalize();

    const KyPnt3* normals = source.getNormalsPtr();
    for (std::size_t vertex = 0; vertex < corners.size(); ++vertex) {
        const int normal = facets[corners[vertex].facet].m_normIdx[corners[vertex].corner];
        // Normal indices were not checked with the others. A bad one does not reject the mesh;
        // that vertex takes the computed normal instead.
        const bool hostHasNormal = normals && isIndex(normal, source.getNumNormals());
        mesh.vertices[vertex].normal = hostHasNormal ? V3f(KyVec3(normals[normal])) : mesh.vertexNormals[vertex];
    }
}

/// Vertices follow the order of their UV indices, and the last corner with an index supplies the vertex.
/// Null when the group has a bad index.
std::shared_ptr<HBMesh> meshOfMaterialGroup(const KyFacetMesh& source, int group)
{
    Faces faces;
    for (const int facet : *source.getMaterialGroup(group)) {
        if (!isIndex(facet, source.getNumFacets()))
            return nullptr;
        // A facet that is listed in the group but carries another material index is passed over,
        // not treated as an error.
        if (source.getFacetsPtr()[facet].m_materialIdx == group && !addFacet(source, facet, faces))
            return nullptr;
    }

    const auto byUvIndex = [](const FacetCorner& a, const FacetCorner& b) { return a.uvIndex < b.uvIndex; };
    const auto sameUvIndex = [](const FacetCorner& a, const FacetCorner& b) { return a.uvIndex == b.uvIndex; };
    // Reversing, sorting stably and keeping the first of each run leaves the last corner for each
    // UV index. Corners with UV indices 7, 4 and 7 leave the second and third as suppliers, and
    // the corners then refer to vertices 1, 0 and 1.
    std::vector<FacetCorner> suppliers(faces.corners.rbegin(), faces.corners.rend());
    std::stable_sort(suppliers.begin(), suppliers.end(), byUvIndex);
    suppliers.erase(std::unique(suppliers.begin(), suppliers.end(), sameUvIndex), suppliers.end());

    auto mesh = std::make_shared<HBMesh>();
    mesh->faceSizes = std::move(faces.sizes);
    for (const FacetCorner& corner : faces.corners) {
        // The search finds an exact match, since every corner's UV index is among the suppliers,
        // and its position is the vertex number.
        const auto supplier = std::lower_bound(suppliers.begin(), suppliers.end(), corner, byUvIndex);
        mesh->cornerVertices.push_back(std::uint32_t(supplier - suppliers.begin()));
    }
    takeVertices(source, suppliers, true, *mesh);
    return mesh;
}

} // namespace

// All checks come before the first write, so a source that is refused leaves the target as it was.
void convertFacetMesh(const KyFacetMesh* source, HBMesh* target)
{
    if (!source || !target || source->getNumFacets() < 1 || !hasUvPoints(*source))
        return;
    Faces faces;
    for (int facet = 0; facet < source->getNumFacets(); ++facet) {
        if (!addFacet(*source, facet, faces))
            return;
    }

    // Holds the vertex made for each UV index, or -1 while none has been met. Vertices are
    // numbered in order of first use and the first corner supplies the vertex, so UV indices 7, 4
    // and 7 give vertices 0, 1 and 0.
    std::vector<int> vertexOfUv(source->getUVs()->getNumValues(), -1);
    std::vector<FacetCorner> suppliers;
    target->faceSizes = std::move(faces.sizes);
    target->cornerVertices.clear();
    for (const FacetCorner& corner : faces.corners) {
        int& vertex = vertexOfUv[corner.uvIndex];
        if (vertex < 0) {
            vertex = int(suppliers.size());
            suppliers.push_back(corner);
        }
        target->cornerVertices.push_back(vertex);
    }
    takeVertices(*source, suppliers, false, *target);
}

void CoreHairBuilder::setMeshesFromNode(KyNode* node)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    if (!object || object->getNumShapes() != 1)
        return;
    const KyShape* shape = object->getShape(0);
    // The cast gives null for geometry of another kind, which the next test catches.
    const auto* source = qobject_cast<const KyFacetMesh*>(shape->getCurrentGeometry(KyShape::BaseGeometry));
    if (!source || !hasUvPoints(*source))
        return;

    // Gathered apart from the parameters, so the change is all or nothing: one group without a
    // material or with a bad index leaves the present meshes in place.
    HBMeshList meshes;
    for (int group = 0; group < source->getNumMaterialGroups(); ++group) {
        const KyMaterial* material = shape->getMaterial(group);
        std::shared_ptr<HBMesh> mesh = material ? meshOfMaterialGroup(*source, group) : nullptr;
        if (!mesh)
            return;
        mesh->name = material->getName().toStdString();
        meshes.push_back(std::move(mesh));
    }
    parameters->setMeshes(std::move(meshes));
}
