/*
 * Gives code an OpenGL context for as long as an object lives, drawing into renderbuffers instead
 * of a window. The constructor remembers the current context, makes its own current and binds a
 * framebuffer; drawing and `readImage` then work on that framebuffer. `release` undoes this both
 * for the destructor and for a constructor that fails.
 */
#include "kycore/ui/KyGLContext.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <stdexcept>

namespace {

/// Opened once and never closed, since contexts come and go.
EGLDisplay surfacelessDisplay()
{
    // The result is kept even if opening fails, so later contexts then fail too.
    static const EGLDisplay display = [] {
        EGLDisplay opened = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        return eglInitialize(opened, nullptr, nullptr) ? opened : EGL_NO_DISPLAY;
    }();
    return display;
}

// Attaches to whichever framebuffer is bound, so that one must be bound first.
void attachBuffer(GLenum attachment, GLenum format, QSize size)
{
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.width(), size.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
}

/// The buffers go with the context.
bool bindNewFramebuffer(QSize size)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    attachBuffer(GL_COLOR_ATTACHMENT0, GL_RGBA8, size);
    attachBuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, size);
    // Without a surface there is no window size that the viewport could start from.
    glViewport(0, 0, size.width(), size.height());
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

KyGLContext::KyGLContext(int width, int height) : m_size(width, height), m_display(surfacelessDisplay())
{
    if (m_display && eglBindAPI(EGL_OPENGL_API)) {
        m_previousContext = eglGetCurrentContext();
        m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    }
    if (!m_context || !eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
        // The destructor does not run when a constructor throws, so the context is given back
        // here. Without a context `release` does nothing.
        release();
        throw std::runtime_error("OpenGL is not available");
    }
    if (!bindNewFramebuffer(m_size)) {
        release();
        throw std::runtime_error("OpenGL cannot draw a picture of this size");
    }
}

KyGLContext::~KyGLContext()
{
    release();
}

void KyGLContext::release()
{
    if (!m_context)
        return;
    // The previous context is restored first, because a context that is still current would not be
    // destroyed until it is released.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_previousContext);
    eglDestroyContext(m_display, m_context);
}

QImage KyGLContext::readImage() const
{
    // Four bytes a pixel leave no padding between rows, which suits OpenGL's default packing.
    QImage image(m_size, QImage::Format_RGBA8888);
    glReadPixels(0, 0, m_size.width(), m_size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // OpenGL delivers the bottom row first, so the picture is flipped.
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}
