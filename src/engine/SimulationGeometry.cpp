/*
 * Builds the mesh a node brings into a run and moves the scene clock for as long as a guard lives.
 * A simulated node is built through the filter, which decides modifier by modifier what goes in; a
 * collider comes from the node's own cache or from an unfiltered build.
 */
#include "engine/SimulationGeometry.h"

#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KyShape.h"
#include "model/KyMobrixHairGeneratorBase.h"
#include "model/KyMobrixModifier.h"
#include "model/SceneConstants.h"

namespace KyMobrixSimulation {

bool KyFilterBuildMobrixSimulationGeometry::isFiltered(KyModifier* modifier)
{
    // A null modifier fails this cast and is turned down by the null test below.
    if (qobject_cast<KyMobrixHairGeneratorBase*>(modifier))
        return modifier->getPreferredModifierStackSectionID() == KyMobrixConstants::preSimHairSection;
    return modifier && !qobject_cast<KyMobrixModifier*>(modifier) && !modifier->inherits("KyMeshSmoothModifier");
}

KyFacetMeshPtr buildSimulationMesh(KyNode& node, bool simulated, bool allowResolutionChange)
{
    KyObject* object = node.getObject();
    KyShape* shape = KyShape::getCurrentShapeForNode(&node);
    if (!shape)
        return nullptr;

    KyVertexMeshPtr mesh;
    if (simulated) {
        KyFilterBuildMobrixSimulationGeometry filter;
        object->buildShallowCopyFilteredGeometry(node, filter, mesh);
        if (mesh)
            shape->doFinalize(node, *mesh, false, false);
    } else if (allowResolutionChange) {
        // Works on the node itself instead of a copy, so the cache read below is current.
        node.update(false);
        node.finalize(false, true);
        mesh = object->getCachedGeom();
    } else {
        KyNoFilterBuildGeometryFilter filter;
        object->buildShallowCopyFilteredGeometry(node, filter, mesh);
        if (mesh)
            shape->finalizeGeometry(node, mesh, false, false);
    }
    // Null both when nothing was built and when the result is not a facet mesh.
    return qobject_cast<KyFacetMesh*>(mesh.get());
}

SceneTimeGuard::SceneTimeGuard(KyTime time) : m_timeBefore(kyScene->getTime())
{
    kyScene->setTime(time);
}

SceneTimeGuard::~SceneTimeGuard()
{
    // Runs on early returns and exceptions too.
    kyScene->setTime(m_timeBefore);
}

} // namespace KyMobrixSimulation
