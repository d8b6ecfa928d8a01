/*
 * Finds every pair of vertex rows that a spring should join and writes one spring for each pair.
 * Candidates come from mesh edges, polylines, hair, quad diagonals and second neighbours, and are
 * stored under the lower of their two rows. Sorting puts the candidates for a pair next to each
 * other in order of precedence, so that the first one wins. Two passes over the winners then count
 * the springs and fill the table, with bend springs at the end.
 */
#include "simobjects/SpringTable.h"

#include "simobjects/CollisionEdges.h"
#include "simobjects/HairRows.h"
#include "simobjects/PlacedObject.h"

#include <tuple>

namespace KyMobrixSimulation {

namespace {

constexpr float lowestStiffness = 1e-6f;

/// A possible spring, as listed under the lower of its two rows.
struct Link {
    int higherRow;
    SpringType type;
    int object;

    // The sort order decides which spring a pair gets: first by other end, then by type, then by
    // object. Precedence among the kinds thus rests on the order of the SpringType values.
    auto rank() const { return std::tie(higherRow, type, object); }
    bool operator<(const Link& other) const { return rank() < other.rank(); }
    bool operator==(const Link& other) const { return rank() == other.rank(); }
};

using RowLists = KyDynamicsOffsetIndexList<int>;
using Links = KyDynamicsOffsetIndexList<Link>;

/// Calls `visit(a, b)` with the rows of every mesh edge and polyline segment of a simulated object.
template <class Visit>
void forEachEdge(const PlacedObject& object, Visit visit)
{
    const KyFacetMesh* mesh = object.record.workingMesh;
    if (!object.isSim || !mesh)
        return;
    const auto visitLocal = [&](int a, int b) {
        // Two local vertices can map to the same row where an add-on meets its parent; such an
        // edge has no length and is dropped.
        if (object.rowOf(a) != object.rowOf(b))
            visit(object.rowOf(a), object.rowOf(b));
    };
    if (object.record.hasFacets) {
        std::for_each_n(mesh->getEdgesPtr(), mesh->getNumEdges(),
                        [&](const KyEdge& edge) { visitLocal(edge.m_vertIdx[0], edge.m_vertIdx[1]); });
    }
    const int* offsets = mesh->getConstPolylineIndexOffsets();
    const int* points = mesh->getConstPolylineVertexIndices();
    for (int line = 0, count = mesh->getNumPolylines(); line < count; ++line) {
        // Starts at the second point and looks back, so no segment joins two lines. Offsets 0, 3,
        // 5 give the segments 0-1 and 1-2 for the first line and 3-4 for the second.
        for (int point = offsets[line] + 1; point < offsets[line + 1]; ++point)
            visitLocal(points[point - 1], points[point]);
    }
}

// Works on table rows across all objects, so neighbours are also found across the seam between an
// add-on and its parent. Each edge is entered in both directions.
RowLists findNeighbours(const std::vector<PlacedObject>& placed, int rowCount)
{
    RowLists neighbours;
    neighbours.build(rowCount, [&](auto add) {
        for (const PlacedObject& object : placed) {
            forEachEdge(object, [&](int a, int b) {
                add(a, b);
                add(b, a);
            });
        }
    });
    return neighbours;
}

/// Calls `visit(a, b, type)` for the springs that an object's own topology spells out.
template <class Visit>
void forEachDirectSpring(const PlacedObject& object, Visit visit)
{
    if (!object.isSim)
        return;
    forEachEdge(object, [&](int a, int b) { visit(a, b, KY_STRETCH_TYPE); });
    forEachHairSpring(object, visit);
    object.forEachFacet([&](const KyFacet& facet, const PlacedObject::Corners& rows) {
        // A triangle has no diagonal, and its fourth row is -1, which must not reach the visitor.
        if (facet.isQuad()) {
            visit(rows[0], rows[2], KY_SHEAR_TYPE);
            visit(rows[1], rows[3], KY_SHEAR_TYPE);
        }
    });
}

/// Calls `visit(a, b)` once for every pair of rows a < b that have a neighbour in common.
template <class Visit>
void forEachSecondNeighbour(const RowLists& neighbours, int rowCount, Visit visit)
{
    // Holds the last a from which each row was reached, which spares clearing the marks for every
    // a.
    std::vector<int> lastSeenFrom(rowCount, -1);
    for (int a = 0; a < rowCount; ++a) {
        for (const int between : neighbours[a]) {
            for (const int b : neighbours[between]) {
                // In a quad 0-1-2-3, row 2 is reached from 0 through both 1 and 3 but visited
                // once. In a triangle, direct neighbours are visited too; their stretch spring
                // outranks the bend spring if it is stiff enough.
                if (b > a && std::exchange(lastSeenFrom[b], a) != a)
                    visit(a, b);
            }
        }
    }
}

/// The value of a spring between rows a < b. At the seam of an add-on that is the add-on's alone.
float valueBetween(const std::vector<float>& values, int a, int b, const KyDynamicsVertexData& v)
{
    // Within one object, values 0.2 and 0.6 give 0.4; across a seam the result is 0.6, the value
    // of b. This relies on an add-on's rows lying above those of its parent.
    return v.objectId[a] == v.objectId[b] ? (values[a] + values[b]) * 0.5f : values[b];
}

const std::vector<float>& stiffnessOf(SpringType type, const KyDynamicsVertexData& v)
{
    return type == KY_STRETCH_TYPE ? v.stretchStiffness : type == KY_SHEAR_TYPE ? v.shearStiffness : v.bendStiffness;
}

const std::vector<float>& dampingOf(SpringType type, const KyDynamicsVertexData& v)
{
    return type == KY_STRETCH_TYPE ? v.stretchDamping.host : type == KY_SHEAR_TYPE ? v.shearDamping : v.bendDamping;
}

/// Every spring that has any stiffness, each row's sorted by its other end and then by precedence.
Links findLinks(const std::vector<PlacedObject>& placed, const KyDynamicsVertexData& vertices)
{
    const int rowCount = vertices.vertexCount;
    const RowLists neighbours = findNeighbours(placed, rowCount);
    Links links;
    links.build(rowCount, [&](auto add) {
        // Weak candidates are dropped before the ranking, so they cannot block another kind: a
        // pair with stretch stiffness 0 and shear stiffness 0.5 gets a shear spring.
        const auto addIfStiff = [&](int a, int b, SpringType type, int object) {
            if (a != b && valueBetween(stiffnessOf(type, vertices), a, b, vertices) >= lowestStiffness)
                add(a, Link{b, type, object});
        };
        for (const PlacedObject& object : placed) {
            forEachDirectSpring(object, [&](int a, int b, SpringType type) {
                // Links are stored under the lower row, so 7-3 and 3-7 become the same link and
                // valueBetween gets its rows in the required order.
                addIfStiff(std::min(a, b), std::max(a, b), type, object.id);
            });
        }
        // Second neighbours belong to no single object's topology, so the spring is booked to the
        // object of its lower row.
        forEachSecondNeighbour(neighbours, rowCount,
                               [&](int a, int b) { addIfStiff(a, b, KY_BEND_TYPE, vertices.objectId[a]); });
    });
    links.sortRowsAndDropRepeats();
    return links;
}

/// Calls `visit(a, link)` for the first link of each pair of rows.
template <class Visit>
void forEachWinningLink(const Links& links, int rowCount, Visit visit)
{
    for (int a = 0; a < rowCount; ++a) {
        int previous = -1;
        for (const Link& link : links[a]) {
            // Relies on the sorted order: links with the same higher row are adjacent, and only
            // the first passes. The initial -1 equals no row, so the first link of a row always
            // gets through.
            if (std::exchange(previous, link.higherRow) != link.higherRow)
                visit(a, link);
        }
    }
}

void setSpring(int index, int a, const Link& link, const KyDynamicsVertexData& v, KyDynamicsEdgeData& springs)
{
    const int b = link.higherRow;
    springs.edgeIndicies[index] = {a, b};
    springs.springType[index] = link.type;
    springs.springObject[index] = link.object;
    // Stiffness and damping depend on the kind of spring; the two buckling values are the same for
    // all kinds.
    springs.stiffness[index] = valueBetween(stiffnessOf(link.type, v), a, b, v);
    springs.damping[index] = valueBetween(dampingOf(link.type, v), a, b, v);
    springs.bucklingStiffness[index] = valueBetween(v.bucklingStiffness, a, b, v);
    springs.bucklingRatio[index] = valueBetween(v.bucklingRatio, a, b, v);
}

void fillSprings(const Links& links, const KyDynamicsVertexData& vertices, KyDynamicsEdgeData& springs)
{
    // During the first pass this counts the springs that are not bend springs, which is also the
    // index where the bend springs begin. With 5 stretch, 2 shear and 3 bend springs it ends at 7,
    // so the others take 0 to 6 and the bend springs 7 to 9.
    int nextBend = 0;
    forEachWinningLink(links, vertices.vertexCount, [&](int, const Link& link) {
        ++springs.springCount;
        nextBend += link.type != KY_BEND_TYPE;
    });
    springs.resize();

    int nextOther = 0;
    // Must visit the same links as the counting pass, or the two parts would overlap or leave
    // gaps.
    forEachWinningLink(links, vertices.vertexCount, [&](int a, const Link& link) {
        setSpring(link.type == KY_BEND_TYPE ? nextBend++ : nextOther++, a, link, vertices, springs);
    });
}

} // namespace

QSharedPointer<KyDynamicsEdgeData> buildEdgeData(const SimulationNodes& nodes, KyDynamicsSceneObjects& objects)
{
    KyDynamicsVertexData& vertices = *objects.vertexData;
    auto edges = QSharedPointer<KyDynamicsEdgeData>::create();
    buildCollisionEdges(nodes, objects, *edges);
    fillSprings(findLinks(placedObjects(nodes, objects), vertices), vertices, *edges);
    // Counts from the finished table, so it has to follow fillSprings; the counts later size the
    // result slots.
    countVertexEdges(vertices, *edges);
    return edges;
}

} // namespace KyMobrixSimulation
