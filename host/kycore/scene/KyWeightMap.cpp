/*
 * Stores vertex weights as 16-bit integers and derives from them a list of the vertices that have
 * weight. Writers go through getWeights, which marks that list stale, and the next reader of the
 * sparse view rebuilds it. Setting, filling and merging emit weightValuesChanged after the data is
 * in place, whereas writing through the raw pointer stays silent.
 */
#include "kycore/scene/KyWeightMap.h"

#include "kycore/geometry/KyIndexChangeMap.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint16_t toWeight(double share)
{
    // fmax returns the other operand for NaN, so NaN becomes 0 here. A share of 0.5 gives 32767.5,
    // which rounds to 32768.
    return static_cast<std::uint16_t>(std::lround(std::fmin(std::fmax(share, 0.0), 1.0) * KyWeightMap::fullWeight));
}

} // namespace

KyWeightMap::KyWeightMap(int count, const QString& name) : KyElement(name), m_weights(std::max(count, 0)) {}

KyWeightMap::KyWeightMap(const KyWeightMap* source, KyElementDuplicateContext* context)
    : KyElement(source, context), m_weights(source->m_weights), m_persistent(source->m_persistent)
{}

std::uint16_t* KyWeightMap::getWeights()
{
    // The flag is set when the pointer is handed out, not when it is written through. A write
    // through an old pointer after a sparse read would therefore leave the view outdated.
    m_sparseViewStale = true;
    return m_weights.data();
}

void KyWeightMap::refreshSparseView() const
{
    if (!std::exchange(m_sparseViewStale, false))
        return;
    // Weights {0, 9, 0, 4} give the indices {1, 3} and the weights {9, 4}, so the two lists stay
    // parallel.
    m_affectedIndices.clear();
    m_affectedWeights.clear();
    for (int vertex = 0; vertex < getNumWeights(); ++vertex) {
        if (m_weights[vertex] != 0) {
            m_affectedIndices.push_back(vertex);
            m_affectedWeights.push_back(m_weights[vertex]);
        }
    }
}

int KyWeightMap::getNumAffected() const
{
    refreshSparseView();
    return static_cast<int>(m_affectedIndices.size());
}

const int* KyWeightMap::getAffectedIndices() const
{
    refreshSparseView();
    return m_affectedIndices.data();
}

const std::uint16_t* KyWeightMap::getAffectedWeights() const
{
    refreshSparseView();
    return m_affectedWeights.data();
}

double KyWeightMap::getFloatWeight(int vertex) const
{
    return vertex >= 0 && vertex < getNumWeights() ? double(m_weights[vertex]) / fullWeight : 0;
}

KyError KyWeightMap::setFloatWeight(int vertex, double weight)
{
    if (vertex < 0 || vertex >= getNumWeights() || std::isnan(weight))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    getWeights()[vertex] = toWeight(weight);
    emit weightValuesChanged();
    return KY_NO_ERROR;
}

void KyWeightMap::fill(double weight)
{
    std::fill_n(getWeights(), getNumWeights(), toWeight(weight));
    emit weightValuesChanged();
}

KyWeightMapPtr KyWeightMap::createCopyFromMapping(const KyIndexChangeMap* changes) const
{
    if (!changes)
        return nullptr;
    // New vertices that no old vertex maps to keep weight 0. Old ones whose new index is outside
    // the new count are dropped, and if two share an index the later one wins.
    KyWeightMapPtr copy = new KyWeightMap(changes->getNewCount(), getName());
    copy->m_persistent = m_persistent;
    for (int vertex = 0; vertex < getNumWeights(); ++vertex) {
        const int moved = changes->getNewIndex(vertex);
        if (moved >= 0 && moved < copy->getNumWeights())
            copy->m_weights[moved] = m_weights[vertex];
    }
    return copy;
}

KyElement* KyWeightMap::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyWeightMap(this, context);
}

void KyWeightMap::mergeElement(const KyElement* other, KyElementDuplicateContext*)
{
    const auto* map = qobject_cast<const KyWeightMap*>(other);
    if (!map)
        return;
    // One call is enough for the whole loop, since nothing in it reads the sparse view. Vertices
    // beyond the shorter map keep their weights.
    std::uint16_t* weights = getWeights();
    for (int vertex = 0; vertex < std::min(getNumWeights(), map->getNumWeights()); ++vertex) {
        if (map->m_weights[vertex] != 0)
            weights[vertex] = map->m_weights[vertex];
    }
    emit weightValuesChanged();
}
