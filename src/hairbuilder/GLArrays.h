#pragma once

// Vertex arrays and buffer objects of the current OpenGL context.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

namespace HB {

/// Keeps a client array switched on while it lives.
class ClientArray
{
public:
    explicit ClientArray(GLenum array) : m_array(array) { glEnableClientState(m_array); }
    ClientArray(const ClientArray&) = delete;
    ClientArray& operator=(const ClientArray&) = delete;
    ~ClientArray() { glDisableClientState(m_array); }

private:
    GLenum m_array;
};

/// How the pointer functions take a place in the bound buffer.
inline const void* bufferOffset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

/// Fills the buffer, which is made first when its name is 0.
template <class T>
void uploadBuffer(GLenum target, const std::vector<T>& data, GLuint& buffer)
{
    if (buffer == 0)
        glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(target, 0);
}

/// Makes no OpenGL call for the name 0, which is what it leaves.
inline void deleteBuffer(GLuint& buffer)
{
    if (buffer != 0 && glIsBuffer(buffer))
        glDeleteBuffers(1, &buffer);
    buffer = 0;
}

inline void drawIndexBuffer(GLenum primitive, GLuint buffer, std::size_t count)
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glDrawElements(primitive, GLsizei(count), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

inline void drawIndices(GLenum primitive, const std::vector<std::uint32_t>& indices)
{
    glDrawElements(primitive, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
}

} // namespace HB
