/*
 * Links a weight node to the weight brush: it offers the group, adds entries to the brush menu and
 * creates missing maps. missingMaps compares each simulation modifier of the node with
 * modifierWeightsTable, and the names built from the gaps are the ones that createWeightMapByName
 * later takes apart. A new map goes to its modifier through setWeights, whose weightListChanged
 * signal reaches the group once the group has connected to that modifier.
 */
#include "model/KyMobrixModifierWeightHandler.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/ui/KyMenu.h"
#include "model/KyMobrixModifier.h"
#include "model/KyMobrixModifierWeightGroup.h"
#include "model/KyMobrixModifierWeightNode.h"

namespace {

// Holds a bare modifier pointer, so a list of these is good only until the stack changes.
// listPossibleMaps builds a new one on each call.
struct MissingMap {
    KyMobrixModifier* modifier;
    ModifierWeights which;
    QString name;
};

std::vector<MissingMap> missingMaps(const KyMobrixModifierWeightNode& node)
{
    std::vector<MissingMap> missing;
    for (KyMobrixModifier* modifier : node.getModifiersList()) {
        for (const ModifierWeightsInfo& info : modifierWeightsTable) {
            if (!modifier->getWeights(info.which))
                missing.push_back({modifier, info.which, modifier->getName() + "::" + info.displayName});
        }
    }
    return missing;
}

/// The modifier's own scene node: the nearest element above it that is a node.
const KyNode* nodeOf(const KyElement& modifier)
{
    // Climbs past any elements between the modifier and its node, and ends with null if no node is
    // found.
    for (const KyElement* element = modifier.getElementParent(); element; element = element->getElementParent()) {
        if (const auto* node = qobject_cast<const KyNode*>(element))
            return node;
    }
    return nullptr;
}

} // namespace

KyMobrixModifierWeightHandler::KyMobrixModifierWeightHandler(KyMobrixModifierWeightNode* node)
    : m_node(node), m_group(std::make_unique<KyMobrixModifierWeightGroup>(this))
{
    // The node emits this before targetObjectChanged, so whoever listens to the latter finds the
    // contexts already marked as stale.
    connect(node, &KyMobrixModifierWeightNode::modifierListChanged, m_group.get(),
            &KyMobrixModifierWeightGroup::doWeightListChanged);
    connect(node, &KyMobrixModifierWeightNode::targetObjectChanged, this,
            &KyMobrixModifierWeightHandler::targetObjectChanged);
}

KyMobrixModifierWeightHandler::~KyMobrixModifierWeightHandler() = default;

KyWeightGroup* KyMobrixModifierWeightHandler::currentWeightGroup() const
{
    return m_group.get();
}

void KyMobrixModifierWeightHandler::buildMenuPreWeightMapBrush(Ky3DViewport*, KyMenu* menu, QPoint)
{
    menu->addActionByClassName("KyNodeWeightSymAction");
    menu->addSeparator();
}

void KyMobrixModifierWeightHandler::buildMenuPostWeightMapBrush(Ky3DViewport*, KyMenu* menu, QPoint)
{
    menu->addSeparator();
    menu->addActionByClassName("KyFilterNodeWeightAction");
}

QStringList KyMobrixModifierWeightHandler::listPossibleMaps() const
{
    QStringList names;
    for (const MissingMap& missing : missingMaps(*m_node))
        names.append(missing.name);
    return names;
}

void KyMobrixModifierWeightHandler::createWeightMapByName(const QString& possibleName)
{
    // Splits at the last separator, so that a modifier name may contain one: "a::b::c" gives the
    // modifier "a::b" and the map "c". A result of -1 or 0 means that there is no separator or no
    // modifier name.
    const int split = possibleName.lastIndexOf("::");
    if (split < 1)
        return;
    const QString modifierName = possibleName.left(split);
    const QString displayName = possibleName.mid(split + 2);

    // Of two modifiers of one name, the first is meant, even when it has the map already.
    const QList<KyMobrixModifier*> modifiers = m_node->getModifiersList();
    const auto named = std::find_if(modifiers.begin(), modifiers.end(), [&](const KyMobrixModifier* modifier) {
        return modifier->getName() == modifierName;
    });
    if (named == modifiers.end())
        return;
    KyMobrixModifier* modifier = *named;
    const auto info = std::find_if(modifierWeightsTable.begin(), modifierWeightsTable.end(),
                                   [&](const ModifierWeightsInfo& map) { return displayName == map.displayName; });
    const bool known = info != modifierWeightsTable.end();
    // An existing map is left alone, because replacing it would lose what was painted.
    if (known && modifier->getWeights(info->which))
        return;

    // The map needs one weight a vertex, so without a mesh, or with an empty one, none is made.
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(nodeOf(*modifier));
    if (!mesh || mesh->getNumVertices() < 1)
        return;
    const KyWeightMapPtr map = new KyWeightMap(mesh->getNumVertices());
    map->fill(1);
    if (known)
        modifier->setWeights(info->which, map);
    emit possibleWeightMapsChanged();
    emit numWeightMapsChanged();
    emit currentWeightContextChanged();
}
