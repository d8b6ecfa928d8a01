/*
 * Builds the cloth shader program from two text files and prints the logs that OpenGL keeps for
 * shaders and programs. Both kinds of log go through one helper, which is handed the matching
 * query and fetch functions.
 */
#include "hairbuilder/ShaderProgram.h"

#include "hairbuilder/GLArrays.h"
#include "hairbuilder/TextFile.h"

#include <cstdio>

namespace HB {

namespace {

void printInfoLog(GLuint object, PFNGLGETSHADERIVPROC query, PFNGLGETSHADERINFOLOGPROC fetch)
{
    GLint length = 0;
    query(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null, so a log of two characters gives 3, and 0
    // means that there is no log.
    if (length <= 0)
        return;
    std::string log(length, '\0');
    fetch(object, length, nullptr, log.data());
    std::printf("%s\n", log.c_str());
}

void attachShader(GLuint program, GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    // Null in place of the lengths tells OpenGL that the text ends at its null character.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
}

} // namespace

void printShaderInfoLog(std::uint32_t shader)
{
    printInfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

void printProgramInfoLog(std::uint32_t program)
{
    printInfoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

void loadClothShaderProgram()
{
    const std::optional<std::string> vertexSource = readTextFile("cloth.vert");
    const std::optional<std::string> fragmentSource = readTextFile("cloth.frag");
    // Leaving before the first OpenGL call keeps the current program in use.
    if (!vertexSource || !fragmentSource)
        return;
    const GLuint program = glCreateProgram();
    attachShader(program, GL_VERTEX_SHADER, *vertexSource);
    attachShader(program, GL_FRAGMENT_SHADER, *fragmentSource);
    glLinkProgram(program);
    glUseProgram(program);
    printProgramInfoLog(program);
}

} // namespace HB
