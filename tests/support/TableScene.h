#pragma once

#include "model/KyMobrixModifier.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/SimulationSettings.h"
#include "simobjects/KyDynamicsSimulationNode.h"

class KyMobrixSettingsProvider;

/// Takes nodes to solver tables and steps their cloth without the engine, so that a test can look at the tables.
struct TableScene {
    using ObjectType = KyMobrixModifier::SimulationObjectType;

    /// A new node in the scene that shows the mesh, with a simulation modifier of the given type.
    static KyNode* addNode(const QString& name, const KyFacetMeshPtr& mesh,
                           ObjectType type = KyMobrixModifier::DynamicSurface);
    /// Gives a surface of the node a provider of its own.
    static KyMobrixSettingsProvider& addProvider(KyNode* node, const QString& surface = QStringLiteral("Default"));
    /// Gives the node's modifier a map of these weights, each from 0 to 1.
    static void setWeights(KyNode* node, ModifierWeights which, const std::vector<double>& weights);

    /// Appends the record of the node as it stands now. It is simulated unless its type or "isSim" says otherwise.
    KyMobrixSimulation::KyDynamicsSimulationNode& addRecord(KyNode* node, QVariantMap nodeSettings = {});
    /// Appends the record of an add-on, joined to the record at `parentIndex`.
    KyMobrixSimulation::KyDynamicsSimulationNode& addAddOnRecord(KyNode* node, int parentIndex);

    /// Builds the host tables from the records.
    void build();
    /// Builds them and prepares them on the shared device. False when nothing can move.
    bool prepare();
    /// Enqueues solver steps of gravity, springs and air, with the springs at their scaled rest lengths.
    void stepCloth(int steps) const;
    /// The positions on the device.
    std::vector<KyMobrixSimulation::float4> positions() const;

    KyMobrixSimulation::KyDynamicsVertexData& vertices() const { return *objects->vertexData; }
    KyMobrixSimulation::KyDynamicsTriangleData& faces() const { return *objects->triangleData; }
    KyMobrixSimulation::KyDynamicsEdgeData& springs() const { return *objects->edgeData; }

    static constexpr int groupSize = 128;
    KyMobrixSimulation::SimulationSettings settings;
    KyMobrixSimulation::SimulationNodes records;
    QSharedPointer<KyMobrixSimulation::KyDynamicsSceneObjects> objects;
};
