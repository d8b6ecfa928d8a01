/*
 * Turns the strands of a curve set into one indexed triangle mesh and draws it from two OpenGL
 * buffers. `build` reads the source and fills the two arrays, a ribbon a strand, and clears
 * `uploaded`; the next `draw` sends the arrays to the buffers and sets it again. `draw` does not
 * look at the source, so changed curves show only after another `build`.
 */
#include "hairbuilder/HBCurveMesh.h"

#include "hairbuilder/GLArrays.h"
#include "hairbuilder/HBMath.h"

#include <utility>

using namespace HB;

namespace {

constexpr std::size_t indicesPerSegment = 6;
constexpr V3f plainColour(0.5f, 0.5f, 0.5f);

// A strand of n vertices has n - 1 segments: strands of 4 and 3 vertices give 7 - 2 = 5. The
// minimum keeps the unsigned difference from wrapping when empty strands outnumber the vertices.
std::size_t segmentCount(const HBCurveSet& curves)
{
    return curves.vertices.size() - std::min(curves.strandCount(), curves.vertices.size());
}

} // namespace

// The other mesh is left with buffer names of 0, so that two destructors do not delete the same
// buffers.
HBCurveMesh::HBCurveMesh(HBCurveMesh&& other) noexcept
    : source(other.source), vertices(std::move(other.vertices)), indices(std::move(other.indices)),
      uploaded(std::exchange(other.uploaded, false)), vertexBuffer(std::exchange(other.vertexBuffer, 0)),
      indexBuffer(std::exchange(other.indexBuffer, 0))
{}

HBCurveMesh::~HBCurveMesh()
{
    deleteBuffer(indexBuffer);
    deleteBuffer(vertexBuffer);
}

void HBCurveMesh::reset()
{
    source = nullptr;
    vertices.clear();
    indices.clear();
}

std::uint64_t HBCurveMesh::estimateMemory() const
{
    if (!source)
        return 0;
    return 2 * source->vertices.size() * sizeof(HBCurveMeshVertex) +
           indicesPerSegment * segmentCount(*source) * sizeof(std::uint32_t);
}

void HBCurveMesh::build()
{
    if (!source)
        return;
    // Cleared before the early return below, so a source without strands or lengths leaves an
    // empty mesh and not the old one.
    uploaded = false;
    vertices.clear();
    indices.clear();
    if (source->strandCount() == 0 || !source->hasLengths())
        return;
    // Sized at once, not grown, because `addRibbon` writes both halves by index.
    vertices.resize(checkedCount(2 * source->vertices.size()));
    indices.reserve(indicesPerSegment * segmentCount(*source));
    for (std::size_t strand = 0; strand < source->strandCount(); ++strand)
        addRibbon(strand);
}

void HBCurveMesh::addRibbon(std::size_t strand)
{
    const auto otherSide = std::uint32_t(source->vertices.size());
    const std::uint32_t end = source->vertexOffsets[strand + 1];
    const float length = source->strandLengths[strand];
    V3f direction(0);
    float arc = 0;
    for (std::uint32_t v = source->vertexOffsets[strand]; v < end; ++v) {
        // The tip has no next vertex and keeps the direction of the last segment. A strand of one
        // vertex keeps zero.
        if (v + 1 < end) {
            direction = (source->vertices[v + 1] - source->vertices[v]).normalized();
            // Two triangles a segment. With 7 vertices in the set, v = 2 gives (2, 9, 10) and (2,
            // 10, 3).
            indices.insert(indices.end(), {v, otherSide + v, otherSide + v + 1, v, otherSide + v + 1, v + 1});
        }
        arc += source->segmentLengths[v];
        // When all vertices of a strand coincide its length is 0, and the division would give NaN.
        const float t = length > 0 ? arc / length : 0;
        const V3f& colour = source->hasColours() ? source->colours[v] : plainColour;
        vertices[v] = {source->vertices[v], direction, colour, V2f(0, t)};
        vertices[otherSide + v] = {source->vertices[v], direction, colour, V2f(1, t)};
    }
}

void HBCurveMesh::draw()
{
    if (vertices.empty() || indices.empty())
        return;
    glDisable(GL_LIGHTING);
    if (!uploaded) {
        uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, indexBuffer);
        uploadBuffer(GL_ARRAY_BUFFER, vertices, vertexBuffer);
        uploaded = true;
    }

    constexpr GLsizei stride = sizeof(HBCurveMeshVertex);
    const ClientArray positions(GL_VERTEX_ARRAY), normals(GL_NORMAL_ARRAY), colours(GL_COLOR_ARRAY),
        textureCoordinates(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glVertexPointer(3, GL_FLOAT, stride, bufferOffset(offsetof(HBCurveMeshVertex, position)));
    glNormalPointer(GL_FLOAT, stride, bufferOffset(offsetof(HBCurveMeshVertex, normal)));
    glColorPointer(3, GL_FLOAT, stride, bufferOffset(offsetof(HBCurveMeshVertex, colour)));
    glTexCoordPointer(2, GL_FLOAT, stride, bufferOffset(offsetof(HBCurveMeshVertex, textureCoordinate)));
    // The pointer calls above have already recorded the vertex buffer, so unbinding it here does
    // not disturb the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    drawIndexBuffer(GL_TRIANGLES, indexBuffer, indices.size());
}
