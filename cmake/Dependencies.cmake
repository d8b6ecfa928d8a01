# The libraries we call. scripts/setup installs them.

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Concurrent Gui Widgets Script)
find_package(Boost REQUIRED COMPONENTS filesystem thread chrono)
find_package(OpenCL REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(TBB REQUIRED)
find_package(Imath REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(charls REQUIRED)
find_library(OPENSUBDIV_LIBRARY osdCPU REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# OpenCL 1.2 with exceptions. These macros change inline code, so every source must see the same ones.
add_library(opencl_api INTERFACE)
target_link_libraries(opencl_api INTERFACE OpenCL::OpenCL Boost::filesystem Boost::thread Boost::chrono)
target_compile_definitions(opencl_api INTERFACE
    CL_TARGET_OPENCL_VERSION=120
    CL_HPP_TARGET_OPENCL_VERSION=120
    CL_HPP_MINIMUM_OPENCL_VERSION=120
    CL_HPP_ENABLE_EXCEPTIONS
    BOOST_COMPUTE_USE_OFFLINE_CACHE
    BOOST_COMPUTE_THREAD_SAFE
    BOOST_COMPUTE_HAVE_THREAD_LOCAL
    BOOST_ALLOW_DEPRECATED_HEADERS
    THRUST_DEVICE_SYSTEM=THRUST_DEVICE_SYSTEM_TBB)
