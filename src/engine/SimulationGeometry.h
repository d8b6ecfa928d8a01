#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyBuildGeometryFilter.h"

class KyNode;

namespace KyMobrixSimulation {

/// Builds what enters the simulation: all modifiers but the simulation's own, the render hair generator and smoothing.
class KyFilterBuildMobrixSimulationGeometry : public KyAbstractBuildGeometryFilter
{
public:
    bool isFiltered(KyModifier* modifier) override;
    bool finalizesGeometry() const override { return false; }
    bool buildsInWorldSpace() const override { return true; }
};

/// The node's mesh as a run sees it, in world space at the scene's time; null when it has none. A collider is taken
/// with all its modifiers and its grafts, and at its viewport resolution if the resolution may change.
KyFacetMeshPtr buildSimulationMesh(KyNode& node, bool simulated, bool allowResolutionChange);

/// Moves the scene to a time, and back when it goes out of scope.
class SceneTimeGuard
{
public:
    explicit SceneTimeGuard(KyTime time);
    ~SceneTimeGuard();
    Q_DISABLE_COPY(SceneTimeGuard)

private:
    KyTime m_timeBefore;
};

} // namespace KyMobrixSimulation
