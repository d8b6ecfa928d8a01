// The damped spring of the links between cells and of their contacts.

#ifndef KY_CELL_SPRING_H
#define KY_CELL_SPRING_H

#include "VectorMath.h"

/// Points closer than this have no direction between them.
#define c_coincidenceDistance 1e-7f
/// A spring this close to its rest length does nothing, damping included.
#define c_tolerance 0.00001f

/// The force on the first of two points; `gap` and `relativeVelocity` are the first's minus the second's.
FORCE_INLINE float3 cellSpringForce(float3 gap, float3 relativeVelocity, float restLength, float stiffness,
                                    float damping)
{
    const float size = lengthF3(gap);
    const float extension = size - restLength;
    if (fabs(extension) < c_tolerance)
        return (float3)(0.0f);
    if (size < c_coincidenceDistance)
        return (float3)(0.0f, -stiffness * extension, 0.0f);
    return (-stiffness * extension - damping * dotF3(relativeVelocity, gap) / size) * (gap / size);
}

#endif
