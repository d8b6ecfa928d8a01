/*
 * Chooses the mesh that gives a record its rest shape, according to the base shape mode of its
 * modifier. Depending on the mode it moves the scene to another time and rebuilds the geometry,
 * either with the caller's filter or with one that yields an unposed shape. The result becomes
 * restMesh only if its vertex count equals that of sourceMesh, which must therefore be set
 * beforehand.
 */
#include "common/Log.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixModifier.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"
#include "simobjects/KyEdgeRestShapeFilter.h"

namespace KyMobrixSimulation {

namespace {

KyVertexMeshPtr buildWith(KyAbstractBuildGeometryFilter& filter, KyNode& node)
{
    KyVertexMeshPtr mesh;
    node.getObject()->buildShallowCopyFilteredGeometry(node, filter, mesh);
    return mesh;
}

KyVertexMeshPtr buildUnposedShape(const KyDynamicsSimulationNode& record)
{
    KyEdgeRestShapeFilter filter(*record.node, *record.node->getObject(), record.sourceMesh->getNumVertices(),
                                 record.isHair());
    KyVertexMeshPtr mesh = buildWith(filter, *record.node);
    // The filter works in two steps: it takes part in the geometry build, and then applies the
    // rest shape to the finished mesh. A failed build returns null and skips the second step.
    if (mesh)
        filter.applyRestShape(*mesh);
    return mesh;
}

} // namespace

void KyDynamicsSimulationNode::buildRestShapeMesh(KyTime startTime, KyAbstractBuildGeometryFilter* simulationFilter)
{
    if (!modifier || !node->getObject())
        return;

    KyVertexMeshPtr built;
    switch (const auto mode = modifier->getSimulationBaseShapeMode()) {
    // Nothing is built, so restMesh keeps the value it had.
    case KyMobrixModifier::StartFrame: break;
    case KyMobrixModifier::ZeroFrame:
        // When the simulation starts at time 0, the start frame is already the wanted shape and no
        // second build is needed.
        if (startTime != 0) {
            kyScene->setTime(0);
            built = buildWith(*simulationFilter, *node);
        }
        break;
    case KyMobrixModifier::ShapeAtStartFrame:
    case KyMobrixModifier::ShapeAtZeroFrame:
        // The time must be set before the build, which reads the scene as it is then. The scene is
        // still at this time when the function returns.
        kyScene->setTime(mode == KyMobrixModifier::ShapeAtStartFrame ? startTime : 0);
        built = buildUnposedShape(*this);
        break;
    }

    auto* mesh = qobject_cast<KyFacetMesh*>(built.get());
    // A null mesh, or one that is not a KyFacetMesh, fails both tests, so restMesh stays unchanged
    // and nothing is logged.
    if (mesh && mesh->getNumVertices() == sourceMesh->getNumVertices()) {
        restMesh = mesh;
    } else if (mesh) {
        KY_LOG(QStringLiteral("The base shape of \"%1\" has %2 vertices instead of %3. Using the start frame's shape.")
                   .arg(label, QString::number(mesh->getNumVertices()), QString::number(sourceMesh->getNumVertices())));
    }
}

} // namespace KyMobrixSimulation
