/*
 * Picks out the springs and vertices that the solver has to work on and links the two through
 * result slots. copySimEdges copies the springs with a movable end into a table of their own.
 * buildSimulatedVertexIndices then lists the vertices and reserves one run of slots for each, and
 * assignSpringResultSlots hands those slots to the copied springs. The last step needs the output
 * of both others, and the vertex list needs springSimResultCount to be filled in beforehand.
 */
#include "simobjects/SimulatedLists.h"

#include "common/Log.h"
#include "model/KyMobrixModifier.h"

namespace KyMobrixSimulation {

namespace {

/// Between two vertices that both ride on a volume's cells, the cells' springs do the work.
bool isSurfaceSpring(const KyDynamicsSceneObjects& objects, int object, int2 ends)
{
    const DeviceArray<int>& surfaceType = objects.vertexData->surfaceType;
    // On such an add-on, ends with surface types 0 and 1 make a surface spring, while 1 and 1 do
    // not. For other objects the object alone decides.
    if (objects.objType[object] == KyMobrixModifier::VolumeSurfaceAddOn)
        return surfaceType[ends.x] == 0 || surfaceType[ends.y] == 0;
    return objects.hasSurfaceType(object);
}

// Copies what describes the spring itself. The result places are not copied, as they are assigned
// later for the new table.
void copySpring(const KyDynamicsEdgeData& from, int source, KyDynamicsEdgeData& to, int target)
{
    to.springType[target] = from.springType[source];
    to.edgeIndicies[target] = from.edgeIndicies[source];
    to.restLengths[target] = from.restLengths[source];
    to.shapeLengths[target] = from.shapeLengths[source];
    to.springObject[target] = from.springObject[source];
    to.stiffness[target] = from.stiffness[source];
    to.damping[target] = from.damping[source];
    to.bucklingStiffness[target] = from.bucklingStiffness[source];
    to.bucklingRatio[target] = from.bucklingRatio[source];
}

// Turns counts into start positions: counts 3, 0, 2 give firsts 0, 3, 3. The firsts vector must
// already be as long as counts, because the scan does not grow it.
void sumUpRanges(const std::vector<int>& counts, std::vector<int>& firsts)
{
    std::exclusive_scan(counts.begin(), counts.end(), firsts.begin(), 0);
}

} // namespace

KyError copySimEdges(KyDynamicsSceneObjects& objects)
{
    const KyDynamicsEdgeData& all = *objects.edgeData;
    if (all.springCount < 1) {
        KY_LOG(QStringLiteral("ERROR: Failed on copySimEdges(). No Edges in the List."));
        return KY_OPERATION_FAILED_ERROR;
    }

    const DeviceArray<float>& weight = objects.vertexData->weight;
    // One end with weight is enough. A spring between two held vertices could move neither, so it
    // is dropped.
    const auto canMove = [&](int2 ends) { return weight[ends.x] > 0 || weight[ends.y] > 0; };
    auto simulated = QSharedPointer<KyDynamicsEdgeData>::create(true);
    simulated->springCount =
        static_cast<int>(std::count_if(all.edgeIndicies.host.begin(), all.edgeIndicies.host.end(), canMove));
    // Every vertex is held, and the run stores the shape that the host gives them.
    if (simulated->springCount < 1)
        return KY_NO_ERROR;

    // Allocates by springCount, so the count has to be known before any spring is copied.
    simulated->resize();
    objects.simSpringCount.assign(objects.objectCount, 0);
    for (int source = 0, target = 0; source < all.springCount; ++source) {
        if (!canMove(all.edgeIndicies[source]))
            continue;
        const int object = all.springObject[source];
        ++objects.simSpringCount[object];
        // The list stores positions in the new table, so target must be read before copySpring's
        // call advances it.
        if (isSurfaceSpring(objects, object, all.edgeIndicies[source]))
            simulated->surfaceEdgeIndex.host.push_back(target);
        copySpring(all, source, *simulated, target++);
    }
    sumUpRanges(objects.simSpringCount, objects.firstSimSpring);
    objects.simEdgeData = simulated;
    return KY_NO_ERROR;
}

void buildSimulatedVertexIndices(KyDynamicsVertexData& vertices, KyDynamicsSceneObjects& objects)
{
    vertices.simIndex.host.clear();
    vertices.simVertIndex.host.clear();
    // The inverse of simIndex: a row listed at position 3 holds 3, and a row that is not listed
    // holds -1.
    vertices.simIndexOfVertex.assign(vertices.vertexCount, -1);
    vertices.springSimResultStart.assign(vertices.vertexCount, 0);
    objects.simVertexCount.assign(objects.objectCount, 0);

    int slotCount = 0;
    for (int row = 0; row < vertices.vertexCount; ++row) {
        const int object = vertices.objectId[row];
        const bool hasSprings = vertices.springSimResultCount[row] > 0;
        // A free point of strand hair is listed even without springs; other vertices need at least
        // one.
        const bool isMovingHair = objects.hairKind[object] == StrandHair && vertices.weight[row] > 0;
        if (!objects.isSim[object] || !(hasSprings || isMovingHair))
            continue;

        vertices.simIndexOfVertex[row] = vertices.simIndex.size();
        vertices.simIndex.host.push_back(row);
        // A subset of simIndex: vertices listed only as moving hair, or whose object has no
        // surface type, stay out.
        if (hasSprings && objects.hasSurfaceType(object))
            vertices.simVertIndex.host.push_back(row);
        ++objects.simVertexCount[object];
        // Slots are laid end to end: listed rows with 2, 0 and 3 springs start at 0, 2 and 2, and
        // 5 slots are reserved in all. Slots that no spring takes later keep the value freeSlot.
        vertices.springSimResultStart[row] = slotCount;
        slotCount += vertices.springSimResultCount[row];
    }

    sumUpRanges(objects.simVertexCount, objects.firstSimVertex);
    vertices.springResultSlots.assign(slotCount, KyDynamicsVertexData::freeSlot);
    vertices.simResult.assign(vertices.simIndex.size(), {});
}

void assignSpringResultSlots(KyDynamicsEdgeData& springs, KyDynamicsVertexData& vertices)
{
    // An end can be unlisted where an add-on is joined to a parent that is not simulated, since
    // that end is then a row of the parent.
    const auto hasUnlistedEnd = [&](int spring) {
        const int2 ends = springs.edgeIndicies[spring];
        return vertices.simIndexOfVertex[ends.x] < 0 || vertices.simIndexOfVertex[ends.y] < 0;
    };

    // A working copy, so that springSimResultStart still points to the start of each run
    // afterwards. A row starting at 4 gives slot 4 to its first spring and 5 to the next; its
    // reserved count must cover them all, or they would run into the next row's slots.
    std::vector<int> nextFreeSlot = vertices.springSimResultStart.host;
    const auto takeSlot = [&](int row, int spring) {
        vertices.springResultSlots[nextFreeSlot[row]] = spring;
        return nextFreeSlot[row]++;
    };
    for (int spring = 0; spring < springs.springCount; ++spring) {
        if (hasUnlistedEnd(spring))
            continue;
        springs.resultPlace1[spring] = takeSlot(springs.edgeIndicies[spring].x, spring);
        springs.resultPlace2[spring] = takeSlot(springs.edgeIndicies[spring].y, spring);
    }

    std::vector<int>& solved = springs.surfaceEdgeIndex.host;
    // Done after the loop and with the same test, so what remains in the list are springs that
    // hold a slot at both ends. Their order is kept.
    solved.erase(std::remove_if(solved.begin(), solved.end(), hasUnlistedEnd), solved.end());
}

} // namespace KyMobrixSimulation
