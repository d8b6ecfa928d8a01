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

/// A volume skin vertex's `contactNormal` once contacts whose normals sum to `normals` have moved it: the normals are
/// added, and `w` keeps the largest friction coefficient of the contacts with other objects; `friction` is theirs, 0
/// for contacts with the vertex's own skin alone.
FORCE_INLINE float4 withContacts(float4 contactNormal, float3 normals, float friction)
{
    return (float4)(contactNormal.xyz + normals, max(contactNormal.w, friction));
}

#endif
