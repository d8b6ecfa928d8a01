/*
 * Gives the vertices of all admitted objects consecutive rows in one table and fills in their
 * positions and neighbours. A first pass admits or rejects each record and sums up the row counts,
 * which fixes the offsets and the table's size before a row is written. Filling the rows also
 * fills the records' `localToRow` and `sourceToRow`, through which the material and weight map
 * code later finds its rows. The neighbour lists are built last, from the facets of the placed
 * objects.
 */
#include "simobjects/VertexTable.h"

#include "common/Log.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "simobjects/HostVectors.h"
#include "simobjects/KyDynamicsHairGroup.h"
#include "simobjects/PlacedObject.h"

namespace KyMobrixSimulation {

namespace {

// Without a vertex change map there is nothing to contradict. With one, its new count must match
// the local vertices and its original count the source mesh, since the row maps are sized by these
// two numbers.
bool isConsistent(const KyDynamicsSimulationNode& record)
{
    const KyIndexChangeMap* changes =
        record.changeSet ? record.changeSet->getChangeMap(KyIndexChangeSet::Vertices) : nullptr;
    return !changes || (changes->getNewCount() == record.localVertexCount &&
                        changes->getOriginalCount() == record.sourceMesh->getNumVertices());
}

/// Gives the record empty row maps of the right sizes. False, and no maps, when it cannot go into the table.
bool admit(KyDynamicsSimulationNode& record, const SimulationNodes& nodes)
{
    // Cleared before the first return, so that a rejected record keeps no rows of an earlier
    // layout.
    record.sourceToRow.clear();
    record.localToRow.clear();
    if (!record.hasVertices)
        return false;
    // The parent's answer must already be known. Records are admitted in index order, so a parent
    // has to stand before its add-ons.
    if (!isConsistent(record) || (record.isJoinedToParent() && !nodes[record.parentIndex].isInVertexTable())) {
        KY_LOG(QStringLiteral("Error is setup of \"%1\"").arg(record.label));
        return false;
    }

    const int sourceCount = record.sourceMesh->getNumVertices();
    record.sourceToRow.fill(-1, sourceCount);
    record.localToRow.fill(-1, record.localVertexCount);
    // A map may cover fewer vertices than the source mesh but not more: for 100 vertices, 80
    // weights are accepted and 101 are not.
    for (size_t map = 0; map < record.weightMaps.size(); ++map)
        record.mapUsable[map] = record.weightMaps[map] && record.weightMaps[map]->getNumWeights() <= sourceCount;
    return true;
}

void layOutRows(SimulationNodes& nodes, KyDynamicsSceneObjects& objects, KyDynamicsVertexData& vertices)
{
    for (int id = 0; id < nodes.size(); ++id) {
        const int rowCount = admit(nodes[id], nodes) ? nodes[id].vertexCount : 0;
        // A rejected object gets an empty range at the current end. Row counts of 4, rejected and
        // 6 give the first rows 0, 4 and 4 and a table of 10.
        objects.firstVertex[id] = vertices.vertexCount;
        objects.vertexCount[id] = rowCount;
        vertices.vertexCount += rowCount;
        if (objects.isSim[id])
            vertices.simulatedVertexCount += rowCount;
    }
    vertices.resize();
}

/// Puts a local vertex into its row, at rest at `position`. One that an add-on shares with its parent has no row.
void fillRow(const PlacedObject& object, KyDynamicsSimulationNode& record, int local, const float4& position,
             KyDynamicsVertexData& vertices)
{
    const int row = object.rowOf(local);
    // Rows below the object's own belong to its parent. Returning here leaves -1 in `localToRow`,
    // which the material code skips.
    if (row < object.firstRow)
        return;
    const int source = record.sourceIndex(local);
    record.localToRow[local] = row;
    if (source >= 0)
        record.sourceToRow[source] = row;

    vertices.objectId[row] = object.id;
    vertices.meshIndex[row] = source;
    // A vertex without a source vertex has no place in the rest mesh, so it rests where it starts.
    vertices.restPosition[row] = source >= 0 ? toFloat4(record.restMesh->getVertices()[source]) : position;
    // Current and past positions start out equal, so their difference, and with it any velocity
    // taken from it, is zero.
    for (DeviceArray<float4>* positions :
         {&vertices.currentPosition, &vertices.pastPosition, &vertices.lumoraPosition, &vertices.lumoraPositionPast,
          &vertices.interpolatedPosition, &vertices.interpolatedPositionPast})
        (*positions)[row] = position;
    vertices.latticeRest[row] = withW(xyz(position), 0.0f);
}

void fillRows(const PlacedObject& object, KyDynamicsSimulationNode& record, KyDynamicsVertexData& vertices)
{
    // Hair points are offset by their group's `vertexOffset`, while mesh points count from 0. An
    // object with hair alone has no working mesh and ends after this loop.
    for (const auto& group : qAsConst(record.hairGroups)) {
        const float4* points = group->asset.vertexPositions();
        for (int i = 0; i < group->asset.vertexCount(); ++i)
            fillRow(object, record, group->vertexOffset + i, withW(xyz(points[i]), 0.0f), vertices);
    }
    if (!record.workingMesh)
        return;
    const std::vector<KyVec3>& points = record.workingMesh->getVertices();
    for (int local = 0; local < static_cast<int>(points.size()); ++local)
        fillRow(object, record, local, toFloat4(points[local]), vertices);
}

/// A corner of a quad sees it cut along either diagonal, so it gets two triangles. A pair names the other two
/// corners against the winding. Corner 0 of a quad lists the triangle of its own diagonal first, the other corners
/// the triangle of the other diagonal. An add-on leaves the normals of its parent's vertices alone.
void listTrianglePairs(const std::vector<PlacedObject>& placed, KyDynamicsVertexData& vertices)
{
    vertices.triPairs.build(vertices.vertexCount, [&](auto add) {
        for (const PlacedObject& object : placed) {
            object.forEachFacet([&](const KyFacet& facet, const PlacedObject::Corners& rows) {
                const int count = facet.cornerCount();
                for (int corner = 0; corner < count; ++corner) {
                    if (rows[corner] < object.firstRow)
                        continue;
                    const bool otherDiagonalFirst = corner > 0;
                    for (int i = 0; i + 2 < count; ++i) {
                        // For a quad, corner 0 steps 1, 2 and gets the pairs (2, 1) and (3, 2);
                        // corner 1 steps 2, 1 and gets (0, 3) and (3, 2). A triangle has a single
                        // step of 1 for each corner, so corner 1 gets (0, 2).
                        const int step = otherDiagonalFirst ? count - 2 - i : 1 + i;
                        add(rows[corner], int2{rows[(corner + step + 1) % count], rows[(corner + step) % count]});
                    }
                }
            });
        }
    });
}

// Neighbours here are all other corners of a shared facet, including the opposite one of a quad.
// Unlike the triangle pairs, parent rows are not skipped, so an add-on's vertices and its parent's
// become neighbours where they share a facet.
void listFaceMembers(const std::vector<PlacedObject>& placed, KyDynamicsVertexData& vertices)
{
    vertices.faceMembers.build(vertices.vertexCount, [&](auto add) {
        for (const PlacedObject& object : placed) {
            object.forEachFacet([&](const KyFacet& facet, const PlacedObject::Corners& rows) {
                for (int corner = 0; corner < facet.cornerCount(); ++corner) {
                    for (int other = 0; other < facet.cornerCount(); ++other) {
                        if (rows[other] != rows[corner])
                            add(rows[corner], rows[other]);
                    }
                }
            });
        }
    });
    // Two facets with a common edge each add one end of it to the other, so repeats are normal
    // until this call.
    vertices.faceMembers.sortRowsAndDropRepeats();
}

} // namespace

QSharedPointer<KyDynamicsVertexData> buildVertexData(SimulationNodes& nodes, KyDynamicsSceneObjects& objects)
{
    auto vertices = QSharedPointer<KyDynamicsVertexData>::create();
    layOutRows(nodes, objects, *vertices);

    // Must follow the layout, which writes the row ranges into `objects`.
    const std::vector<PlacedObject> placed = placedObjects(nodes, objects);
    for (const PlacedObject& object : placed)
        fillRows(object, nodes[object.id], *vertices);
    listTrianglePairs(placed, *vertices);
    listFaceMembers(placed, *vertices);
    return vertices;
}

} // namespace KyMobrixSimulation
