/*
 * Flattens a node's cached facet mesh into two plain vertex lists, three vertices per triangle and
 * two per strand segment, so that they can be drawn without indices. For each node that shows a
 * mesh, addNode builds a colour table and hands it to addFacets and addStrands, which look colours
 * up by the mesh's own material indices. Repeated calls accumulate, as nothing here clears the
 * lists.
 */
#include "kycore/ui/KyViewportMesh.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyShape.h"

#include <algorithm>

namespace {

using Vertex = KyViewportMesh::Vertex;

/// A corner whose smooth normal leans more than 40 degrees from its facet's lies on a crease, and is shaded flat.
constexpr float creaseCosine = 0.766f;

std::vector<KyVec3> groupColors(const KyShape& shape, const KyFacetMesh& mesh)
{
    std::vector<KyVec3> colors;
    for (const QString& group : mesh.getMaterialGroupNames()) {
        // Assembly geometry finds its material by the group's position, which is the number of
        // colours added so far. A group without a material still adds a colour, or the indices of
        // later groups would be off by one.
        const KyMaterial* material =
            shape.hasAssemblyGeometry() ? shape.getAssemblyMaterial(int(colors.size())) : shape.findMaterial(group);
        const QColor color = material ? material->getDiffuseColor() : QColor(Qt::lightGray);
        colors.emplace_back(color.redF(), color.greenF(), color.blueF());
    }
    return colors;
}

// One bad corner drops the whole primitive: leaving out just that vertex would shift the grouping
// of all that follow.
template <std::size_t count>
void addIfFinite(std::vector<Vertex>& list, const Vertex (&primitive)[count])
{
    if (std::all_of(primitive, primitive + count, [](const Vertex& vertex) { return vertex.position.isFinite(); }))
        list.insert(list.end(), primitive, primitive + count);
}

void addFacets(std::vector<Vertex>& triangles, const KyFacetMesh& mesh, const std::vector<KyVec3>& colors)
{
    const std::vector<KyVec3>& points = mesh.getVertices();
    const KyPnt3* normals = mesh.getNormalsPtr();
    for (int index = 0; index < mesh.getNumFacets(); ++index) {
        if (mesh.getFacetFlagsPtr()[index] & KyFacet::Hidden)
            continue;
        const KyFacet& facet = mesh.getFacetsPtr()[index];
        const int* v = facet.m_vertIdx;
        // The cross product of a quad's diagonals serves both of its halves, even when it is not
        // planar. For a triangle, corner 0 stands in for 3, and (p2 - p0) x (p0 - p1) equals the
        // usual (p1 - p0) x (p2 - p0).
        const KyVec3 flat =
            (points[v[2]] - points[v[0]]).cross(points[v[facet.isQuad() ? 3 : 0]] - points[v[1]]).normalized();
        for (int half = 0; half < facet.triangleCount(); ++half) {
            const auto corner = [&](int k) {
                const int vertex = facet.triangleVertex(half, k);
                const KyVec3 smooth(normals[vertex]);
                return Vertex{points[vertex], smooth.dot(flat) > creaseCosine ? smooth : flat,
                              colors[facet.m_materialIdx]};
            };
            addIfFinite(triangles, {corner(0), corner(1), corner(2)});
        }
    }
}

/// From 0.8 to 1.1, scattered over the strands so that neighbours can be told apart.
float strandBrightness(int line)
{
    constexpr double goldenRatio = 0.6180339887;
    return 0.8f + 0.3f * float(std::fmod(line * goldenRatio, 1.0));
}

void addStrands(std::vector<Vertex>& lines, const KyFacetMesh& mesh, const std::vector<KyVec3>& colors)
{
    const int* offsets = mesh.getConstPolylineIndexOffsets();
    const int* vertices = mesh.getConstPolylineVertexIndices();
    for (int line = 0; line < mesh.getNumPolylines(); ++line) {
        const int first = offsets[line];
        const int last = offsets[line + 1] - 1;
        const KyVec3 color = colors[mesh.getConstPolylineMaterialIndices()[line]] * strandBrightness(line);
        // Clamping makes the tangent one-sided at the ends: with points 4 to 6, it is p5 - p4 at 4
        // but p6 - p4 at 5.
        const auto position = [&](int point) { return mesh.getVertices()[vertices[std::clamp(point, first, last)]]; };
        const auto end = [&](int point) {
            return Vertex{position(point), (position(point + 1) - position(point - 1)).normalized(), color};
        };
        for (int point = first; point < last; ++point)
            addIfFinite(lines, {end(point), end(point + 1)});
    }
}

} // namespace

void KyViewportMesh::addNode(const KyNode& node)
{
    // A graft is drawn as part of the figure that it is welded into.
    const auto* figure = qobject_cast<const KyFigure*>(&node);
    const KyShape* shape = KyShape::getCurrentShapeForNode(&node);
    if (!shape || !node.isVisible() || (figure && figure->willGraftInDraw()))
        return;
    // The cast gives null for geometry of another type as well as for none.
    const KyFacetMeshPtr mesh = qobject_cast<KyFacetMesh*>(node.getObject()->getCachedGeom());
    if (!mesh)
        return;
    const std::vector<KyVec3> colors = groupColors(*shape, *mesh);
    addFacets(triangles, *mesh, colors);
    addStrands(lines, *mesh, colors);
}
