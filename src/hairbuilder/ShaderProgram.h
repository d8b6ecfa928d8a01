#pragma once

#include <cstdint>

namespace HB {

// Each writes the log, if there is one, to standard output.
void printShaderInfoLog(std::uint32_t shader);
void printProgramInfoLog(std::uint32_t program);

/// Links "cloth.vert" and "cloth.frag" of the working directory, makes the program current in the current OpenGL
/// context and prints its log. Does nothing when either file is missing.
void loadClothShaderProgram();

} // namespace HB
