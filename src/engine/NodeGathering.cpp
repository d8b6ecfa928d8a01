/*
 * Sorts the nodes of a run into records for simulated objects, colliders and fans. The first pass
 * settles everything but the simulated add-ons, of which it keeps only the indices; the second
 * makes their records and hangs each on the base object whose node is its parent. The bases are
 * then flattened into one list with their add-ons right behind them, and hair goes last, so the
 * parent indices written on the way stay valid. Memorized pose controls and missing modifiers are
 * dealt with while a record is made, so gathering can change the scene.
 */
#include "engine/NodeGathering.h"

#include "common/Log.h"
#include "engine/SimulationGeometry.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KySimpleOctree.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KySkeleton.h"
#include "model/KyFromMemorizedController.h"
#include "model/KyMobrixModifier.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/SimulationSettings.h"

#include <algorithm>
#include <optional>

namespace KyMobrixSimulation {
namespace {

/// A simulated object with the add-ons that hang on it.
struct BaseEntry {
    KyDynamicsSimulationNode record;
    SimulationNodes addOns;
};

int objectType(const QVariantMap& map)
{
    return map.value("objType").toInt();
}

bool isAddOn(const QVariantMap& map)
{
    // VolumeSurfaceAddOn is not among these, so a simulated object of that type is gathered in the
    // first pass as a base of its own.
    return objectType(map) == KyMobrixModifier::DynamicSurfaceAddOn || objectType(map) == KyMobrixModifier::VolumeAddOn;
}

void addMemorizedPoseControls(KyNode& node, KyFromMemorizedController& controller, KyTime time)
{
    // Only skeletons have bones to pose, so other nodes leave here without touching the
    // controller.
    const auto* skeleton = qobject_cast<KySkeleton*>(&node);
    if (!skeleton)
        return;
    for (const KyBone* bone : skeleton->getAllBones()) {
        for (KyFloatProperty* control : {bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl(),
                                         bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl()})
            controller.addControlIfChanged(control, time);
    }
}

/// The node's modifier, a new one for frames of that many vertices if it has none; null when the host refuses it.
KyMobrixModifier* findOrAddModifier(KyNode& node, int vertexCount)
{
    // A modifier that is already there is returned as it stands, even if its vertex count is from
    // another mesh; readyForNewFrames sets the count anew before frames are stored.
    if (KyMobrixModifier* modifier = KyMobrixModifier::findOn(&node))
        return modifier;

    auto modifier = std::make_unique<KyMobrixModifier>();
    modifier->setTargetVertexCount(vertexCount);
    // Once the object has accepted the modifier it owns it, hence the release. After a refusal the
    // unique pointer deletes it at the end of the function.
    if (node.getObject()->addModifier(modifier.get()) == KY_NO_ERROR)
        return modifier.release();
    KY_LOG(QString("Could not add a Mobrix modifier to node (%1)").arg(node.getLabel()));
    return nullptr;
}

std::optional<KyDynamicsSimulationNode> makeRecord(KyNode& node, const QVariantMap& map,
                                                   const SimulationSettings& settings,
                                                   KyFromMemorizedController* poseController)
{
    // Tested before the pose controls are handed over, so a node without a facet mesh leaves no
    // trace in the controller.
    if (!KyFacetShape::getFacetMeshForNode(&node))
        return std::nullopt;
    if (poseController)
        addMemorizedPoseControls(node, *poseController, settings.startTime);

    const bool simulated = map.value("isSim").toBool();
    const KyFacetMeshPtr mesh = buildSimulationMesh(node, simulated, settings.allowResolutionChange);
    if (!mesh)
        return std::nullopt;

    // A collider uses a modifier that it happens to have but is never given one, since it stores
    // no frames. A simulated node whose modifier was refused still gets a record, with a null
    // modifier.
    KyMobrixModifier* modifier =
        simulated ? findOrAddModifier(node, mesh->getNumVertices()) : KyMobrixModifier::findOn(&node);
    KyDynamicsSimulationNode record(&node, map, KyShape::getCurrentShapeForNode(&node), mesh, simulated, modifier);
    if (!record.hasVertices)
        return std::nullopt;
    return record;
}

/// Group nodes do not count as parents, and a bone stands for its skeleton.
KyNode* parentOfAddOn(const KyNode& addOn)
{
    KyNode* parent = addOn.getNodeParent();
    // The loop also ends at the top of the scene, because the cast of a null parent is null. An
    // add-on in a group under a hand bone thus climbs from the group to the bone, and the next
    // step turns the bone into its skeleton.
    while (qobject_cast<KyGroupNode*>(parent))
        parent = parent->getNodeParent();
    return qobject_cast<KyBone*>(parent) ? parent->getSkeleton() : parent;
}

/// A volume add-on can be joined only to cloth; below anything else it is simulated as an object of its own.
void placeAddOn(const KyDynamicsSimulationNode& addOn, std::vector<BaseEntry>& bases)
{
    const KyNode* parentNode = parentOfAddOn(*addOn.node);
    const auto parent =
        std::find_if(bases.begin(), bases.end(), [&](const BaseEntry& base) { return base.record.node == parentNode; });
    // An add-on whose parent is a collider, hair or not in the run finds no base and is dropped.
    if (parent == bases.end())
        return;
    // A surface add-on joins any base. A volume add-on that becomes a base itself is visible to
    // the add-ons placed after it, so the order of the nodes matters for add-ons stacked on such a
    // volume.
    if (objectType(addOn.settings) == KyMobrixModifier::DynamicSurfaceAddOn ||
        objectType(parent->record.settings) == KyMobrixModifier::DynamicSurface)
        parent->addOns.append(addOn);
    else
        bases.push_back({addOn, {}});
}

/// The untransformed base positions of the record's working vertices; empty when they cannot be told.
std::vector<KyVec3> baseVerticesByLocalIndex(const KyDynamicsSimulationNode& record)
{
    if (!record.hasFacets)
        return {};
    const std::vector<KyVec3>& base = KyFacetShape::getFacetMeshForNode(record.node)->getVertices();
    // Starts from the working positions, so a working vertex that no base vertex maps to keeps a
    // usable place.
    std::vector<KyVec3> vertices = record.workingMesh->getVertices();
    // With equal counts the numbering is taken to be the same and no mapping is needed.
    if (base.size() == vertices.size())
        return base;

    const KyIndexChangeMap* map =
        record.changeSet ? record.changeSet->getChangeMap(KyIndexChangeSet::Vertices) : nullptr;
    // A map made for a mesh of another size would pair the wrong vertices, so it counts as no map
    // at all.
    if (!map || map->getOriginalCount() != static_cast<int>(base.size()))
        return {};
    // If base vertex 7 became working vertex 3, vertices[3] takes base[7]. Base vertices whose new
    // index is negative or out of range are skipped, and where several map to one index the last
    // wins.
    for (int source = 0; source < map->getMapSize(); ++source) {
        const int local = map->getNewIndex(source);
        if (local >= 0 && local < static_cast<int>(vertices.size()))
            vertices[local] = base[source];
    }
    return vertices;
}

/// Appends the object and, after it, the add-ons that can be matched to its vertices.
void appendWithAddOns(const BaseEntry& base, SimulationNodes& records)
{
    // Taken before the append, so it is the place the object is about to get: with 4 records in
    // the list the object becomes number 4, and its add-ons follow from 5 on with a parent index
    // of 4.
    const int parentIndex = records.size();
    records.append(base.record);
    const std::vector<KyVec3> vertices =
        base.addOns.isEmpty() ? std::vector<KyVec3>() : baseVerticesByLocalIndex(base.record);
    // Reached both without add-ons and when the positions cannot be told. In the latter case the
    // object is still simulated, but without its add-ons.
    if (vertices.empty())
        return;

    KySimpleOctree tree;
    // The tree is given the positions here and only a count in the next call, so the array must
    // stay unchanged and alive until the last add-on is matched.
    tree.setupTree(reinterpret_cast<const KyPnt3*>(vertices.data()));
    tree.addVertices(static_cast<int>(vertices.size()));
    // Works on a copy, so the flag, the index and whatever matching writes reach the output list
    // and not the entry.
    for (KyDynamicsSimulationNode addOn : base.addOns) {
        addOn.isAddOn = true;
        addOn.parentIndex = parentIndex;
        if (addOn.matchParentVertices(base.record, &tree))
            records.append(addOn);
    }
}

} // namespace

GatheredNodes gatherNodes(const QList<KyNode*>& nodes, const QVariantList& nodeSettings,
                          const SimulationSettings& settings, KyFromMemorizedController* poseController)
{
    GatheredNodes gathered;
    std::vector<BaseEntry> bases;
    SimulationNodes hair;
    std::vector<int> addOnIndices;

    for (int i = 0; i < nodes.size(); ++i) {
        const QVariantMap map = nodeSettings[i].toMap();
        const bool simulated = map.value("isSim").toBool();
        if (map.value("isFan").toBool()) {
            // A fan needs no mesh, so its record is made directly, without the geometry checks of
            // makeRecord.
            gathered.fans.append({nodes[i], map, nullptr, nullptr, false, nullptr});
        } else if (isAddOn(map)) {
            // An add-on that is not simulated is dropped here; it does not become a collider.
            if (simulated)
                addOnIndices.push_back(i);
        } else if (const auto record = makeRecord(*nodes[i], map, settings, poseController)) {
            if (!simulated)
                gathered.colliders.append(*record);
            else if (record->hairKind() != NoHair)
                hair.append(*record);
            else
                bases.push_back({*record, {}});
        }
    }

    // Only now are all possible parents known.
    for (const int i : addOnIndices) {
        // The record is made before the parent is looked up, so even an add-on that is then
        // dropped for want of a parent may have been given a modifier.
        if (const auto record = makeRecord(*nodes[i], nodeSettings[i].toMap(), settings, poseController))
            placeAddOn(*record, bases);
    }

    for (const BaseEntry& base : bases)
        appendWithAddOns(base, gathered.simulated);
    // Appending at the end leaves the earlier positions alone; putting hair in front would shift
    // the objects that the parent indices point to.
    gathered.simulated += hair;
    return gathered;
}

void readyForNewFrames(const SimulationNodes& simulated)
{
    for (const KyDynamicsSimulationNode& record : simulated) {
        // The modifier is null where the host refused to add one.
        if (record.modifier) {
            record.modifier->setTargetVertexCount(record.sourceMesh->getNumVertices());
            record.modifier->clearSimulationData();
        }
    }
}

} // namespace KyMobrixSimulation
