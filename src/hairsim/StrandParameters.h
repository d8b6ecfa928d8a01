/*
 * Writes settings into the packed vectors of the constant block that the strand kernels read. The
 * one-line setters store their value without a range check, so callers must keep the ranges. A
 * vector's name does not tell what it carries: g_Wind1 takes stiffness values here, and
 * g_GravTimeTip mixes gravity, time step and tip separation.
 */
#pragma once

// Setters for single members of the strand kernels' constant block.

#include "hairsim/StrandFunctions.h"

namespace KyMobrixSimulation {

// clang-format off
inline void setDamping(strandSimParameters& p, float value)                           { p.g_Shape.x = value; }
inline void setLocalStiffness(strandSimParameters& p, float value)                    { p.g_Shape.y = value; }
inline void setGlobalStiffness(strandSimParameters& p, float value)                   { p.g_Shape.z = value; }
inline void setGlobalRange(strandSimParameters& p, float value)                       { p.g_Shape.w = value; }
inline void setLocalTipStiffness(strandSimParameters& p, float value)                 { p.g_Wind1.x = value; }
inline void setLocalStiffnessBias(strandSimParameters& p, float value)                { p.g_Wind1.y = value; }
inline void setLocalStiffnessGain(strandSimParameters& p, float value)                { p.g_Wind1.z = value; }
inline void setStretchStiffness(strandSimParameters& p, float value)                  { p.g_Wind1.w = value; }
inline void setGravityMagnitude(strandSimParameters& p, float value)                  { p.g_GravTimeTip.x = value; }
inline void setParameterTimeStep(strandSimParameters& p, float seconds)               { p.g_GravTimeTip.y = seconds; }
inline void setTipSeparation(strandSimParameters& p, float value)                     { p.g_GravTimeTip.z = value; }
inline void setVelocityShockPropagation(strandSimParameters& p, float value)          { p.g_VSP.x = value; }
inline void setVelocityShockPropagationThreshold(strandSimParameters& p, float value) { p.g_VSP.y = value; }
inline void setLengthIterations(strandSimParameters& p, int count)                    { p.g_SimInts.x = count; }
inline void setLocalIterations(strandSimParameters& p, int count)                     { p.g_SimInts.y = count; }
// The flag shares an integer vector with the two iteration counts, so it is stored as 1 or 0.
inline void setCollision(strandSimParameters& p, bool on)                             { p.g_SimInts.z = on ? 1 : 0; }
// Components x and z of g_Counts depend on each other and are left to setVerticesPerStrand.
inline void setFollowHairsPerGuide(strandSimParameters& p, int count)                 { p.g_Counts.y = count; }
inline void setStrandCount(strandSimParameters& p, int count)                         { p.g_Counts.w = count; }
// clang-format on

inline void setVerticesPerStrand(strandSimParameters& p, int count)
{
    // The number of whole strands that fit one thread group: a group size of 64 with 12 vertices
    // would give 5. A count of zero or less gives 0 here rather than a division by it, while z
    // still takes the count unchanged.
    p.g_Counts.x = count > 0 ? hairThreadGroupSize / count : 0;
    p.g_Counts.z = count;
}

} // namespace KyMobrixSimulation
