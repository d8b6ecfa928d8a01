#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyWeightMap.h"
#include "model/ModifierWeights.h"

#include <QSharedPointer>
#include <QVariantMap>
#include <QVector>

#include <array>

class KyAbstractBuildGeometryFilter;
class KyIndexChangeSet;
class KyMobrixModifier;
class KyNode;
class KyShape;
class KySimpleOctree;

namespace cl {
class CommandQueue;
class Context;
} // namespace cl

namespace KyMobrixSimulation {

class KyDynamicsHairSimulationObject;
struct KyDynamicsHairGroup;
struct KyDynamicsSceneObjects;
struct SimulationSettings;

/// What one run knows of one scene node: a simulated object, a collider or a fan. Copies share meshes and maps.
///
/// A vertex has three numbers:
///
///     source index  --- hidden and unused vertices dropped --->  local index  --- add-ons joined --->  row
///     (sourceMesh, restMesh, weight maps)                        (workingMesh)                 (vertex table)
struct KyDynamicsSimulationNode {
    KyDynamicsSimulationNode() = default;

    /// `mesh` is the node's world-space geometry at the start of the run. A fan has neither shape nor mesh.
    /// A collider (`simulate` false) passes its modifier too, if it has one, but does not keep it.
    KyDynamicsSimulationNode(KyNode* sceneNode, const QVariantMap& nodeSettings, KyShape* nodeShape,
                             const KyFacetMeshPtr& mesh, bool simulate, KyMobrixModifier* nodeModifier);

    /// Replaces `restMesh` as the modifier's base-shape mode asks. `simulationFilter` is the one that built the source
    /// mesh. May leave the scene at another time.
    void buildRestShapeMesh(KyTime startTime, KyAbstractBuildGeometryFilter* simulationFilter);

    /// Joins an add-on to its parent wherever their untransformed vertices coincide. The tree holds the parent's by
    /// local index. False, and no change, for a record without a working mesh or a facet shape.
    bool matchParentVertices(const KyDynamicsSimulationNode& parent, const KySimpleOctree* parentVertices);

    /// The `HairKind` of the first hair group; `NoHair` without one.
    int hairKind() const;
    /// Whether its strands are for the strand solver.
    bool isHair() const;

    /// Why a hair group got no strands.
    struct HairAssetFault {
        enum Cause { None, OtherStrands, NotBuilt };
        Cause cause = None;
        QString materialGroup;
        KyError error = KY_NO_ERROR; ///< The builder's, for `NotBuilt`.
    };
    /// Gives every hair group the strands of `restMesh`, posed as in `sourceMesh`. Logs the first failure, tells it in
    /// `fault` when given one, and stops.
    bool buildHairAssets(HairAssetFault* fault = nullptr);
    /// Puts the enabled groups on the device, once the tables are built. `row` is the record's. Throws `cl::Error`.
    void createHairSimulationObjects(const KyDynamicsSceneObjects& objects, int row,
                                     const SimulationSettings& runSettings, const cl::Context& context,
                                     const cl::CommandQueue& queue);
    /// False for a group that does not exist or is not being simulated.
    bool getHairSimulationObject(int group, KyDynamicsHairSimulationObject& object) const;
    void appendHairSimulationObjects(QVector<KyDynamicsHairSimulationObject>& hairObjects) const;
    /// Turns the strands' roots with the surface that the node's newly built mesh is bound to.
    void updateHairRootRotations(const KyFacetMesh& currentMesh, const cl::CommandQueue& queue);

    /// Numbers the local vertices anew, after the parent map or a hair group's size has changed.
    void updateVertexCounts();

    /// -1 for a vertex that the source mesh lacks.
    int sourceIndex(int local) const { return localToSource.isEmpty() ? local : localToSource[local]; }

    /// Whether `parentMap` applies.
    bool isJoinedToParent() const { return isAddOn && parentIndex >= 0 && !parentMap.isEmpty(); }

    /// Whether `buildVertexData` has taken the record in. Later builders pass over one that it has not.
    bool isInVertexTable() const { return !localToRow.isEmpty(); }

    QString label;
    KyNode* node = nullptr;
    QVariantMap settings;
    KyShape* shape = nullptr;
    KyMobrixModifier* modifier = nullptr; ///< null unless the record is simulated
    int objectType = 0;                   ///< the modifier's `SimulationObjectType`

    KyFacetMeshPtr sourceMesh;
    KyFacetMeshPtr workingMesh;  ///< what takes part of the source mesh; null without facets or `polylineObject`
    KyFacetMeshPtr restMesh;     ///< has as many vertices as the source mesh
    KyFacetMeshPtr hairRootMesh; ///< the surface that the hair of `restMesh` grows from
    QSharedPointer<KyIndexChangeSet> changeSet; ///< from source to working mesh; null when no vertex was renumbered
    QVector<QSharedPointer<KyDynamicsHairGroup>> hairGroups;

    bool hasFacets = false;
    bool polylineObject = false; ///< it has polylines that are not hair
    bool hasVertices = false;    ///< it has anything for the solver
    int vertexCount = 0;         ///< rows of its own in the vertex table
    int localVertexCount = 0;    ///< vertices of the working mesh, and hair points

    /// By `ModifierWeights`. A map is usable when it exists and is no larger than the source mesh.
    std::array<KyWeightMapPtr, modifierWeightsTable.size()> weightMaps;
    std::array<bool, modifierWeightsTable.size()> mapUsable{};

    struct MatchedPair {
        int parentVertex; ///< the parent's local index
        int sourceIndex;  ///< this record's
    };

    bool isAddOn = false;
    bool matchedToParent = false; ///< the vertices were compared with the parent's, even if none coincided
    int parentIndex = -1;         ///< the record that an add-on is attached to
    /// Per local vertex: ~p when it is the parent's vertex p, else its place among the record's own rows.
    QVector<int> parentMap;
    QVector<MatchedPair> matchedPairs;

    QVector<int> localToSource; ///< empty when the two are equal
    QVector<int> sourceToRow;   ///< -1 for a vertex without a row of this record
    QVector<int> localToRow;    ///< likewise

private:
    void removeUnusedVertices();
    void mapLocalToSource();
    void findHairGroups(bool simulate);
    void mapHairPointsToSource();
};

/// The records of a run, in the order of the object table: each simulated object followed by its add-ons, then hair,
/// then colliders. The tables rely on the simulated ones coming first.
using SimulationNodes = QVector<KyDynamicsSimulationNode>;

} // namespace KyMobrixSimulation
