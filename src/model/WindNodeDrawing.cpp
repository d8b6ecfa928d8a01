/*
 * Draws a wind node with immediate-mode OpenGL: its fan mesh, for display or for picking, and the
 * lines that outline its reach. Each public function sets up a NodeFrame first, then draws through
 * the helpers in the node's own coordinates, where the wind reaches along negative z. The frame's
 * destructor puts the matrix and the saved state back, also on an early return.
 */
#include "model/WindNodeDrawing.h"

#include "kycore/math/KyMatrix4.h"
#include "kycore/math/KyQuat.h"
#include "model/EmbeddedMesh.h"
#include "model/KyMobrixWindNode.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Applies to the fall-off distances along the axis; the diameters are used as they are.
constexpr double centimetresPerMetre = 100;
constexpr int rayCount = 8;
constexpr int circlePointCount = 72;
constexpr float pickLineWidth = 10;
// These groups have to cover all state that the drawing functions change: colour, lighting,
// polygon mode and line width here, and the depth test for the cylinder. State outside them would
// leak to the caller.
constexpr GLbitfield fanAttributes = GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT;
constexpr GLbitfield cylinderAttributes = GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT;

/// While it lives, OpenGL draws in a node's frame, and changes to the given attribute groups are temporary.
class NodeFrame
{
public:
    enum Scaling { Scaled, Unscaled };

    NodeFrame(const KyNode& node, GLbitfield attributes, Scaling scaling)
    {
        KyVec3 position;
        KyQuat rotation;
        KyMatrix3 scale;
        node.getWSTransform(position, rotation, scale);
        const KyMatrix3 placement = KyMatrix3::rotation(rotation) * KyMatrix3::translation(position);
        glPushAttrib(attributes);
        glPushMatrix();
        glMultMatrixf(KyMatrix4(scaling == Scaled ? scale * placement : placement).getValue());
    }
    // glPopMatrix works on the current matrix stack, so the matrix mode must be the same as at
    // construction.
    ~NodeFrame()
    {
        glPopMatrix();
        glPopAttrib();
    }
    Q_DISABLE_COPY(NodeFrame)
};

void drawFanMesh(GLenum polygonMode)
{
    // Looked up once, at the first call. The result is dereferenced at once, so a mesh of this
    // name has to exist.
    static const EmbeddedMesh& fan = *findEmbeddedMesh("fan");
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    for (int facet = 0; facet < fan.facetCount; ++facet) {
        glBegin(GL_POLYGON);
        // A negative index marks an unused corner, which lets facets have different numbers of
        // corners.
        for (int vertex : fan.facets[facet].vertices) {
            if (vertex >= 0)
                glVertex3fv(fan.vertices[vertex]);
        }
        glEnd();
    }
}

// Blending is not switched on here, so the opacity shows only if the caller has enabled it.
void setGrey(double opacity)
{
    constexpr double grey = 0.6;
    glColor4d(grey, grey, grey, opacity);
}

// Index 0 lies on the positive y axis and the points go towards positive x: index 2 of 8 is a
// quarter turn, at (radius, 0).
void vertexOnCircle(double radius, double z, int index, int count)
{
    const double angle = 2 * M_PI * index / count;
    glVertex3d(radius * std::sin(angle), radius * std::cos(angle), z);
}

void drawRays(double radius, double endZ, double opacity)
{
    setGrey(opacity);
    glBegin(GL_LINES);
    for (int ray = 0; ray < rayCount; ++ray) {
        vertexOnCircle(radius, 0, ray, rayCount);
        vertexOnCircle(radius, endZ, ray, rayCount);
    }
    glEnd();
}

void drawCircles(double radius, std::initializer_list<double> zs, double opacity)
{
    setGrey(opacity);
    for (double z : zs) {
        glBegin(GL_LINE_LOOP);
        // The loop closes itself, so the 72 points lie 5 degrees apart and the first is not
        // repeated.
        for (int point = 0; point < circlePointCount; ++point)
            vertexOnCircle(radius, z, point, circlePointCount);
        glEnd();
    }
}

void drawAxis(double endZ, double opacity)
{
    glColor4d(0, 0, 1, opacity);
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, endZ);
    glEnd();
}

} // namespace

void drawFan(const KyMobrixWindNode& node)
{
    const NodeFrame frame(node, fanAttributes, NodeFrame::Scaled);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    drawFanMesh(GL_LINE);
}

void drawFanForPicking(const KyMobrixWindNode& node, int pickIndex)
{
    const NodeFrame frame(node, fanAttributes, NodeFrame::Scaled);
    // An index of 300 gives red 44 and green 1, as 300 = 1 * 256 + 44.
    glColor3ub(GLubyte(pickIndex), GLubyte(pickIndex >> 8), 0);
    drawFanMesh(GL_FILL);
    // The wide lines over the filled facets make thin parts of the fan easier to hit.
    glLineWidth(pickLineWidth);
    drawFanMesh(GL_LINE);
}

void drawWindCylinder(const KyMobrixWindNode& node)
{
    // A diameter of 100 with a diameter fall-off of 20 gives radii of 50 and 70. A fall-off start
    // of 2 and length of 3 put the fade between z = -200 and z = -500. Signs are dropped, so
    // negative inputs give the same picture.
    const double radius = 0.5 * std::abs(node.getDiameter());
    const double outerRadius = radius + std::abs(node.getDiameterFallOffLength());
    const double fadeStart = -centimetresPerMetre * std::abs(node.getFallOffStart());
    const double fadeEnd = fadeStart - centimetresPerMetre * std::abs(node.getFallOffLength());
    const double fade = std::abs(node.getFalloffOpacity());
    const bool showsFalloff = fade > 0 && outerRadius > radius;

    const NodeFrame frame(node, cylinderAttributes, NodeFrame::Unscaled);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    drawRays(radius, fadeStart, node.getRayOpacity());
    if (showsFalloff)
        drawRays(outerRadius, fadeEnd, node.getRayOpacity() * fade);
    drawAxis(fadeEnd, node.getLineOpacity());

    if (!node.getShowEdge())
        return;
    drawCircles(radius, {0, fadeStart}, node.getEdgeOpacity());
    if (showsFalloff) {
        drawCircles(radius, {fadeEnd}, node.getEdgeOpacity() * fade);
        drawCircles(outerRadius, {0, fadeStart, fadeEnd}, node.getEdgeOpacity() * fade);
    }
}
