/*
 * Splits the facets of all placed objects into triangles, gives each its surface settings, and
 * spreads area and mass over the vertices. layOutFaces first reserves a range of triangles for
 * each object, and addFacets then fills that range in facet order. Areas and masses are added to
 * the vertex table along the way, so building the triangles twice on the same table would count
 * them twice. The adjacency from vertices to triangles is built separately, from the finished
 * table.
 */
#include "simobjects/TriangleTable.h"

#include "simobjects/HairRows.h"
#include "simobjects/KyDynamicsSurfaceParams.h"
#include "simobjects/PlacedObject.h"
#include "simobjects/ProviderReader.h"

namespace KyMobrixSimulation {

namespace {

/// What a surface gives its triangles.
struct FaceSettings {
    float collisionOffset;
    float friction;
    int collisionLayer;
    int flags;
};

// Reads a surface's values through the reader, which falls back to the node's settings map where
// the surface lacks them.
FaceSettings readFaceSettings(const ProviderReader& surface, bool windMoves)
{
    using Provider = KyMobrixSettingsProvider;
    constexpr float smallestOffset = 1e-5f;

    FaceSettings settings{surface.readProviderFloat(&Provider::getCollisionOffsetControl),
                          surface.readProviderFloat(&Provider::getFrictionControl),
                          surface.readProviderInt(&Provider::getCollisionLayerControl),
                          surfaceFlags(surface.readProviderBool(&Provider::getCollideControl),
                                       surface.readProviderBool(&Provider::getSelfCollideControl), windMoves)};
    // Only surfaces with a provider of their own are corrected: an offset of 0 becomes 0.00001 and
    // a friction of -0.3 becomes 0.3. Values for a surface without one are used unchanged.
    if (surface.hasOwnProvider()) {
        settings.collisionOffset = std::max(smallestOffset, settings.collisionOffset);
        settings.friction = std::fabs(settings.friction);
    }
    return settings;
}

/// By material group.
std::vector<FaceSettings> readSurfaces(const PlacedObject& object)
{
    const MobrixProviderPtr fallback = makeSettingsProviderFromMap(object.record.settings, object.isSim);
    std::vector<FaceSettings> surfaces;
    // One entry for each group in the mesh's order, because addFacets looks surfaces up by the
    // facet's material index.
    for (const QString& name : object.record.workingMesh->getMaterialGroupNames())
        surfaces.push_back(readFaceSettings({object.findProvider(name), fallback}, !object.record.isAddOn));
    return surfaces;
}

/// Never quite 0, so that every corner of a face gets a mass.
float restArea(const KyDynamicsVertexData& vertices, const int4& triangle)
{
    constexpr float smallestArea = 1e-6f;
    const float4 apex = vertices.restPosition[triangle.x];
    // Two edges leave the same corner, and half the length of their cross product is the area:
    // perpendicular edges of 2 and 3 give 3. The winding only flips the normal, not its length.
    const float4 normal = cross(apex - vertices.restPosition[triangle.z], apex - vertices.restPosition[triangle.y]);
    return std::max(smallestArea, 0.5f * length(normal));
}

void setTriangle(int index, int4 corners, const PlacedObject& object, const FaceSettings& surface,
                 const KyDynamicsVertexData& vertices, KyDynamicsTriangleData& faces)
{
    // An add-on only lends its parent springs and mass; nothing collides with it.
    const bool collides = !object.record.isAddOn;
    // One corner with weight is enough. A triangle of a simulated object whose three corners are
    // all held counts as not dynamic, like that of a collider.
    const bool isDynamic =
        object.isSim && collides &&
        (vertices.weight[corners.x] > 0 || vertices.weight[corners.y] > 0 || vertices.weight[corners.z] > 0);
    faces.dynamicTriangleCount += isDynamic;
    // The list of triangles to collide with holds indices, so an add-on's triangles keep their
    // place in the table but are left out here.
    if (collides)
        faces.faceList.host.push_back(index);

    faces.triangles[index] = {corners.x, corners.y, corners.z, itemWord(object.id, isDynamic)};
    // The quad corner that this half does not use, or -1 for a facet that is a triangle.
    faces.excludeVertex[index] = corners.w;
    faces.faceFriction[index] = surface.friction;
    faces.faceCollisionOffset[index] = surface.collisionOffset;
    faces.faceCollisionLayer[index] = surface.collisionLayer;
    faces.faceFlags[index] = surface.flags;
}

void addFacets(const PlacedObject& object, int firstFace, KyDynamicsVertexData& vertices, KyDynamicsTriangleData& faces)
{
    const std::vector<FaceSettings> surfaces = readSurfaces(object);
    int next = firstFace;
    object.forEachFacet([&](const KyFacet& facet, const PlacedObject::Corners& rows) {
        // Three corners, and the one left over.
        const int4 halves[] = {{rows[0], rows[1], rows[2], rows[3]}, {rows[0], rows[2], rows[3], rows[1]}};
        float area = 0;
        for (int half = 0; half < facet.triangleCount(); ++half) {
            setTriangle(next++, halves[half], object, surfaces[facet.m_materialIdx], vertices, faces);
            area += restArea(vertices, halves[half]);
        }

        // The whole facet is shared equally among its corners, so the choice of diagonal does not
        // favour two of them. A flat quad of 2 by 1 gives each corner 0.5, and at a mass density
        // of 3 that adds a mass of 1.5.
        const float share = area / static_cast<float>(facet.cornerCount());
        for (int corner = 0; corner < facet.cornerCount(); ++corner) {
            // The row may belong to the parent of an add-on, which is how the parent receives area
            // and mass from it.
            vertices.vertArea[rows[corner]] += share;
            vertices.vertMass[rows[corner]] += share * vertices.massDensity[rows[corner]];
        }
    });
}

void layOutFaces(const SimulationNodes& nodes, KyDynamicsSceneObjects& objects, KyDynamicsTriangleData& faces)
{
    for (int id = 0; id < nodes.size(); ++id) {
        const KyDynamicsSimulationNode& record = nodes[id];
        // Records without facets or outside the vertex table get an empty range but still a valid
        // start: counts 4, 0, 6 give the starts 0, 4, 4. The count must match the triangles that
        // addFacets writes, as it fills the range without checking its end.
        const int count = record.isInVertexTable() && record.hasFacets ? record.workingMesh->getNumTriangles() : 0;
        objects.firstFace[id] = faces.triangleCount;
        objects.faceCount[id] = count;
        faces.triangleCount += count;
        if (objects.isSim[id])
            faces.itemCount += count;
    }
    // Only now is the total known, and the arrays must have their size before setTriangle writes
    // by index.
    faces.resize();
}

} // namespace

QSharedPointer<KyDynamicsTriangleData> buildTriangleData(const SimulationNodes& nodes, KyDynamicsSceneObjects& objects)
{
    auto faces = QSharedPointer<KyDynamicsTriangleData>::create();
    layOutFaces(nodes, objects, *faces);
    for (const PlacedObject& object : placedObjects(nodes, objects)) {
        // Runs for every placed object, since hair may have no facets and would otherwise be
        // passed over by the test below.
        computeHairMassAndArea(object, *objects.vertexData);
        if (object.record.hasFacets)
            addFacets(object, objects.firstFace[object.id], *objects.vertexData, *faces);
    }
    return faces;
}

void buildVertexTriangleAdjacency(KyDynamicsVertexData& vertices, const KyDynamicsTriangleData& faces)
{
    // A triangle 7 with rows 2, 5 and 9 is entered under all three. Triangles of add-ons are
    // included, although they are missing from faceList. The fourth component is not a row and
    // stays out.
    vertices.attachedFaces.build(vertices.vertexCount, [&](auto add) {
        for (int index = 0; index < faces.triangleCount; ++index) {
            const int4 triangle = faces.triangles[index];
            for (const int row : {triangle.x, triangle.y, triangle.z})
                add(row, index);
        }
    });
}

} // namespace KyMobrixSimulation
