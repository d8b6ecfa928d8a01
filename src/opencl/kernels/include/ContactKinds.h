// What the collisions brought a vertex against, as bits of the vertex table's `contactKinds`: the pair kernels set
// those of the present pass, and the pass's sum moves them to those of the step.

#ifndef KY_CONTACT_KINDS_H
#define KY_CONTACT_KINDS_H

#include "DeviceMacros.h"

/// An item of the vertex's own object.
#define CK_OWN_OBJECT 1
/// An item of any other object.
#define CK_OTHER_OBJECT 2
#define CK_PASS_BITS 3
/// The kinds of the whole step sit this far above those of the pass.
#define CK_STEP_SHIFT 2

FORCE_INLINE int contactKindOf(int object, int otherObject)
{
    return object == otherObject ? CK_OWN_OBJECT : CK_OTHER_OBJECT;
}

/// The kinds of the step so far, with those of a pass whose sum has not run.
FORCE_INLINE int stepContactKinds(int bits)
{
    return (bits & CK_PASS_BITS) | (bits >> CK_STEP_SHIFT);
}

#endif
