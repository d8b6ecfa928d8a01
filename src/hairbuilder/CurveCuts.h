#pragma once

// Shortens finished curves, whose lengths must be current. The value lists hold one factor a strand, or are empty.
// With no positive amount the result is a copy; otherwise its colours, uncut lengths and partings are left alone.

#include "hairbuilder/HBCurveSet.h"

namespace HB {

/// Takes a random share of the first amount off each strand, and then the whole of the second.
void cutCurvesRandomReduce(float randomAmount, const std::vector<float>& randomValues, float reduceAmount,
                           const std::vector<float>& reduceValues, const HBCurveSet& source, HBCurveSet& result);

inline void cutCurvesRandom(float amount, const std::vector<float>& values, const HBCurveSet& source,
                            HBCurveSet& result)
{
    cutCurvesRandomReduce(amount, values, 0, {}, source, result);
}

inline void cutCurvesReduce(float amount, const std::vector<float>& values, const HBCurveSet& source,
                            HBCurveSet& result)
{
    cutCurvesRandomReduce(0, {}, amount, values, source, result);
}

} // namespace HB
