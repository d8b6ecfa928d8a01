/*
 * Fills the object table of a run from its records, one row per record and in the same order, so a
 * row number is also an index into `nodes`. `buildSceneObjects` sizes the arrays, then fills each
 * row with the role and the solver values. Parents are linked in a separate pass, because a
 * record's parent may stand further down the table.
 */
#include "simobjects/ObjectTable.h"

#include "kycore/scene/KyNode.h"
#include "model/KyMobrixModifier.h"
#include "simobjects/HostVectors.h"

#include <QHash>

namespace KyMobrixSimulation {

namespace {

void readValues(const QVariantMap& settings, int row, KyDynamicsSceneObjects& objects)
{
    // The fallback serves only for a missing key; a value that is present but cannot be converted
    // gives 0.
    const auto number = [&](const char* key, float fallback) { return settings.value(key, fallback).toFloat(); };
    objects.stretchStiffness[row] = number("m_stretchStiffness", 0.5f);
    objects.damping[row] = number("m_damping", 0.15f);
    objects.massMultiplier[row] = number("m_massMultiplier", 2.0f);
    objects.bendStiffness[row] = number("m_bendStiffness", 0.4f);
    objects.velocityLimit[row] = number("m_velocityLimit", 32.2f);
    objects.scale[row] = number("m_scale", 1.0f);
    objects.friction[row] = number("m_friction", 0.75f);
    objects.collisionOffset[row] = number("m_collisionOffset", 0.4f);
    objects.fusionStiffness[row] = number("m_fusionStiffness", 0.0f);
    objects.fusionRadius[row] = number("m_fusionRadius", 0.0f);
    objects.isFused[row] = static_cast<std::uint8_t>(settings.value("m_isFused").toUInt());

    const float cellSize = number("cellSize", 0.0f);
    objects.cellSize[row] = cellSize;
    // The diagonal of a square with this side: a cell size of 3 gives the root of 18, about 4.24.
    objects.cellDiagonal[row] = std::sqrt(cellSize * cellSize + cellSize * cellSize);
}

void readRole(const KyDynamicsSimulationNode& record, int row, KyDynamicsSceneObjects& objects)
{
    int type = record.settings.value("objType").toInt();
    // A volume add-on that was compared with its parent's vertices changes type here, and is then
    // counted as a volume below.
    if (type == KyMobrixModifier::VolumeAddOn && record.matchedToParent)
        type = KyMobrixModifier::VolumeSurfaceAddOn;
    objects.objType[row] = type;
    objects.hairKind[row] = record.hairKind();
    objects.isSim[row] = record.settings.value("isSim").toBool();

    // A frozen object keeps its type, but is only a collider.
    if (objects.isSim[row]) {
        // `hasSurfaceType` is given only the row, so `objType` must be stored before this call.
        objects.dynamicCount += objects.hasSurfaceType(row);
        objects.volumeCount += type == KyMobrixModifier::Volume || type == KyMobrixModifier::VolumeSurfaceAddOn;
    }
}

float8 boundsOf(const KyFacetMesh* mesh)
{
    constexpr float speck = 1e-5f;
    // Without a working mesh the row gets a tiny box around the world origin, with each minimum
    // still below its maximum.
    if (!mesh)
        return {{-speck, -speck, -speck, 0}, {speck, speck, speck, 0}};
    const KyBox3 box = mesh->getBoundingBox();
    return {toFloat4(box.getMin()), toFloat4(box.getMax())};
}

void findParentRows(const SimulationNodes& nodes, KyDynamicsSceneObjects& objects)
{
    QHash<const KyNode*, int> firstRowOf;
    // Runs backwards because `insert` replaces an earlier entry: for a node with rows 2 and 5, row
    // 5 goes in first and row 2 then takes its place.
    for (int row = nodes.size() - 1; row >= 0; --row)
        firstRowOf.insert(nodes[row].node, row);
    for (int row = 0; row < nodes.size(); ++row) {
        // A parent that has no record gives -1. Rows without a node or a parent keep what `resize`
        // gave them.
        if (const KyNode* node = nodes[row].node; node && node->getNodeParent())
            objects.parentRow[row] = firstRowOf.value(node->getNodeParent(), -1);
    }
}

} // namespace

QSharedPointer<KyDynamicsSceneObjects> buildSceneObjects(const SimulationNodes& nodes)
{
    auto objects = QSharedPointer<KyDynamicsSceneObjects>::create();
    objects->objectCount = nodes.size();
    // Takes no size, so `objectCount` has to be set before it, and no row may be written until it
    // has run.
    objects->resize();
    for (int row = 0; row < nodes.size(); ++row) {
        const KyDynamicsSimulationNode& record = nodes[row];
        objects->nameIndex[row] = row;
        objects->name[row] = record.node ? record.node->getName() : QString();
        objects->vertexCount[row] = record.vertexCount;
        objects->bounds[row] = boundsOf(record.workingMesh);
        readRole(record, row, *objects);
        readValues(record.settings, row, *objects);
    }
    findParentRows(nodes, *objects);
    return objects;
}

} // namespace KyMobrixSimulation
