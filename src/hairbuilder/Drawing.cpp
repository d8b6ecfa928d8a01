// The OpenGL side of growth meshes, roots, curves, guides and map images.

#include "hairbuilder/GLArrays.h"
#include "hairbuilder/HBGuideSet.h"
#include "hairbuilder/HBMapImage.h"
#include "hairbuilder/HBRootSet.h"

using namespace HB;

namespace {

// Draws with the fixed-function pipeline and needs a current OpenGL context. Meshes draw from
// buffer objects, which the first draw creates; roots, curves and guides draw straight from their
// vectors through client arrays. The two ways share the pointer functions, so each buffer is
// unbound after use: with one still bound, a vector's address would be read as an offset into it.
// Client arrays are switched off again after each draw, but lighting stays off after unlit
// drawing, and colour, line width and point size also stay as last set.
constexpr V3f rootPointColour(0.8f, 0, 0);
constexpr V3f guidePointColour(0.78f, 0, 0.78f);
constexpr V3f selectedPointColour(1, 1, 0);
constexpr float guideLineWidth = 2;
constexpr float guidePointSize = 3;

/// A shader may read the UVs from either of the first two texture units. Ends on the first.
void switchUvArrays(bool on, GLuint vertexBuffer)
{
    // `glTexCoordPointer` remembers the buffer bound when it is called, so it must be bound before
    // the loop and may be unbound before the draw.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glClientActiveTexture(unit);
        if (on) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(HBVertex), bufferOffset(offsetof(HBVertex, uv)));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// `count` is the number of indices, not of triangles or edges.
void drawMeshElements(GLuint vertexBuffer, GLenum primitive, GLuint indexBuffer, std::size_t count)
{
    const ClientArray positions(GL_VERTEX_ARRAY), normals(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glVertexPointer(3, GL_FLOAT, sizeof(HBVertex), bufferOffset(offsetof(HBVertex, position)));
    glNormalPointer(GL_FLOAT, sizeof(HBVertex), bufferOffset(offsetof(HBVertex, normal)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    drawIndexBuffer(primitive, indexBuffer, count);
}

// The caller must have the vertex array switched on and no array buffer bound. OpenGL keeps only
// the address, so the vector must not change or go before the draw.
void useUnlitVertices(const std::vector<V3f>& vertices)
{
    glDisable(GL_LIGHTING);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
}

void drawSegments(const HBCurveSet& curves, const std::vector<std::uint32_t>& indices, float width, bool useColours)
{
    const ClientArray positions(GL_VERTEX_ARRAY);
    useUnlitVertices(curves.vertices);
    // Outlives the `if` so that the colour array is still on at the draw. Without it the lines
    // take the current colour.
    std::optional<ClientArray> colours;
    if (useColours && curves.hasColours()) {
        colours.emplace(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, curves.colours.data());
    }
    glLineWidth(width);
    drawIndices(GL_LINES, indices);
}

// Smoothing puts each pixel's coverage into its alpha, which shows only under blending.
// `HBCurveSet::drawSmoothLines` switches that on itself; `HBGuideSet::drawLines` relies on the
// caller's state.
void drawSmoothSegments(const HBCurveSet& curves, const std::vector<std::uint32_t>& indices, float width)
{
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    drawSegments(curves, indices, width, true);
    glDisable(GL_LINE_SMOOTH);
}

} // namespace

// Calling it again refills the same buffers, as names other than 0 are reused. The draw methods
// upload only while `buffersCreated` is false, so changed geometry needs this call or
// `deleteBuffers`.
void HBMesh::createBuffers()
{
    uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, triangles, triangleBuffer);
    uploadBuffer(GL_ARRAY_BUFFER, vertices, vertexBuffer);
    uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, edges, edgeBuffer);
    buffersCreated = true;
}

void HBMesh::deleteBuffers()
{
    // Goes through pointers because `deleteBuffer` sets each name to 0, which makes the next
    // upload generate a new one.
    for (GLuint* buffer : {&triangleBuffer, &vertexBuffer, &edgeBuffer})
        deleteBuffer(*buffer);
    buffersCreated = false;
}

void HBMesh::drawTriangles()
{
    if (!buffersCreated)
        createBuffers();
    switchUvArrays(true, vertexBuffer);
    drawMeshElements(vertexBuffer, GL_TRIANGLES, triangleBuffer, triangles.size());
    switchUvArrays(false, 0);
}

void HBMesh::drawEdges()
{
    if (!buffersCreated)
        createBuffers();
    drawMeshElements(vertexBuffer, GL_LINES, edgeBuffer, edges.size());
}

void HBRootSet::drawRoots(float pointSize) const
{
    if (positions.empty())
        return;
    const ClientArray points(GL_VERTEX_ARRAY);
    useUnlitVertices(positions);
    glColor3fv(rootPointColour.getValue());
    glPointSize(pointSize);
    glDrawArrays(GL_POINTS, 0, GLsizei(positions.size()));
}

void HBCurveSet::drawLines(float lineWidth, bool useColours) const
{
    if (!lineIndices.empty() && !vertices.empty())
        drawSegments(*this, lineIndices, lineWidth, useColours);
}

void HBCurveSet::drawSmoothLines(float lineWidth) const
{
    if (lineIndices.empty() || vertices.empty())
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawSmoothSegments(*this, lineIndices, lineWidth);
    // Blending ends up off even if the caller had it on.
    glDisable(GL_BLEND);
}

void HBGuideSet::drawLines() const
{
    if (!lineIndices.empty() && !guides.vertices.empty())
        drawSmoothSegments(guides, lineIndices, guideLineWidth);
}

void HBGuideSet::drawPoints() const
{
    if (guides.vertexOffsets.empty())
        return;
    const ClientArray points(GL_VERTEX_ARRAY);
    useUnlitVertices(guides.vertices);
    glPointSize(guidePointSize);
    // Drawn first, so that under the depth test they win over the plain points in the same places.
    if (!selectedVertices.empty()) {
        glColor3fv(selectedPointColour.getValue());
        drawIndices(GL_POINTS, selectedVertices);
    }
    glColor3fv(guidePointColour.getValue());
    // Plain points go to the enabled guides or, once there is a selection, only to the selected
    // ones among them. Each guide is one run of vertices: five from offset 4 are vertices 4 to 8.
    for (std::size_t guide = 0; guide < guides.strandCount(); ++guide) {
        if (isSet(enabled, guide) && (selectedGuides.empty() || isSet(selectedFlags, guide)))
            glDrawArrays(GL_POINTS, GLint(guides.vertexOffsets[guide]), GLsizei(guides.vertexCount(guide)));
    }
}

// An existing texture is kept as it is, so changed pixels show only after `deleteTexture`. A name
// of 0 counts as no texture and is tried again.
void HBMapImage::createTexture()
{
    if (!hasPixels() || (textureCreated && textureName != 0))
        return;
    glGenTextures(1, &textureName);
    glBindTexture(GL_TEXTURE_2D, textureName);
    // The default minifying filter expects mipmaps. None are uploaded, so without this the texture
    // would be incomplete and not be applied.
    for (const GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
        glTexParameteri(GL_TEXTURE_2D, filter, GL_LINEAR);
    for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        glTexParameteri(GL_TEXTURE_2D, wrap, GL_CLAMP);
    // The image is square, and `pixels` must hold size * size * 4 bytes. Rows of four-byte texels
    // fit the default unpack alignment at any width.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(size), GLsizei(size), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    textureCreated = true;
}

// The name keeps its old value; `textureCreated` is what tells that it is no longer valid.
void HBMapImage::deleteTexture()
{
    if (textureCreated)
        glDeleteTextures(1, &textureName);
    textureCreated = false;
}
