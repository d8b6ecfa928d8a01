#pragma once

// The bindings' version and their exceptions are chosen for the whole build, in cmake/Dependencies.cmake.
#if CL_HPP_TARGET_OPENCL_VERSION != 120 || !defined(CL_HPP_ENABLE_EXCEPTIONS)
#error "Link this target to opencl_api."
#endif

#include <CL/opencl.hpp>
