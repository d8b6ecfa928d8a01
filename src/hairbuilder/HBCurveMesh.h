#pragma once

#include "hairbuilder/HBCurveSet.h"

/// Also the layout of the OpenGL vertex buffer.
struct HBCurveMeshVertex {
    V3f position{0};
    V3f normal{0}; ///< The direction of the strand.
    V3f colour{0};
    V2f textureCoordinate{0}; ///< The side of the ribbon, 0 or 1, and the share of the strand's length.
};
static_assert(sizeof(HBCurveMeshVertex) == 44);

/// Strands as ribbons. Both sides of a ribbon lie on the strand: it takes a vertex shader to spread them.
/// Drawing, and destroying a mesh that was drawn, need the OpenGL context.
class HBCurveMesh
{
public:
    HBCurveMesh() = default;
    /// The buffers move along.
    HBCurveMesh(HBCurveMesh&& other) noexcept;
    ~HBCurveMesh();

    /// The source must have its lengths, and need only live until `build` has run.
    void setSource(const HBCurveSet* curves) { source = curves; }
    /// Forgets the source and the arrays, and keeps the buffers.
    void reset();
    /// The bytes that `build` will allocate.
    std::uint64_t estimateMemory() const;
    void build();
    /// Leaves lighting off.
    void draw();

    const HBCurveSet* source = nullptr;
    std::vector<HBCurveMeshVertex> vertices; ///< One side of every ribbon, then the other.
    std::vector<std::uint32_t> indices;
    bool uploaded = false;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;

private:
    void addRibbon(std::size_t strand);
};
