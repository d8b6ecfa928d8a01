// The hair operations of KyDynamicsSimulationNode.

#include "common/Log.h"
#include "hairsim/HairGroupStrands.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "hairsim/StrandRootRotations.h"
#include "kycore/geometry/KyLineTriBaryList.h"
#include "kycore/scene/KyNode.h"
#include "opencl/SimulationSettings.h"
#include "simobjects/KyDynamicsHairGroup.h"
#include "simobjects/KyDynamicsSimulationNode.h"

namespace KyMobrixSimulation {

namespace {

using HairAssetFault = KyDynamicsSimulationNode::HairAssetFault;

/// Gives the group an asset of the record's rest shape, or logs why not and says it.
HairAssetFault::Cause buildRestAsset(const KyDynamicsSimulationNode& record, KyDynamicsHairGroup& group, KyError& error)
{
    KyDynamicsHairAssetData built;
    // The error is stored for buildHairAssets, which passes it on in its HairAssetFault.
    if ((error = buildHairAssetFromGroup(record.restMesh, group.materialGroup, built))) {
        KY_LOG(QStringLiteral("Error (%1) setting up hair object for material group \"%2\" of node \"%3\"")
                   .arg(QString::number(error), group.materialGroupName, record.label));
        // The scene's mesh has strands of two points or more in the group, so a base shape that fails has others.
        return record.restMesh != record.sourceMesh ? HairAssetFault::OtherStrands : HairAssetFault::NotBuilt;
    }
    const KyDynamicsHairSimableAsset asset(built);
    // The group's counts were measured on the source mesh, so a rest mesh with other strands shows
    // up here. The error stays zero in this case, as the build itself succeeded; only the returned
    // cause tells of the failure.
    if (asset.strandCount() != group.strands || asset.verticesPerStrand() != group.pointsPerStrand) {
        // QString::arg fills the lowest-numbered markers there are, so %2 and %3 take the two
        // arguments without a %1.
        KY_LOG(QStringLiteral("Error in topology counts for material group \"%2\" of node \"%3\"")
                   .arg(group.materialGroupName, record.label));
        return HairAssetFault::OtherStrands;
    }
    // Set only after both checks, so a failed build leaves the group's asset as it was.
    group.asset = asset;
    return HairAssetFault::None;
}

// Writes into the rotations that the group's asset holds. The callers pass the same rest surface
// but different hair meshes: the source mesh when assets are built, the current mesh during a run.
void turnRoots(const KyDynamicsHairGroup& group, const KyFacetMesh* restSurface, const KyFacetMesh& hairMesh)
{
    computeStrandRootRotations(restSurface, &hairMesh, hairMesh.getMaterialGroup(group.materialGroup), group.strands,
                               group.asset.rootRotations());
}

} // namespace

// Material groups whose strands cannot be measured are skipped, so a group's place in hairGroups
// may differ from its materialGroup. If a record that is not simulated fails to build one asset,
// it loses all its groups and counts as having no hair.
void KyDynamicsSimulationNode::findHairGroups(bool simulate)
{
    for (int index = 0; index < sourceMesh->getNumMaterialGroups(); ++index) {
        HairGroupCounts counts;
        if (measureHairGroupCounts(sourceMesh, index, counts) != KY_NO_ERROR)
            continue;
        const auto group = QSharedPointer<KyDynamicsHairGroup>::create();
        group->enabled = simulate;
        group->kind = StrandHair;
        group->materialGroup = index;
        group->materialGroupName = sourceMesh->getMaterialGroup(index)->getName();
        group->strands = counts.strands;
        group->pointsPerStrand = counts.pointsPerStrand;
        group->totalPoints = counts.totalPoints;
        hairGroups.append(group);
    }

    // A simulated record gets its assets once it has its rest shape.
    if (!simulate && !buildHairAssets())
        hairGroups.clear();
}

// Copies the source indices of each strand to the front of its block of local vertices and leaves
// -1 in the rest. With 5 points per strand and a polyline of 3, the last two entries stay -1.
// HairRows.cpp finds the end of a strand by that -1. The groups' vertexOffset must be set first,
// which updateVertexCounts sees to.
void KyDynamicsSimulationNode::mapHairPointsToSource()
{
    localToSource.fill(-1, localVertexCount);
    const int* offsets = sourceMesh->getConstPolylineIndexOffsets();
    const int* points = sourceMesh->getConstPolylineVertexIndices();
    for (const auto& group : qAsConst(hairGroups)) {
        const KyIndexList& lines = *sourceMesh->getMaterialGroup(group->materialGroup)->getPolylineMembers();
        // A strand's points run from its polyline's offset up to the offset of the next polyline,
        // so shorter strands copy less.
        for (int strand = 0; strand < group->strands; ++strand)
            std::copy(points + offsets[lines[strand]], points + offsets[lines[strand] + 1],
                      localToSource.begin() + group->pointVertex(strand, 0));
    }
}

// Builds the rest asset of the groups in turn, laying the source mesh's pose over it where that
// differs. Stops at the first failure, when earlier groups already have their assets. Having no
// groups counts as success.
bool KyDynamicsSimulationNode::buildHairAssets(HairAssetFault* fault)
{
    if (hairGroups.isEmpty())
        return true;
    if (const auto binding = KyLineTriBaryList::getLineTriBaryList(restMesh); binding.isValid())
        hairRootMesh = binding.getTriMesh();

    for (const auto& group : qAsConst(hairGroups)) {
        KyError error = KY_NO_ERROR;
        if (const HairAssetFault::Cause cause = buildRestAsset(*this, *group, error); cause != HairAssetFault::None) {
            if (fault)
                *fault = {cause, group->materialGroupName, error};
            return false;
        }
        // With one mesh for both roles there is no separate pose to lay over the rest shape.
        if (sourceMesh == restMesh)
            continue;
        fillStrandPositionsFromPolylines(*sourceMesh, sourceMesh->getMaterialGroup(group->materialGroup),
                                         group->pointsPerStrand, group->asset.strandPositions());
        turnRoots(*group, hairRootMesh, *sourceMesh);
    }
    return true;
}

// The groups need their assets, settings and vertex offsets by now, and the record its rows in the
// vertex table. A group that is not enabled gets no object.
void KyDynamicsSimulationNode::createHairSimulationObjects(const KyDynamicsSceneObjects& objects, int row,
                                                           const SimulationSettings& runSettings,
                                                           const cl::Context& context, const cl::CommandQueue& queue)
{
    if (!isHair() || !isInVertexTable())
        return;
    // Seconds per sub-frame: a simulationTimeStep of a tenth of KY_TICKS_PER_SECOND with 4
    // sub-frames gives 0.1 / 4 = 0.025. The cast of the step keeps integer division from cutting
    // this to 0, and subFrames must not be 0.
    const float timeStep = static_cast<float>(runSettings.simulationTimeStep) / KY_TICKS_PER_SECOND /
                           static_cast<float>(runSettings.subFrames);

    for (const auto& group : qAsConst(hairGroups)) {
        if (!group->enabled)
            continue;
        // A reference, so that the new object and the values set below land in the group itself.
        KyDynamicsHairSimulationObject& object = group->object;
        object = KyDynamicsStrandMgr::instance()->createHairSimulationObject(node, label, group->asset, context, queue);
        object.setSimulationSettings(group->settings);
        object.setTimeStep(timeStep);
        object.setSampleRate(group->sampleRate);
        object.setCollisionResponseDamping(group->collisionResponseDamping);
        // Turns local vertices into table rows: a record starting at row 1000 and a group at
        // offset 200 with 50 strand vertices give 1200 and 1250, the second being one past the
        // last.
        const int firstRow = objects.firstVertex[row] + group->vertexOffset;
        object.setVertexRange(firstRow, firstRow + group->asset.strandVertexCount());
    }
}

// The index is checked here, so callers may pass one that is out of range. On false, `object` is
// left untouched.
bool KyDynamicsSimulationNode::getHairSimulationObject(int group, KyDynamicsHairSimulationObject& object) const
{
    if (group < 0 || group >= hairGroups.size() || !hairGroups[group]->isRunning())
        return false;
    object = hairGroups[group]->object;
    return true;
}

void KyDynamicsSimulationNode::appendHairSimulationObjects(QVector<KyDynamicsHairSimulationObject>& hairObjects) const
{
    KyDynamicsHairSimulationObject object;
    for (int group = 0; group < hairGroups.size(); ++group) {
        if (getHairSimulationObject(group, object))
            hairObjects.append(object);
    }
}

// The rotations in the asset must be computed before the simulation object is told to update. The
// reference is the rest surface at each call, not the mesh of the call before.
void KyDynamicsSimulationNode::updateHairRootRotations(const KyFacetMesh& currentMesh, const cl::CommandQueue& queue)
{
    for (const auto& group : qAsConst(hairGroups)) {
        if (!group->isRunning())
            continue;
        turnRoots(*group, hairRootMesh, currentMesh);
        group->object.updateRootRotations(queue);
    }
}

} // namespace KyMobrixSimulation
