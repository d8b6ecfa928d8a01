#pragma once

#include <QImage>

/// An OpenGL compatibility context that needs no display and draws into a buffer of its own, with depth.
/// It is current on the constructing thread while it lives; the one that was current before comes back afterwards.
class KyGLContext
{
public:
    /// Throws std::runtime_error when OpenGL is not available or cannot give a buffer of this size.
    KyGLContext(int width, int height);
    ~KyGLContext();
    Q_DISABLE_COPY(KyGLContext)

    /// What has been drawn, top row first.
    QImage readImage() const;

private:
    void release();

    QSize m_size;
    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_previousContext = nullptr;
};
