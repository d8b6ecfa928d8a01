#pragma once

namespace KyMobrixSimulation {

struct KyDynamicsVolumeData;

/// The factor by which a cell of weight `weight` scales the force of its link to a cell of weight `otherWeight`: twice
/// its own weight over the sum of both. The factors of a link's two ends add up to 2: a cell linked to one of its own
/// weight takes the link's force once, and one linked to a held cell (weight 0) twice, as the held end does not move.
/// The kernel VolSimCells applies the same factor to the force, in floats, in `shareOfLinkForce`.
inline double linkShare(double weight, double otherWeight)
{
    return 2 * weight / (weight + otherWeight);
}

/// The largest gain of one iteration of the cells' sum of their links and regions over cells `first` to `first + count`
/// of one object at rest, from their host arrays: the largest factor by which one sum can scale a small displacement of
/// the cells from their places. Above 1 the sum overshoots, and each iteration adds energy. The cells' links must lead
/// to cells of the same object.
double largestLinkGain(const KyDynamicsVolumeData& cells, int first, int count, float cellArea);

/// A bound of that gain from above, from one pass over the links and one over the regions.
double linkGainBound(const KyDynamicsVolumeData& cells, int first, int count, float cellArea);

/// Scales the stiffness of the links and the regions of cells `first` to `first + count` of one object down to a gain
/// of a little below 1 where it is larger, so that no stiffness in range makes the lattice overshoot.
void limitLinkGain(KyDynamicsVolumeData& cells, int first, int count, float cellArea);

} // namespace KyMobrixSimulation
