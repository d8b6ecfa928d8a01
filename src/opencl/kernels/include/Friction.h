// The one rule of friction: Coulomb friction brakes the sliding by at most the coefficient times the change of normal
// motion that the contact made, and never reverses it. A contact's coefficient is the mean of its two items', and an
// edge's is the mean of its ends'. It serves cloth against faces and edges in the continuous modes (Impulse.h), cloth
// that lands on a face in the discrete mode and the skin's contacts there (LineFaceTest.h), cells against colliders
// (VolCellFaceCollide.cl), and the brakes of the cells and of each volume (VolUpdateCellPositions.cl).
//
// The cells take the same rule for several contacts at once. A skin vertex keeps the largest coefficient of its
// contacts (withContacts, `m_pushedFriction`), and its cells use it only as the bound of their volume's brake: that
// coefficient times the vertex's push, which sums the pushes of those contacts. No contact allows more than its own
// coefficient times its own push, so together they allow no more than the largest coefficient times the sum.
//
// The one response outside the rule is the discrete mode's mirror of cloth through a face, where the coefficient
// also takes out the rebound; LineFaceTest.h says why.

#ifndef KY_FRICTION_H
#define KY_FRICTION_H

#include "VectorMath.h"

/// Sliding slower than this, in cm a step, has no direction to brake.
#define c_leastSliding 1e-8f

/// The friction coefficient of a contact between two items: the mean of theirs.
FORCE_INLINE float contactFriction(float first, float second)
{
    return 0.5f * (first + second);
}

/// How much Coulomb friction takes off sliding of `speed`, the motion along the contact in the step: at most
/// `friction` times `normalChange` (the change of the normal motion that the contact made, in the same units), and at
/// most `slidingShare` of the sliding itself, so that it never reverses the sliding.
FORCE_INLINE float frictionBraking(float speed, float normalChange, float friction, float slidingShare)
{
    return min(friction * max(normalChange, 0.0f), slidingShare * speed);
}

/// The same as a vector along `sliding`.
FORCE_INLINE float3 frictionBrake(float3 sliding, float normalChange, float friction, float slidingShare)
{
    const float speed = lengthF3(sliding);
    if (!(speed > c_leastSliding))
        return (float3)(0.0f);
    return sliding * (frictionBraking(speed, normalChange, friction, slidingShare) / speed);
}

#endif
