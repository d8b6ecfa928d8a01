/*
 * Carries out a brush stroke on a weight map: paint checks its arguments before it touches
 * anything, records the old weights for undo, then writes the new ones and invalidates once. The
 * rest stores owners and looks up the current context through the current group.
 */
#include "kycore/scene/KyNodeWeightHandler.h"

#include "kycore/base/KyUndoStack.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

/// Swaps a map's weights with stored ones.
class StrokeUndoItem : public KyUndoItem
{
public:
    explicit StrokeUndoItem(KyWeightMap* map)
        : m_map(map), m_stored(map->getConstWeights(), map->getConstWeights() + map->getNumWeights())
    {}

    // Swapping leaves the replaced weights in m_stored, so a second call puts them back.
    void undo() override
    {
        std::swap_ranges(m_stored.begin(), m_stored.end(), m_map->getWeights());
        emit m_map->weightValuesChanged();
    }

private:
    KyWeightMapPtr m_map;
    std::vector<std::uint16_t> m_stored;
};

} // namespace

KyWeightMapContext::KyWeightMapContext(KyWeightGroup* group) : m_group(group) {}

KyError KyWeightMapContext::paint(const QVariantList& vertices, double weight)
{
    const KyWeightMapPtr map = getWeightMap();
    if (!map)
        return KY_NOT_AVAILABLE_ERROR;
    // Comparing with the last index rejects 9.7 in a map of 10 weights, which toInt would round to
    // 10, and refuses every index if the map is empty.
    const auto isVertex = [&](const QVariant& value) {
        bool isNumber = false;
        const double index = value.toDouble(&isNumber);
        return isNumber && index >= 0 && index <= map->getNumWeights() - 1;
    };
    if (std::isnan(weight) || !std::all_of(vertices.begin(), vertices.end(), isVertex))
        return KY_ILLEGAL_ARGUMENT_ERROR;

    if (kyUndoStack)
        kyUndoStack->push(new StrokeUndoItem(map));
    {
        // The map stays silent for single vertices; invalidateWeights stands for the whole stroke.
        const QSignalBlocker blocker(map);
        for (const QVariant& vertex : vertices)
            map->setFloatWeight(vertex.toInt(), weight);
    }
    invalidateWeights();
    return KY_NO_ERROR;
}

KyWeightGroup::KyWeightGroup(KyNodeWeightHandler* handler) : m_handler(handler) {}

KyWeightMapContext* KyNodeWeightHandler::currentWeightContext()
{
    KyWeightGroup* group = currentWeightGroup();
    return group ? group->currentWeightContext() : nullptr;
}
