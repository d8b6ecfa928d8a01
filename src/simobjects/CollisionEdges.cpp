/*
 * Turns the triangles of the face list and the segments of simulated hair into one list of edges
 * without repeats. The edges are first filed under their lower row, sorted and stripped of
 * repeats, then written out with their object and flags, and last indexed from both ends.
 */
#include "simobjects/CollisionEdges.h"

#include "simobjects/HairRows.h"

namespace KyMobrixSimulation {

namespace {

/// For each vertex row, the higher rows that a collision edge joins it to, ascending.
KyDynamicsOffsetIndexList<int> findHigherEnds(const std::vector<PlacedObject>& placed,
                                              const KyDynamicsSceneObjects& objects)
{
    const KyDynamicsTriangleData& faces = *objects.triangleData;
    KyDynamicsOffsetIndexList<int> higherEnds;
    higherEnds.build(objects.vertexData->vertexCount, [&](auto add) {
        const auto addEdge = [&](int a, int b) {
            // Ordering the ends makes a side shared by two triangles the same entry: 9-7 and 7-9
            // are both filed as 9 under row 7, and one is dropped later. A side with equal ends is
            // no edge.
            if (a != b)
                add(std::min(a, b), std::max(a, b));
        };
        for (const int face : faces.faceList.host) {
            const int4 triangle = faces.triangles[face];
            addEdge(triangle.x, triangle.y);
            addEdge(triangle.y, triangle.z);
            addEdge(triangle.z, triangle.x);
        }
        for (const PlacedObject& object : placed)
            forEachHairSegment(object, addEdge);
    });
    higherEnds.sortRowsAndDropRepeats();
    return higherEnds;
}

} // namespace

void buildCollisionEdges(const SimulationNodes& nodes, const KyDynamicsSceneObjects& objects, KyDynamicsEdgeData& edges)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const KyDynamicsOffsetIndexList<int> higherEnds = findHigherEnds(placedObjects(nodes, objects), objects);
    edges.collisionEdges.host.reserve(higherEnds.items.size());
    edges.groupAndFlags.host.reserve(higherEnds.items.size());
    for (int a = 0; a < vertices.vertexCount; ++a) {
        for (const int b : higherEnds[a]) {
            // The edge belongs to the object of its higher row. It is dynamic if that object is
            // simulated and at least one end has weight, so weights 0 and 0.5 qualify but 0 and 0
            // do not.
            const int object = vertices.objectId[b];
            const bool isDynamic = objects.isSim[object] && (vertices.weight[a] > 0 || vertices.weight[b] > 0);
            edges.itemCount += objects.isSim[object];
            edges.dynamicEdgeCount += isDynamic;
            edges.collisionEdges.host.push_back({a, b});
            edges.groupAndFlags.host.push_back(itemWord(object, isDynamic));
        }
    }

    // Needs the finished edge list, since an edge's number here is its place in collisionEdges.
    edges.edgeNeighbors.build(vertices.vertexCount, [&](auto add) {
        for (int edge = 0; edge < edges.collisionEdges.size(); ++edge) {
            add(edges.collisionEdges[edge].x, edge);
            add(edges.collisionEdges[edge].y, edge);
        }
    });
}

} // namespace KyMobrixSimulation
