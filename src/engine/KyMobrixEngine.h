#pragma once

#include "kycore/base/KyGuid.h"
#include "kycore/scene/KySimulationEngine.h"
#include "model/KyMobrixModifier.h"

#include <QColor>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class KyFacetMesh;

/// The simulation engine: it chooses the OpenCL device, prepares nodes for simulation and runs simulations.
/// The host makes one and gives its slots to scripts. Everything here runs on the main thread, and a run is over when
/// its call returns. A run that fails returns a code, logs the cause and emits `simulationError`.
class KyMobrixEngine : public KySimulationEngine
{
    Q_OBJECT

public:
    KyMobrixEngine();
    ~KyMobrixEngine() override;

    KyError simulateNodes(const QList<KyNode*>& nodes) override;
    KyOptionsFrame* createOptionsFrame() override;

public slots:
    /// The engine's settings and the scene's times as the map that the three-argument `simulate` takes.
    QVariantMap getGlobalSimulationSettings() const;
    /// Simulates the whole scene with the engine's settings.
    KyError simulate() override;
    KyError clearSimulation() override;
    KyElementList getSimulationElements(KyElementList& list) override;
    /// The engine's settings, a KyMobrixEngineSettings.
    KyElement* getPropertyHolder() const;

    // These edit a node and need no engine object. They open no undo step and log why they fail.

    static KyMobrixModifier* findMobrixModifierOnNode(KyNode* node);
    static KyMobrixModifier* findMobrixModifierOnObject(KyObject* obj);
    /// Gives the node a simulation modifier, or changes the type of the one it has, and settings for each surface.
    static KyError addModifier(KyNode* node, KyMobrixModifier::SimulationObjectType objType);
    /// Only surfaces without settings get new ones.
    static KyError addSettingsProviders(KyNode* node, bool isSimItem = false);
    /// Gives a polyline node what it lacks of the follow modifier, the two hair generators and line tessellation.
    /// Call it before `addModifier`, which then makes settings that suit hair.
    static KyError addHairModifiers(KyNode* node);
    static KyError removeModifier(KyNode* node);
    static KyError removeSettingsProviders(KyNode* node);
    /// Whether the mesh has vertices, a material group, and facets or polylines.
    static bool isValidSimFacetMesh(KyFacetMesh* fmesh);

    /// A report on every OpenCL device of the machine; empty on failure.
    QString getDeviceInfo();
    /// Adds two lists of integers on the device; empty on failure.
    QVariantList runOpenCLTest(const QVariantList& listA, const QVariantList& listB);
    /// The past positions, with x, y and z taken from the current ones at each index whose weight is above 0.
    /// Calculated on the device; empty on failure.
    QVariantList maskedOffsetCopy(const QVariantList& currentPosition, const QVariantList& pastPosition,
                                  const QVariantList& weights, const QVariantList& indexes);

    /// Simulates these nodes with these settings alone; a missing key takes the reader's default, not the engine's
    /// setting. `nodeSettings` has one map for each node, or is empty to have the nodes' modifiers decide.
    KyError simulate(const QVariantList& nodes, const QVariantList& nodeSettings,
                     const QVariantMap& simulationSettings);

    int getNumOpenCLDevices();
    QString getOpenCLDeviceLabel(int which);
    KyGuid getOpenCLDeviceGuid(int which);
    KyGuid getActiveDeviceGuid();
    /// The choice outlasts the process. False for an id that no listed device has.
    bool setActiveDeviceGuid(const KyGuid& guid);

    /// Adds the simulated vertices that intersect a face at the start time to their meshes' selections.
    /// KY_NOT_FOUND_ERROR when there are none. Stored frames are kept.
    KyError selectStartingCollided();

    /// Scatters debug points at the density of the selected hair's Target Surfaces groups. They are always red.
    static void debugGeneratedHairRootPoints(int channel, const QColor& color);
    /// Adds a prop of the triangles over which a material group of the selected hair would grow; null for none.
    KyNode* createGuideTriangulatedPropForSelectedSurface(const QString& surfaceName);

signals:
    void activeDeviceGuidChanged(KyGuid oldGuid, KyGuid newGuid);

private:
    struct Data;

    /// Lets the nodes' modifiers decide their roles, and runs.
    KyError simulateWithSettings(const QList<KyNode*>& nodes, QVariantMap simulationSettings);
    KyError runSimulation(const QList<KyNode*>& nodes, const QVariantList& nodeSettings,
                          const QVariantMap& simulationSettings);
    /// Has the active device's kernels ready, if the user agrees to wait for them.
    KyError prepareKernels();
    /// Emits `simulationError` and returns the failure code.
    KyError fail(const QString& message);

    std::unique_ptr<Data> m_data;
};

/// The host's engine; null, with a log line, when it has none.
KyMobrixEngine* findMobrixEngine();
