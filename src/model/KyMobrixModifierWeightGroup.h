#pragma once

#include "kycore/scene/KyNodeWeightHandler.h"

#include <memory>
#include <vector>

class KyMobrixModiferMapContext;
class KyMobrixModifierWeightHandler;

/// The maps of all simulation modifiers on a weight node's parent. A change only marks the contexts as stale; the next
/// query renews them, and keeps each whose modifier still holds the very same map in the same place.
class KyMobrixModifierWeightGroup : public KyWeightGroup
{
    Q_OBJECT

public:
    explicit KyMobrixModifierWeightGroup(KyMobrixModifierWeightHandler* handler);

    KyObject* getObject() const override;
    QStringList getPossibleMapsToAdd() const override;
    void createWeightMap(const QString& possibleName) override;
    KyWeightMapContext* getWeightMapContext(int which) override;
    int getNumWeightMapContext() override;
    /// A context of another group is ignored.
    void setCurrentWeightContext(KyWeightMapContext* context) override;
    KyWeightMapContext* currentWeightContext() override;

public slots:
    void doWeightListChanged();

private:
    using Contexts = std::vector<std::shared_ptr<KyMobrixModiferMapContext>>;

    void refreshWeightMapContexts();
    Contexts collectContexts();
    bool holds(const KyWeightMapContext* context) const;

    KyMobrixModifierWeightHandler* m_handler;
    Contexts m_contexts;
    KyWeightMapContext* m_current = nullptr; ///< Null or one of m_contexts.
    bool m_upToDate = false;
};
