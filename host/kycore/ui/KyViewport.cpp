/*
 * Renders the scene, or a view framed on one node, into an image without a window. The nodes'
 * geometry is first gathered into a mesh, and the points that must be visible into a subject. The
 * camera's place follows from those points and the viewing angles. Background, lit mesh and
 * overlays are then drawn in that order into an oversized buffer, which is read back and scaled
 * down. The helpers that draw rely on the current OpenGL context and on the matrices that
 * `placeCamera` leaves behind.
 */
#include "kycore/ui/KyViewport.h"

#include "kycore/math/KyBox3.h"
#include "kycore/scene/KyDrawStyle.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySkeleton.h"
#include "kycore/ui/KyGLContext.h"
#include "kycore/ui/KyViewportMesh.h"
#include "kycore/ui/KyViewportShading.h"

#include <QtMath>

#include <GL/gl.h>

namespace {

/// The picture is drawn this many times as wide and high, and then scaled down, which smooths its edges.
constexpr int oversampling = 2;
// Half the picture's height at distance 1, so the vertical field of view is about 30 degrees.
constexpr float tanHalfFieldOfView = 0.27f;
// Points at the edge of the subject land at 1 / 1.08, about 93 percent, of the way from the centre
// to the border.
constexpr float framingMargin = 1.08f;
/// The room that a node without a mesh gets about its position, in centimetres.
constexpr float markerReach = 25;
constexpr float debugPointSize = 5;
/// The key light stands to the left of the camera and above it, in degrees.
constexpr float lightYaw = -45;
constexpr float lightPitch = 50;

// Gives a unit vector with y up: yaw 0 and pitch 0 point along +z, yaw 90 along +x, and pitch 90
// along +y.
KyVec3 directionOf(float yawDegrees, float pitchDegrees)
{
    const float yaw = qDegreesToRadians(yawDegrees);
    const float pitch = qDegreesToRadians(pitchDegrees);
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

/// A debug set with an empty range shows at all times.
bool isShown(const KyDebugGeometry& set)
{
    const KyTime time = kyScene->getTime();
    return set.range.getStart() >= set.range.getEnd() || (time >= set.range.getStart() && time <= set.range.getEnd());
}

/// The points that must be in the picture.
class Subject
{
public:
    void add(const KyVec3& point)
    {
        // A single infinite or undefined coordinate would spoil the box and with it the camera, so
        // such points are left out.
        if (!point.isFinite())
            return;
        m_points.push_back(point);
        m_box.include(point);
    }

    void add(const KyViewportMesh& mesh)
    {
        for (const auto* list : {&mesh.triangles, &mesh.lines})
            for (const KyViewportMesh::Vertex& vertex : *list)
                add(vertex.position);
    }

    void addMarker(const KyVec3& position)
    {
        // Six points on the axes span a box of 50 cm a side about the position.
        for (const KyVec3& axis : {KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0, 0, 1)}) {
            add(position + axis * markerReach);
            add(position - axis * markerReach);
        }
    }

    const std::vector<KyVec3>& points() const { return m_points; }
    KyVec3 centre() const { return m_box.getCenter(); }
    // Half the diagonal of the box. The lower limit keeps the near plane above zero when the
    // subject is a single point.
    float radius() const { return std::max(m_box.getSize().length() / 2, 0.01f); }

private:
    std::vector<KyVec3> m_points;
    KyBox3 m_box;
};

Subject frameNode(const KyNode& node)
{
    KyViewportMesh mesh;
    mesh.addNode(node);
    Subject subject;
    subject.add(mesh);
    // A node without geometry still needs something to frame, so its position gets a marker.
    if (subject.points().empty())
        subject.addMarker(node.getWSPos());
    return subject;
}

/// The host's own nodes without a mesh show nothing; those of a plug-in may.
bool mayDrawMarker(const KyNode& node)
{
    // Comparing the meta-object rules out plain `KyNode` objects but lets its subclasses through.
    return node.isVisible() && !node.getObject() && !node.isEditorNode() && !node.getSkeleton() &&
           node.metaObject() != &KyNode::staticMetaObject && !qobject_cast<const KyGroupNode*>(&node) &&
           !qobject_cast<const KyCamera*>(&node);
}

Subject frameScene(const KyViewportMesh& mesh)
{
    Subject subject;
    subject.add(mesh);
    for (const KyNode* node : kyScene->getNodeList())
        if (mayDrawMarker(*node))
            subject.addMarker(node->getWSPos());
    for (const auto* sets : {&kyScene->getDebugPoints(), &kyScene->getDebugLines()})
        for (const KyDebugGeometry& set : *sets)
            for (std::size_t i = 0; isShown(set) && i < set.points.size(); ++i)
                subject.add(set.transform.multVec(set.points[i]));
    // An empty scene is framed about the origin, so the camera has points to work with.
    if (subject.points().empty())
        subject.addMarker({});
    return subject;
}

/// Sets OpenGL's matrices so that the subject just fills the picture, and returns where the camera stands.
KyVec3 placeCamera(const Subject& subject, const KyViewportOptions& options)
{
    const Imath::M44f rotation = kyViewRotation(directionOf(options.yaw, options.pitch));
    // The horizontal slope follows the picture's shape: at 800 by 600 the slopes are 0.36 and
    // 0.27.
    const Imath::V2f slope = Imath::V2f(float(options.size.width()) / options.size.height(), 1) * tanHalfFieldOfView;

    // Slide each of the four sides of the view up to the nearest point; the camera stands where they meet.
    Imath::Box2f sides;
    float nearest = -std::numeric_limits<float>::max();
    // The fit uses slightly narrower slopes than the projection below, and the difference is the
    // margin.
    const Imath::V2f innerSlope = slope / framingMargin;
    // In view axes z grows towards the camera. A camera at x = c and z = d sees a point if |x - c|
    // <= (d - z) * s, so the largest x + z * s is c + d * s and the smallest x - z * s is c - d *
    // s. With s = 0.25 and the points (1, z 1) and (-1, z 0) these are 1.25 and -1, giving c =
    // 0.125 and d = 1.125 / 0.25 = 4.5.
    for (const KyVec3& point : subject.points()) {
        const Imath::V3f seen = (point - subject.centre()) * rotation;
        for (int axis = 0; axis < 2; ++axis) {
            sides.min[axis] = std::min(sides.min[axis], seen[axis] - seen.z * innerSlope[axis]);
            sides.max[axis] = std::max(sides.max[axis], seen[axis] + seen.z * innerSlope[axis]);
        }
        nearest = std::max(nearest, seen.z);
    }
    const Imath::V2f distances = (sides.max - sides.min) / 2 / innerSlope;
    // The larger distance satisfies both directions. The third value matters for a subject that is
    // deep but narrow: a line along the view would otherwise put the camera on its near end.
    const float distance = std::max({distances.x, distances.y, nearest + subject.radius() / 4});
    const Imath::V3f offset(sides.center().x, sides.center().y, distance);
    // The transpose of a rotation is its inverse, so this turns the offset back into world axes.
    const KyVec3 eye = subject.centre() + offset * rotation.transposed();

    // The camera keeps at least a quarter of the radius from the nearest point, so a near plane at
    // an eighth cuts nothing off the subject. The far plane leaves room for the scene behind it.
    const double nearPlane = subject.radius() / 8;
    const double farPlane = distance + subject.radius() * 100.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-slope.x * nearPlane, slope.x * nearPlane, -slope.y * nearPlane, slope.y * nearPlane, nearPlane,
              farPlane);
    glMatrixMode(GL_MODELVIEW);
    // Imath multiplies row vectors from the left, so the translation applies before the rotation;
    // its memory layout is the one OpenGL expects.
    glLoadMatrixf((Imath::M44f().setTranslation(-eye) * rotation).getValue());
    return eye;
}

// Needs the identity matrices of a new context, in which -1 to 1 covers the picture, so it must
// run before `placeCamera`. With the depth test still off, it writes no depth that could hide the
// scene.
void drawBackground()
{
    glClear(GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor3ub(38, 41, 48);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glColor3ub(88, 96, 112);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

void drawDebugSets(GLenum primitive, const std::vector<KyDebugGeometry>& sets)
{
    // Sizes are meant in pixels of the final picture: a point of 5 is drawn 10 wide and scaled
    // back to 5.
    glPointSize(debugPointSize * oversampling);
    for (const KyDebugGeometry& set : sets) {
        if (!isShown(set))
            continue;
        glLineWidth(set.lineWidth * oversampling);
        glColor4d(set.color.redF(), set.color.greenF(), set.color.blueF(), set.color.alphaF());
        glBegin(primitive);
        for (const KyVec3& point : set.points)
            glVertex3fv(set.transform.multVec(point).getValue());
        glEnd();
    }
}

void drawOverlays()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(oversampling);
    // Nodes draw with the depth test still on, so the mesh can cover what they draw.
    for (const KyNode* node : kyScene->getNodeList())
        node->draw(KyDrawStyle());

    // What is drawn for debugging often lies inside a mesh.
    glDisable(GL_DEPTH_TEST);
    drawDebugSets(GL_LINES, kyScene->getDebugLines());
    // Points come after lines so that they stay visible on top of them.
    drawDebugSets(GL_POINTS, kyScene->getDebugPoints());
}

} // namespace

QImage kyRenderViewport(const KyViewportOptions& options)
{
    KyViewportMesh mesh;
    // The whole scene goes into the mesh even when one node is in focus; the focus only changes
    // the framing.
    for (const KyNode* node : kyScene->getNodeList())
        mesh.addNode(*node);
    const Subject subject = options.focus ? frameNode(*options.focus) : frameScene(mesh);

    // Must live until the image has been read, since the drawing below goes to its buffer. A
    // picture of 640 by 480 is drawn at 1280 by 960. The constructor's exception passes on to the
    // caller.
    const KyGLContext context(options.size.width() * oversampling, options.size.height() * oversampling);
    drawBackground();
    glEnable(GL_DEPTH_TEST);
    const KyVec3 eye = placeCamera(subject, options);
    // A focused node is drawn among its surroundings, so the radius reaches well beyond it; a
    // framed scene needs just a little more than its own.
    const float shadowRadius = subject.radius() * (options.focus ? 2.0f : 1.02f);
    // The light's yaw is added to the camera's, so the light turns with the view: a camera at 30
    // degrees gets it from -15.
    kyDrawLit(mesh, eye, directionOf(options.yaw + lightYaw, lightPitch), subject.centre(), shadowRadius, oversampling);
    drawOverlays();
    return context.readImage()
        .scaled(options.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}
