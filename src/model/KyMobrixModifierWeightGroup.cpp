/*
 * Turns the weight maps of the simulation modifiers into contexts that a brush can select. When
 * maps or modifiers change, doWeightListChanged clears m_upToDate and sends signals; the next
 * query runs refreshWeightMapContexts, which rebuilds the list through collectContexts and falls
 * back to the first context if the current one is gone. Listing the missing maps and creating them
 * is passed on to the handler.
 */
#include "model/KyMobrixModifierWeightGroup.h"

#include "model/KyMobrixModiferMapContext.h"
#include "model/KyMobrixModifierWeightHandler.h"
#include "model/KyMobrixModifierWeightNode.h"

#include <algorithm>

KyMobrixModifierWeightGroup::KyMobrixModifierWeightGroup(KyMobrixModifierWeightHandler* handler)
    : KyWeightGroup(handler), m_handler(handler)
{
    connect(handler, &KyMobrixModifierWeightHandler::targetObjectChanged, this, &KyWeightGroup::objectChanged);
}

KyObject* KyMobrixModifierWeightGroup::getObject() const
{
    return m_handler->getWeightNode()->getTargetObject();
}

QStringList KyMobrixModifierWeightGroup::getPossibleMapsToAdd() const
{
    return m_handler->listPossibleMaps();
}

void KyMobrixModifierWeightGroup::createWeightMap(const QString& possibleName)
{
    m_handler->createWeightMapByName(possibleName);
}

KyWeightMapContext* KyMobrixModifierWeightGroup::getWeightMapContext(int which)
{
    // The count renews stale contexts before m_contexts is read, so the index is checked against
    // the same list it is applied to.
    return which >= 0 && which < getNumWeightMapContext() ? m_contexts[size_t(which)].get() : nullptr;
}

int KyMobrixModifierWeightGroup::getNumWeightMapContext()
{
    refreshWeightMapContexts();
    return int(m_contexts.size());
}

void KyMobrixModifierWeightGroup::setCurrentWeightContext(KyWeightMapContext* context)
{
    if (context == m_current)
        return;
    refreshWeightMapContexts();
    if (context && !holds(context))
        return;
    m_current = context;
    emit currentWeightContextChanged();
}

KyWeightMapContext* KyMobrixModifierWeightGroup::currentWeightContext()
{
    refreshWeightMapContexts();
    return m_current;
}

void KyMobrixModifierWeightGroup::doWeightListChanged()
{
    // Cleared before the signals, since a listener may query at once and must then get renewed
    // contexts.
    m_upToDate = false;
    emit numWeightMapsChanged();
    emit possibleWeightMapsChanged();
    emit currentWeightContextChanged();
}

void KyMobrixModifierWeightGroup::refreshWeightMapContexts()
{
    if (m_upToDate)
        return;
    // Set before the signal below, whose listeners may call currentWeightContext and would
    // otherwise start a second refresh.
    m_upToDate = true;

    // The previous contexts live until the end, so that no new one can have the address of the current one.
    const Contexts previous = std::exchange(m_contexts, collectContexts());
    if (!holds(m_current)) {
        m_current = m_contexts.empty() ? nullptr : m_contexts.front().get();
        emit currentWeightContextChanged();
    }
}

KyMobrixModifierWeightGroup::Contexts KyMobrixModifierWeightGroup::collectContexts()
{
    // Lets go of modifiers that may have left the stack. Those still on it are connected again
    // below.
    for (const auto& context : m_contexts) {
        if (context->getModifier())
            context->getModifier()->disconnect(this);
    }

    Contexts contexts;
    for (KyMobrixModifier* modifier : m_handler->getWeightNode()->getModifiersList()) {
        // A modifier without maps has no context and so was not disconnected above; the unique
        // connection keeps its signal from arriving twice.
        connect(modifier, &KyMobrixModifier::weightListChanged, this, &KyMobrixModifierWeightGroup::doWeightListChanged,
                Qt::UniqueConnection);
        for (const ModifierWeightsInfo& info : modifierWeightsTable) {
            if (!modifier->getWeights(info.which))
                continue;
            // m_contexts still holds the previous list here, as the caller exchanges it only after
            // this method returns.
            const auto known = std::find_if(m_contexts.begin(), m_contexts.end(), [&](const auto& context) {
                return context->standsFor(modifier, info.which);
            });
            contexts.push_back(known != m_contexts.end()
                                   ? *known
                                   : std::make_shared<KyMobrixModiferMapContext>(this, modifier, info.which));
        }
    }
    return contexts;
}

bool KyMobrixModifierWeightGroup::holds(const KyWeightMapContext* context) const
{
    return std::any_of(m_contexts.begin(), m_contexts.end(), [&](const auto& own) { return own.get() == context; });
}
