// The impulse, with Coulomb friction, between the four points of a contact.

#ifndef KY_IMPULSE_H
#define KY_IMPULSE_H

#include "CollisionItems.h"
#include "Friction.h"

/// A contact whose points cannot move more than this for a unit impulse gets none.
#define c_minMobility 1e-5f

/// The weights are signed, so that the weighted sum of the velocities is the first item's relative to the second's.
typedef struct {
    float3 velocities[4];
    float4 weights;
    float4 masses;
    float3 normal; ///< From the second item towards the first.
    float friction;
} Contact;

FORCE_INLINE float3 relativeVelocity(const Contact* contact)
{
    return weightedSum(contact->weights.xyz, contact->velocities[0], contact->velocities[1], contact->velocities[2]) +
           contact->weights.w * contact->velocities[3];
}

/// Positive when the items separate.
FORCE_INLINE float calcRelativeNormalDisplacement(const Contact* contact)
{
    return dotF3(contact->normal, relativeVelocity(contact));
}

/// The change of normal velocity that stops the displacement.
FORCE_INLINE float calculateImpluse(float relativeDisplacement, float dt)
{
    return 0.0f - relativeDisplacement / dt;
}

FORCE_INLINE void pushPoints(Contact* contact, float4 amounts, float3 direction)
{
    contact->velocities[0] += amounts.x * direction;
    contact->velocities[1] += amounts.y * direction;
    contact->velocities[2] += amounts.z * direction;
    contact->velocities[3] += amounts.w * direction;
}

/// Changes the relative normal velocity by `magnitude`, and brakes the sliding by at most friction times that and at
/// most `slidingShare` of it. Returns false, changing nothing, when no point can move.
FORCE_INLINE bool applyBoundedImpulse(Contact* contact, float magnitude, float slidingShare)
{
    const float4 weights = contact->weights, masses = contact->masses;
    const float4 inverseMasses = (masses > 0.0f && masses < VERY_LARGE_MASS) ? 1.0f / masses : (float4)(0.0f);
    const float4 shares = weights * weights * inverseMasses;
    const float mobility = shares.x + shares.y + shares.z + shares.w;
    if (!(mobility >= c_minMobility))
        return false;

    const float3 normal = contact->normal;
    const float3 before = relativeVelocity(contact);
    const float3 normalBefore = dotF3(normal, before) * normal;
    pushPoints(contact, magnitude / mobility * weights * inverseMasses, normal);

    const float3 sliding = before - normalBefore;
    const float slidingSpeed = lengthF3(sliding);
    if (slidingSpeed > c_leastSliding) {
        const float normalChange = lengthF3(calcRelativeNormalDisplacement(contact) * normal - normalBefore);
        const float braking = frictionBraking(slidingSpeed, normalChange, contact->friction, slidingShare);
        pushPoints(contact, braking / mobility * weights * inverseMasses, -sliding / slidingSpeed);
    }
    return true;
}

FORCE_INLINE bool apply_impulse(Contact* contact, float magnitude)
{
    return applyBoundedImpulse(contact, magnitude, 1.0f);
}

/// To 1e-5, so that resting cloth comes to a stop.
FORCE_INLINE float3 roundVelocityF3(float3 velocity)
{
    return round(velocity * 1e5f) * 1e-5f;
}

#endif
