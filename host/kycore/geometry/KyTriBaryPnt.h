#pragma once

#include <QtGlobal>

/// A point on a facet mesh: a triangle and the weights of its first two corners. The default is unbound.
struct KyTriBaryPnt {
    int triangle = -1; ///< Facet index * 2 + half (see `KyFacet::cornerOfHalf`); -1 for none.
    float b0 = 1.0f;
    float b1 = 0.0f;

    static KyTriBaryPnt onFacet(int facet, int half, float b0, float b1) { return {2 * facet + half, b0, b1}; }

    bool isBound() const { return triangle >= 0; }
    /// Only for a bound point.
    int facet() const { return triangle / 2; }
    int half() const { return triangle % 2; }
    float b2() const { return 1.0f - (b0 + b1); }
};
Q_DECLARE_TYPEINFO(KyTriBaryPnt, Q_MOVABLE_TYPE);
