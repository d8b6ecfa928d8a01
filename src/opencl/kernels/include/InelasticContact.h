// What an inelastic contact leaves of a point that it puts back onto a face: a place just in front of the face, and a
// velocity whose approach to the face is stopped without a rebound. The skin of a volume meets faces so, and so do its
// cells, both as they take the skin's collisions and where the guard meets them.

#ifndef KY_INELASTIC_CONTACT_H
#define KY_INELASTIC_CONTACT_H

#include "VectorMath.h"

/// Centimetres in front of the face that an inelastic contact leaves a point: one left on the face itself may start
/// its next way behind it for rounding, where the tests of the next sub-frame do not meet it.
#define c_inelasticClearance 1e-4f

/// The velocity once a push of `push` along the unit normal `n` has stopped its approach: the push stops the approach,
/// but it never throws the point off. The skin meets a collider as often because the lattice's own springs press it
/// there as because its cell moves toward it, and a push taken whole as velocity would send the cell off at the speed
/// of that press, so that a body on slender legs would bob on them, rock and rise above where it was dropped. An
/// unbounded push stops any approach.
FORCE_INLINE float3 stopApproach(float3 velocity, float3 n, float push)
{
    const float approach = dotF3(velocity, n);
    return velocity + (min(approach + push, max(approach, 0.0f)) - approach) * n;
}

#endif
