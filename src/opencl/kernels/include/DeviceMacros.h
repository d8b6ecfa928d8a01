// The device's side of the macro layer. Code that is also compiled for the host gets it from kyopencldefines.h.

#ifndef KY_DEVICE_MACROS_H
#define KY_DEVICE_MACROS_H

// Exact zeros, and volumes that differ only in sign for two faces on one edge, need every product rounded.
#pragma OPENCL FP_CONTRACT OFF

#define cl__global __global
#define cl__local __local
#define cl__volatile volatile
#define CL_MIN min
#define CL_MAX max
#define CL_FMIN fmin
#define CL_FMAX fmax
#define CL_8_ALIGN __attribute__((aligned(8)))
#define FORCE_INLINE static inline __attribute__((always_inline))
#define float3_ctor(x, y, z) ((float3)(x, y, z))
#define float4_ctor(x, y, z, w) ((float4)(x, y, z, w))
#define int2_ctor(x, y) ((int2)(x, y))
#define int4_ctor(x, y, z, w) ((int4)(x, y, z, w))
#define f4_get_xyz(v) ((v).xyz)

#endif
