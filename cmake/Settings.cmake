# Compiler settings and helpers that every target shares.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE
    "-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all")
# Two checks go on after a fault, so that tests/ubsan-suppressions.txt can pass over what the libraries' headers do;
# UBSAN_OPTIONS=halt_on_error=1, which the presets set, still stops at every other.
string(APPEND CMAKE_CXX_FLAGS_SANITIZE " -fsanitize-recover=null,pointer-overflow")
# With clang the sanitized build also records coverage, which the fuzz targets in tests/fuzz steer by.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    string(APPEND CMAKE_CXX_FLAGS_SANITIZE " -fsanitize=fuzzer-no-link")
endif()

# Without contraction a float expression gives the same bits in every build, which reproducible hair relies on.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-semantic-interposition
                    -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
# clang links the sanitizer runtimes into programs alone, and a library finds them there when it is loaded.
if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_BUILD_TYPE STREQUAL "Sanitize"))
    add_link_options(LINKER:--no-undefined)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Sets `result` to the C++ sources in and below `folder`.
function(ky_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()
