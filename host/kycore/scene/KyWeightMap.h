#pragma once

#include "kycore/base/KyRefCountedItem.h"
#include "kycore/properties/KyElement.h"

#include <cstdint>
#include <vector>

class KyIndexChangeMap;

/// One 16-bit weight for each vertex, all 0 at first.
class KyWeightMap : public KyElement, public KyRefCountedItem
{
    Q_OBJECT

public:
    static constexpr std::uint16_t fullWeight = 65535;

    explicit KyWeightMap(int count = 0, const QString& name = {});
    KyWeightMap(const KyWeightMap* source, KyElementDuplicateContext* context);

    /// For writing; ask again after reading the sparse view. Nothing is signalled.
    std::uint16_t* getWeights();
    const std::uint16_t* getConstWeights() const { return m_weights.data(); }

    /// The sparse view: the vertices whose weight is not 0, ascending.
    int getNumAffected() const;
    const int* getAffectedIndices() const;
    const std::uint16_t* getAffectedWeights() const;

    /// The map for the renumbered vertices; null without a change map.
    KyTSharedPointer<KyWeightMap> createCopyFromMapping(const KyIndexChangeMap* changes) const;

    bool isPersistent() const { return m_persistent; }
    void setPersistent(bool persistent) { m_persistent = persistent; }

public slots:
    int getNumWeights() const { return static_cast<int>(m_weights.size()); }
    /// From 0 to 1; 0 for a vertex that the map does not have.
    double getFloatWeight(int vertex) const;
    /// Clamps the weight to the range from 0 to 1.
    KyError setFloatWeight(int vertex, double weight);
    void fill(double weight);

signals:
    void weightValuesChanged();

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
    /// The other map's weights win wherever they are not 0.
    void mergeElement(const KyElement* other, KyElementDuplicateContext* context) override;

private:
    void refreshSparseView() const;

    std::vector<std::uint16_t> m_weights;
    mutable std::vector<int> m_affectedIndices;
    mutable std::vector<std::uint16_t> m_affectedWeights;
    mutable bool m_sparseViewStale = true;
    bool m_persistent = false;
};

using KyWeightMapPtr = KyTSharedPointer<KyWeightMap>;
using KyWeightMapList = QList<KyWeightMapPtr>;
