#include "model/KyMobrixModifierWeightHandler.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/ui/KyMenu.h"
#include "model/KyMobrixModifier.h"
#include "model/KyMobrixModifierWeightGroup.h"
#include "model/KyMobrixModifierWeightNode.h"

namespace {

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

} // namespace

KyMobrixModifierWeightHandler::KyMobrixModifierWeightHandler(KyMobrixModifierWeightNode* node)
    : m_node(node), m_group(std::make_unique<KyMobrixModifierWeightGroup>(this))
{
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
    const std::vector<MissingMap> missing = missingMaps(*m_node);
    const auto wanted =
        std::find_if(missing.begin(), missing.end(), [&](const MissingMap& map) { return map.name == possibleName; });
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(m_node->getNodeParent());
    if (wanted == missing.end() || !mesh || mesh->getNumVertices() < 1)
        return;

    const KyWeightMapPtr map = new KyWeightMap(mesh->getNumVertices());
    map->fill(1);
    wanted->modifier->setWeights(wanted->which, map);
    emit possibleWeightMapsChanged();
    emit numWeightMapsChanged();
    emit currentWeightContextChanged();
}
