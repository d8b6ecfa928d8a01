#pragma once

#include "hairsim/HairExchange.h"
#include "hairsim/KyDynamicsHairSimulationObject.h"
#include "hairsim/KyDynamicsHairSimulator.h"
#include "kycore/base/KyTypes.h"
#include "opencl/CollisionLaunchers.h"
#include "opencl/GpuBVHTrees.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsWindData.h"
#include "opencl/SimulationSettings.h"
#include "simobjects/KyDynamicsSimulationNode.h"

#include <memory>

class KyFromMemorizedController;
class KyProgress;

namespace KyMobrixSimulation {

struct VolumeFault;
class IVertexUpdater;
class KyDynamicsStrandMgr;

/// One simulation run: its node records, solver tables and trees, and the one in-order queue that all its device work
/// goes through. Call `initObjects`, `prepareObjects`, `prepareVolumes` (if there are any) and `prepareCollisions`,
/// once each, and then `simulate` or `selectStartingCollisions`. After a failure, which each of them logs, the context
/// is only good for destroying.
class SimulationContext
{
public:
    /// The work-group size that every launch and tree of the run asks for.
    static constexpr int groupSize = 128;

    /// Throws `cl::Error`.
    SimulationContext(KyOpenCLKernelFactory& kernelFactory, const SimulationSettings& runSettings);
    ~SimulationContext();
    Q_DISABLE_COPY(SimulationContext)

    /// Makes the records from the nodes' geometry at the start time. Simulated nodes get a modifier if they have none,
    /// and lose their stored frames. KY_NOTHING_TO_DO_ERROR when no node is simulated. A run that is refused before
    /// any frame is lost has its text for the user in `refusal`.
    KyError initObjects(const QList<KyNode*>& sceneNodes, const QVariantList& nodeSettings);
    const QString& refusal() const { return m_refusal; }
    bool prepareObjects();
    bool prepareVolumes();
    bool prepareCollisions();

    /// Runs the stages and leaves the scene at the time of the last stored frame. What has been stored stays, however
    /// the run ends.
    KyError simulate();
    /// Why the run went wrong, or could not be prepared, for the user where it can tell (the object and the fault, or
    /// the device's error), else empty. The run shows it after its own text for the step that failed.
    const QString& failure() const { return m_failure; }
    KyError selectStartingCollisions();

    bool hasVolumes() const { return sceneObjects->volumeCount > 0; }
    bool hasDynamics() const { return sceneObjects->dynamicCount > 0; }

    KyOpenCLKernelFactory& factory;
    SimulationSettings settings;
    cl::CommandQueue queue;

    SimulationNodes nodes; ///< Record i is row i of `sceneObjects`.
    /// The vertex count of each record's mesh at set-up. The tables are laid out for it, so a rebuilt mesh is taken
    /// only when it has as many; the host may also have rebuilt the record's own mesh in place.
    std::vector<int> setUpVertexCounts;
    SimulationNodes windNodes;
    std::unique_ptr<KyFromMemorizedController> poseController; ///< Null when no bone has to be led into its pose.

    QSharedPointer<KyDynamicsSceneObjects> sceneObjects;
    QSharedPointer<KyDynamicsWindData> windData; ///< Null without wind.

    std::unique_ptr<FaceGpuBVHTree> faceTree;
    std::unique_ptr<VertexGpuBVHTree> vertexTree; ///< For continuous collision and for volumes.
    std::unique_ptr<EdgeGpuBVHTree> edgeTree;     ///< For edge-edge collision.
    std::unique_ptr<CellGpuBVHTree> cellTree;     ///< For volumes.

    /// Valid exactly when `hairObjects` is not empty.
    KyDynamicsHairSimulator hairSimulator;
    QVector<KyDynamicsHairSimulationObject> hairObjects; ///< In node order.

private:
    // Set-up
    /// Whether one of the stages stores a frame. Known once the bones to lead from their memorized pose are.
    bool storesAFrame() const;
    bool buildRestShapesAndHairAssets();
    void createTrees();
    bool createHairObjects();

    // Stages
    KyError simulateSegment(const QString& text, KyTime length, IVertexUpdater& updater);
    bool storeFrame(KyTime time);

    /// Enqueues sub-frame `subFrame` (from 1) of the simulation step at `time`, and advances `progress` by one for each
    /// collision iteration, or by one when there are none. The driving geometry is already where `time` puts it.
    /// KY_OPERATION_FAILED_ERROR, with the device's error logged, when an OpenCL call fails; what was enqueued before
    /// stays enqueued.
    KyError step(KyProgress* progress, KyTime time, int subFrame);
    // The phases of a step. These only enqueue work, and throw what the device throws. A null hair manager stands for
    // a run without hair.
    void integrate(int subFrame);
    void approachRestLengths();
    void updateNormalsAndBounds();
    void applyWind(KyDynamicsStrandMgr* hairManager);
    void relaxSpringsAndCells(int iterations);
    int heldSpringIterations() const;
    void relaxSpringsAroundHeldVertices(int iterations);
    void relaxCells();
    void resolveCollisions(KyProgress& progress, KyDynamicsStrandMgr* hairManager);
    void keepCollidersSides();
    void enableAllCollisionItems();
    void enableCollisionItems();
    bool smoothSurfaces();
    void repulse();
    void collideContinuously(SweptResponse response);
    void markTouchedCollisionItems();
    void collideDiscretely();
    void collideVertices(CollideMode mode, SweptResponse response = SR_STOP_AT_DISTANCE);
    void collideFaces(CollideMode mode, SweptResponse response = SR_STOP_AT_DISTANCE);
    void collideEdges(CollideMode mode, SweptResponse response = SR_STOP_AT_DISTANCE);
    void clearCollidedFlags();
    void fill(const cl::Buffer& target, int count, int value);

    // Hair (SimulationHair.cpp)
    bool hasHair() const { return hairSimulator.isValid(); }
    void stepHair(KyDynamicsStrandMgr& hairManager, int subFrame);
    // The exchanges between the strands and their rows of the vertex table, for every hair object. Each object holds
    // its own strand buffers, so the manager that runs them is not read.
    /// The solver's past positions of the hair vertices become the strands' positions.
    void updatePastForCollisionFromStrands(KyDynamicsStrandMgr* hairManager);
    /// The solver's positions become the strands' positions, and its velocities their way from the past positions.
    void updateForCollisionFromStrands(KyDynamicsStrandMgr* hairManager);
    /// The solver's normals of the hair vertices become the strands' tangents.
    void copyHairTangentsIntoNormals(KyDynamicsStrandMgr* hairManager);
    /// The strands take position and velocity of the vertices that the solver has flagged as moved.
    void updateStrandsFromCollision(KyDynamicsStrandMgr* hairManager);
    void exchangeHair(HairExchangeLauncher* launcher);

    QString volumeFaultText(const VolumeFault& fault) const;
    static QString hairFaultText(const QString& name, const KyDynamicsSimulationNode::HairAssetFault& fault);

    QString m_refusal;
    QString m_failure;
    int m_approachedSubFrames = 0; ///< of those over which the springs approach their rest lengths
};

} // namespace KyMobrixSimulation
