/*
 * Probes the OpenCL loader by asking how many platforms it has, ignoring the number.
 */
#include "kyopencl/KyOpenCL.h"

#include <CL/cl.h>
#include <CL/cl_ext.h>

bool kyCLIsInit()
{
    cl_uint platformCount = 0;
    const cl_int result = clGetPlatformIDs(0, nullptr, &platformCount);
    return result == CL_SUCCESS || result == CL_PLATFORM_NOT_FOUND_KHR;
}
