#pragma once

#include <QImage>

class KyNode;

/// Where the viewport's camera stands. It backs away until all that it frames is in the picture.
struct KyViewportOptions {
    QSize size{960, 720};
    float yaw = 30;                ///< Degrees about Y; at 0 the camera looks along -Z.
    float pitch = 20;              ///< Degrees above the horizon.
    const KyNode* focus = nullptr; ///< The node to frame; null frames the whole scene.
};

/// A picture of `kyScene` at its time: the visible meshes lit and shadowed in their materials' colours, polylines as
/// strands, the debug points and lines, and what each node's `draw` adds. Throws std::runtime_error without OpenGL.
QImage kyRenderViewport(const KyViewportOptions& options = {});
