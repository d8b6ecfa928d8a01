#pragma once

#include "hairbuilder/HBCurveSet.h"
#include "hairbuilder/HBRandom.h"

namespace HB {

/// A grey within 0.1 of zero, which sets a strand off from its neighbours.
inline V3f drawColourJitter(HBRandom& random)
{
    return V3f((random.nextf() - 0.5f) * 0.2f);
}

/// Gives each vertex `colourAt(t)`, with t running by vertex number from 0 at the root to 1 at the tip.
template <class ColourAt>
void colourStrand(HBCurveSet& curves, std::size_t strand, const ColourAt& colourAt)
{
    const std::uint32_t count = curves.vertexCount(strand);
    const float step = count > 1 ? 1 / float(count - 1) : 0;
    for (std::uint32_t k = 0; k < count; ++k)
        curves.colours[curves.vertexOffsets[strand] + k] = colourAt(float(k) * step);
}

} // namespace HB
