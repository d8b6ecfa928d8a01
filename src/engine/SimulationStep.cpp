#include "common/Log.h"
#include "engine/SimulationContext.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "kycore/base/KyProgress.h"
#include "opencl/CellLaunchers.h"
#include "opencl/ClothLaunchers.h"
#include "opencl/CollisionLaunchers.h"
#include "opencl/KyDynamicsEdgeData.h"
#include "opencl/OpenCLErrors.h"
#include "opencl/SceneBounds.h"
#include "opencl/UtilityLaunchers.h"
#include "opencl/WindLauncher.h"

#include <boost/compute/exception.hpp>

#include <algorithm>
#include <cmath>

namespace KyMobrixSimulation {

namespace {

/// The share of the spring iterations that waits until the first collision iteration has put the vertices that touch
/// a collider where they may be.
constexpr int heldSpringIterationShare = 4;

/// How fast springs go from the lengths of the mesh to the rest lengths that their Contraction-Expansion Ratio gives
/// them: the natural logarithm of the widest ratio per second of the scene. A sheet at 0.7 so takes 0.18 s, one at
/// 0.05 1.5 s.
constexpr float restLengthApproachRate = 2.0f;

/// For a device error caught in the step, whose work enqueued before it stays enqueued.
KyError failStep()
{
    KY_LOG(describeCurrentException());
    return KY_OPERATION_FAILED_ERROR;
}

} // namespace

KyError SimulationContext::step(KyProgress* progress, KyTime, int subFrame)
try {
    KyDynamicsStrandMgr* const hairManager = hasHair() ? KyDynamicsStrandMgr::instance() : nullptr;
    integrate(subFrame);
    approachRestLengths();
    updateNormalsAndBounds();
    applyWind(hairManager);
    relaxSpringsAndCells(settings.iterations - heldSpringIterations());
    if (hairManager)
        stepHair(*hairManager, subFrame);
    resolveCollisions(*progress, hairManager);
    return KY_NO_ERROR;
} catch (const cl::Error&) {
    return failStep();
} catch (const boost::compute::opencl_error&) {
    return failStep();
} catch (const boost::compute::context_error&) {
    return failStep();
} catch (const boost::compute::unsupported_extension_error&) {
    return failStep();
}

void SimulationContext::integrate(int subFrame)
{
    enqueueUpdateUnmorphedPositions(*sceneObjects, factory, subFrame, settings.subFrames, queue, groupSize);
    // Else nothing would clear the flags, and a hair vertex that collided once would be damped for good.
    if (hasHair() && !windData && !hasVolumes())
        clearCollidedFlags();
    if (hasVolumes()) {
        enqueueVolUpdateCellPositions(*sceneObjects, factory, queue, settings, groupSize);
        clearCollidedFlags();
    }
    if (hasDynamics())
        enqueueIntegrateForces(*sceneObjects, factory, queue, settings, groupSize);
}

// A spring whose rest length is its ratio times its length from the start pulls at once with the whole difference, and
// the cloth keeps the speed that the pull gives it: a sheet at 0.7 folds over itself in the first frame, and its
// self-contacts then fling it. So the rest lengths go there on a scale of ratios, eased in and out, over a time that
// grows with the logarithm of the widest ratio: the cloth follows them at a speed that is the same share of its size
// at any ratio, which its springs and their damping can stop.
void SimulationContext::approachRestLengths()
{
    const KyDynamicsEdgeData* springs = sceneObjects->simEdgeData.get();
    if (!springs || !springs->approachesRestLengths())
        return;
    const float seconds = springs->widestRatioLog / restLengthApproachRate;
    const int approachSubFrames = std::max(1, static_cast<int>(std::lround(seconds * settings.stepsPerSecond())));
    if (m_approachedSubFrames >= approachSubFrames)
        return;
    ++m_approachedSubFrames;
    const float progress = static_cast<float>(m_approachedSubFrames) / static_cast<float>(approachSubFrames);
    const float share = progress * progress * (3.0f - 2.0f * progress);
    enqueueApproachEdgeRests(*sceneObjects, share, factory, queue, groupSize);
}

void SimulationContext::updateNormalsAndBounds()
{
    // Only the discrete pass reads the normals of the past positions.
    if (!settings.enableCCDCollision)
        enqueueVertNormals(groupSize, true, *sceneObjects, factory, queue);
    // Computed once: the bounds move no vertex, so normals computed again after them would come out the same.
    enqueueVertNormals(groupSize, false, *sceneObjects, factory, queue);
    computeMeshSceneBounds(*sceneObjects, queue);
    if (hasVolumes())
        computeCellSceneBounds(*sceneObjects, queue);
}

void SimulationContext::applyWind(KyDynamicsStrandMgr* hairManager)
{
    if (!windData)
        return;
    if (hairManager) {
        // Hair feels the wind where it is now, along its tangents.
        updateForCollisionFromStrands(hairManager);
        copyHairTangentsIntoNormals(hairManager);
    }
    clearCollidedFlags();
    if (faceTree)
        faceTree->build(*sceneObjects, factory, queue);
    enqueueApplyFan(*sceneObjects, *windData, factory, queue, faceTree.get(), groupSize);
    if (hairManager)
        updateStrandsFromCollision(hairManager);
    clearCollidedFlags();
}

void SimulationContext::relaxSpringsAndCells(int iterations)
{
    KyDynamicsSceneObjects& objects = *sceneObjects;
    if (hasVolumes()) {
        vertexTree->sortLeaves(objects, factory, queue);
        cellTree->sortLeaves(objects, factory, queue);
        vertexTree->build(objects, factory, queue, false);
        cellTree->build(objects, factory, queue, false);
    }
    for (int iteration = 0; iteration < iterations; ++iteration) {
        enqueueSimulatedVertNormals(groupSize, objects, factory, queue);
        if (hasVolumes())
            relaxCells();
        if (hasDynamics()) {
            enqueueSpringSim(objects, factory, queue, groupSize);
            enqueueSumSprings(objects, settings, factory, queue, groupSize);
        }
    }
    // The cell tree is not rebuilt after the cells moved: nothing reads it before the next step sorts and builds it
    // again, so a rebuild here would only cost time and leave every frame as it is.
    if (hasVolumes()) {
        enqueueVolDampJoints(objects, settings, factory, queue);
        // The skin does not hold every cell, so the cells meet colliders as well.
        if (settings.collisionIterations > 0) {
            faceTree->build(objects, factory, queue);
            enqueueVolCellFaceCollide(*faceTree, objects, factory, queue, groupSize, settings.enableCCDCollision);
        }
        enqueueVolUpdateVertCellUVW(objects, factory, queue, groupSize);
    }
}

// Springs that run only before the collisions pull a vertex that rests on a point or a ridge into the collider along
// with the cloth around it, and the collision puts that one vertex back alone: what it stretches is left for the next
// step, whose springs pull it in again. So the last iterations run after the first collision iteration, with what a
// collider holds kept where it is, and pull the rest of the cloth to it. Volumes relax their cells with the springs,
// so they keep every iteration before the collisions.
int SimulationContext::heldSpringIterations() const
{
    if (!settings.enableCCDCollision || settings.collisionIterations < 1 || hasVolumes() || !hasDynamics())
        return 0;
    return settings.iterations / heldSpringIterationShare;
}

void SimulationContext::relaxSpringsAroundHeldVertices(int iterations)
{
    KyDynamicsSceneObjects& objects = *sceneObjects;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        enqueueSimulatedVertNormals(groupSize, objects, factory, queue);
        enqueueSpringSim(objects, factory, queue, groupSize);
        enqueueSumSprings(objects, settings, factory, queue, groupSize, true);
    }
}

void SimulationContext::relaxCells()
{
    KyDynamicsSceneObjects& objects = *sceneObjects;
    vertexTree->refit(objects, factory, queue);
    cellTree->refit(objects, factory, queue);
    enqueueVolCellSelfCollide(*cellTree, *vertexTree, groupSize, objects, factory, queue);
    enqueueVolSumCells(objects, settings, factory, queue, groupSize);
    enqueueVolSimCells(objects, factory, queue, groupSize);
    enqueueVolSumCells(objects, settings, factory, queue, groupSize);
}

void SimulationContext::resolveCollisions(KyProgress& progress, KyDynamicsStrandMgr* hairManager)
{
    // Without the trees, there is nothing that two items could meet.
    if (settings.collisionIterations < 1 || !faceTree || (settings.enableCCDCollision && !vertexTree)) {
        for (int iteration = 0; iteration < std::max(settings.collisionIterations, 1); ++iteration)
            progress.step();
        return;
    }

    if (settings.enableCCDCollision)
        enableAllCollisionItems();
    const int heldIterations = heldSpringIterations();
    for (int iteration = 0; iteration < settings.collisionIterations; ++iteration) {
        const bool smoothed = smoothSurfaces();
        if (settings.enableCCDCollision) {
            repulse();
            collideContinuously(SR_STOP_AT_DISTANCE);
            // Smoothing and the springs move vertices that touched nothing, so then everything must be tested again.
            if (iteration == 0 && heldIterations > 0) {
                relaxSpringsAroundHeldVertices(heldIterations);
                enableCollisionItems();
            } else if (!smoothed) {
                markTouchedCollisionItems();
            }
        } else {
            collideDiscretely();
        }
        progress.step();
    }
    // The stops above leave points where no pass has looked; what still crosses anything is turned back for good.
    if (settings.enableCCDCollision) {
        collideContinuously(SR_CANCEL_STEP);
        // A volume's crushed skin is pressed hard against its own faces, and the face pass can push a corner that it
        // turns back through a collider that no pass looks at again: the next sub-frame then keeps the corner on the
        // wrong side. So what that pass moved meets the faces once more, where a collider's stop comes first.
        if (hasVolumes()) {
            markTouchedCollisionItems();
            faceTree->refit(*sceneObjects, factory, queue);
            collideVertices(CM_DYNAMIC_COLLIDE_POINT, SR_CANCEL_STEP);
        } else {
            keepCollidersSides();
        }
    }
    if (hairManager)
        updateStrandsFromCollision(hairManager);
}

// The face and edge passes after the last vertex pass move the corners of the cloth's own faces and edges, and a
// corner that its own cloth presses against a collider can go through it there: the next sub-frame then finds it
// behind and holds it there. So every vertex meets the colliders alone once more, and one that crossed one in this
// step is turned back to the side it started on. Nothing of the cloth itself is met, so that no self-contact can
// undo it, and a step in which no vertex crosses a collider ends as it did before. The face tree needs no refit: the
// passes moved only the cloth's faces, and the boxes of the colliders' leaves, and so of every node above them, still
// hold them.
void SimulationContext::keepCollidersSides()
{
    enqueueVertTriCollision(settings, CM_DYNAMIC_COLLIDE_POINT, SR_CANCEL_STEP, *vertexTree, *faceTree, groupSize,
                            *sceneObjects, factory, queue, MetFaces::CollidersOnly);
    enqueueCollisionSum(CM_DYNAMIC_COLLIDE_POINT, *sceneObjects, groupSize, settings, factory, queue);
}

void SimulationContext::enableAllCollisionItems()
{
    const KyDynamicsVertexData& vertices = *sceneObjects->vertexData;
    enableCollisionItems();
    fill(vertices.vHasRepulsed, vertices.simulatedVertexCount, 0);
    fill(vertices.vHeldFirm, vertices.simulatedVertexCount, 0);
}

void SimulationContext::enableCollisionItems()
{
    if (edgeTree)
        fill(sceneObjects->edgeData->enable, sceneObjects->edgeData->itemCount, 1);
    fill(sceneObjects->triangleData->enable, sceneObjects->triangleData->itemCount, 1);
    fill(sceneObjects->vertexData->enable, sceneObjects->vertexData->simulatedVertexCount, 1);
}

bool SimulationContext::smoothSurfaces()
{
    bool smoothed = false;
    const auto smooth = [&](const std::vector<DeviceArray<int>>& groups, auto enqueuePass) {
        for (int group = 0; group < static_cast<int>(groups.size()); ++group) {
            if (!groups[group].empty()) {
                enqueuePass(*sceneObjects, groupSize, factory, queue, group);
                smoothed = true;
            }
        }
    };
    smooth(sceneObjects->vertexData->velocitySmoothingGroups, enqueueVelSmoothSurface);
    smooth(sceneObjects->vertexData->surfaceSmoothingGroups, enqueueVolSmoothSurface);
    return smoothed;
}

// Each pass moves vertices, so each tree is built only just before the pass that walks it.
void SimulationContext::repulse()
{
    KyDynamicsSceneObjects& objects = *sceneObjects;
    vertexTree->sortLeaves(objects, factory, queue);
    faceTree->build(objects, factory, queue);
    collideVertices(CM_DYNAMIC_REPULSE_POINT);
    vertexTree->build(objects, factory, queue, false);
    collideFaces(CM_DYNAMIC_REPULSE);
    if (edgeTree) {
        edgeTree->build(objects, factory, queue);
        collideEdges(CM_DYNAMIC_REPULSE_EDGE);
    }
}

void SimulationContext::collideContinuously(SweptResponse response)
{
    KyDynamicsSceneObjects& objects = *sceneObjects;
    faceTree->refit(objects, factory, queue);
    collideVertices(CM_DYNAMIC_COLLIDE_POINT, response);
    vertexTree->refit(objects, factory, queue);
    collideFaces(CM_DYNAMIC_COLLIDE, response);
    if (edgeTree) {
        edgeTree->refit(objects, factory, queue);
        collideEdges(CM_DYNAMIC_COLLIDE_EDGE, response);
    }
}

void SimulationContext::collideDiscretely()
{
    enqueueSimulatedVertNormals(groupSize, *sceneObjects, factory, queue);
    faceTree->build(*sceneObjects, factory, queue);
    collideFaces(CM_DYNAMIC_COLLIDE);
}

void SimulationContext::collideVertices(CollideMode mode, SweptResponse response)
{
    enqueueVertTriCollision(settings, mode, response, *vertexTree, *faceTree, groupSize, *sceneObjects, factory, queue);
    enqueueCollisionSum(mode, *sceneObjects, groupSize, settings, factory, queue);
}

void SimulationContext::collideFaces(CollideMode mode, SweptResponse response)
{
    enqueueTriVertCollision(settings, mode, response, vertexTree.get(), *faceTree, groupSize, *sceneObjects, factory,
                            queue);
    enqueueCollisionSum(mode, *sceneObjects, groupSize, settings, factory, queue);
}

void SimulationContext::collideEdges(CollideMode mode, SweptResponse response)
{
    enqueueEdgeCollision(settings, mode, response, *edgeTree, groupSize, *sceneObjects, factory, queue);
    enqueueCollisionSum(mode, *sceneObjects, groupSize, settings, factory, queue);
}

void SimulationContext::markTouchedCollisionItems()
{
    if (edgeTree)
        enqueueMarkEdgeCollideEnable(*sceneObjects, groupSize, factory, queue);
    enqueueMarkFaceCollideEnable(*sceneObjects, groupSize, factory, queue);
    enqueueMarkVertCollideEnable(*sceneObjects, groupSize, factory, queue);
}

void SimulationContext::clearCollidedFlags()
{
    fill(sceneObjects->vertexData->collidedLastUpdate.device, sceneObjects->vertexData->vertexCount, 0);
    if (hasVolumes()) {
        const KyDynamicsVertexData& vertices = *sceneObjects->vertexData;
        for (const DeviceArray<float4>* contacts :
             {&vertices.contactNormal, &vertices.ownContactNormal, &vertices.ownContactChange})
            enqueueFillFloat4Array(float4{0.0f, 0.0f, 0.0f, 0.0f}, contacts->device, vertices.vertexCount, factory,
                                   queue, groupSize);
        fill(vertices.contactKinds.device, vertices.vertexCount, 0);
    }
}

void SimulationContext::fill(const cl::Buffer& target, int count, int value)
{
    enqueueFillIntArray(value, target, count, factory, queue, groupSize);
}

} // namespace KyMobrixSimulation
