#pragma once

#include "kycore/scene/KyNodeWeightHandler.h"
#include "model/KyMobrixModifier.h"

#include <QPointer>

#include <memory>

/// One weight map of a simulation modifier, as the brush paints it. Scripts know the class by this spelling.
/// The maps are independent of each other, so there is no symmetry and nothing to normalise.
class KyMobrixModiferMapContext : public KyWeightMapContext,
                                  public std::enable_shared_from_this<KyMobrixModiferMapContext>
{
    Q_OBJECT

public:
    /// For the map that the modifier now holds in that place. The context must be held by a shared pointer.
    KyMobrixModiferMapContext(KyWeightGroup* group, KyMobrixModifier* modifier, ModifierWeights which);

    /// Whether the context was made for the map that the modifier now holds in that place.
    bool standsFor(const KyMobrixModifier* modifier, ModifierWeights which) const;

    QString getPath() const override;
    void clearWeights() override;
    void invalidateWeights() override;
    void invalidateMap(bool) override { invalidateWeights(); }
    void setSymmetricWeightAxis(int) override {}
    bool shouldNormalize() const override { return false; }
    void normalizeAll() override {}

public slots:
    /// Null once the modifier is gone.
    KyMobrixModifier* getModifier() const { return m_modifier; }

    KyWeightMapPtr getWeightMap() const override;
    KyWeightMapPtr getSymmetricWeightMap(KyWeightMap* map, bool createMap = false) override;
    KyWeightMapList getChildWeights() const override { return {}; }
    KyWeightMapList getNormalizationMaps(bool selectedOnly = false) const override;
    KyPropertyList getPropertyList() const override { return {}; }

private:
    QPointer<KyMobrixModifier> m_modifier;
    ModifierWeights m_which;
    QPointer<KyWeightMap> m_madeFor;
};
