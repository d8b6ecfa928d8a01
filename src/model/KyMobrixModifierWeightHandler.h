#pragma once

#include "kycore/scene/KyNodeWeightHandler.h"

#include <memory>

class KyMobrixModifierWeightGroup;
class KyMobrixModifierWeightNode;

/// What the weight brush finds on a weight node, which owns it. It always has exactly one group.
class KyMobrixModifierWeightHandler : public KyNodeWeightHandler
{
    Q_OBJECT

public:
    explicit KyMobrixModifierWeightHandler(KyMobrixModifierWeightNode* node);
    ~KyMobrixModifierWeightHandler() override;

    bool canEditWeights() const override { return true; }
    int getNumWeightGroups() const override { return 1; }
    KyWeightGroup* getWeightGroup(int) const override { return currentWeightGroup(); }
    void setCurrentWeightGroup(KyWeightGroup*) override {}
    KyWeightGroup* currentWeightGroup() const override;
    void buildViewContextMenu(QMenu*) override {}
    void buildMenuPreWeightMapBrush(Ky3DViewport* viewport, KyMenu* menu, QPoint position) override;
    void buildMenuPostWeightMapBrush(Ky3DViewport* viewport, KyMenu* menu, QPoint position) override;

    /// The maps that do not exist yet, each as "modifier name::display name".
    QStringList listPossibleMaps() const;
    /// Makes one of those maps, at full weight, on the first modifier of that name. Any other name is ignored.
    void createWeightMapByName(const QString& possibleName);

public slots:
    KyMobrixModifierWeightNode* getWeightNode() const { return m_node; }

signals:
    void targetObjectChanged();

private:
    KyMobrixModifierWeightNode* m_node;
    std::unique_ptr<KyMobrixModifierWeightGroup> m_group;
};
