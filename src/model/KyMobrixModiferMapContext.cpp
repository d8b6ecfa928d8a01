/*
 * Presents one weight map of a modifier to the host's weight map handling. The map is looked up in
 * the modifier at each request, while m_madeFor only remembers which one was there at the start.
 */
#include "model/KyMobrixModiferMapContext.h"

// The modifier must not be null here, though later calls allow for its being gone.
KyMobrixModiferMapContext::KyMobrixModiferMapContext(KyWeightGroup* group, KyMobrixModifier* modifier,
                                                     ModifierWeights which)
    : KyWeightMapContext(group), m_modifier(modifier), m_which(which), m_madeFor(modifier->getWeights(which))
{
    setObjectName(m_madeFor ? m_madeFor->getName() : "Unknown");
}

bool KyMobrixModiferMapContext::standsFor(const KyMobrixModifier* modifier, ModifierWeights which) const
{
    // Once another map has taken the place of the first, this context no longer matches and a new
    // one is needed.
    return modifier == m_modifier && which == m_which && modifier->getWeights(which) == m_madeFor;
}

QString KyMobrixModiferMapContext::getPath() const
{
    return m_modifier ? m_modifier->getName() : QString();
}

KyWeightMapPtr KyMobrixModiferMapContext::getWeightMap() const
{
    return m_modifier ? m_modifier->getWeights(m_which) : nullptr;
}

KyWeightMapPtr KyMobrixModiferMapContext::getSymmetricWeightMap(KyWeightMap*, bool)
{
    // The map serves as its own symmetric counterpart.
    return getWeightMap();
}

KyWeightMapList KyMobrixModiferMapContext::getNormalizationMaps(bool) const
{
    return {};
}

void KyMobrixModiferMapContext::clearWeights()
{
    // Whoever hears of the change may query the group, which then lets go of this context.
    const auto keepAlive = shared_from_this();
    if (m_modifier)
        m_modifier->setWeights(m_which, nullptr);
}

void KyMobrixModiferMapContext::invalidateWeights()
{
    if (m_modifier)
        m_modifier->invalidateWeights();
}
