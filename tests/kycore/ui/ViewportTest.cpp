/*
 * Renders small scenes into images and measures them by colour instead of comparing whole
 * pictures. The fixture's `add` gives each mesh a plain colour, `render` draws the scene at 120 by
 * 120 pixels, and `areaOf` finds the box that a colour covers. Sizes and positions then follow
 * from the framing, which fits the scene into the picture with a margin. Shadows are judged by the
 * brightness of a single pixel.
 */
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/ui/KyViewport.h"
#include "support/ScriptTest.h"

#include <GL/gl.h>

using testing::HasSubstr;

namespace {

// The values index the `levels` array in areaOf, so their order must stay red, green, blue.
enum Channel { Red, Green, Blue };

/// The box around the pixels in which one channel clearly outweighs the others.
QRect areaOf(const QImage& image, Channel channel)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel; if nothing
    // matches, the result is empty.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int levels[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            // The lead of 45 leaves out greys and whites however bright: (200, 200, 200) fails
            // because 200 is not above 245, while a shaded red (120, 20, 20) passes because 120 is
            // above 65.
            if (levels[channel] > 45 + std::max(levels[(channel + 1) % 3], levels[(channel + 2) % 3]))
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

class Viewport : public ScriptTest
{
protected:
    Viewport()
    {
        run(R"js(function add(mesh, color) {
            var node = Scene.createMesh("mesh", mesh);
            node.getObject().getCurrentShape().getMaterial(0).setDiffuseColor(color);
            return node;
        })js");
    }

    static QImage render(float yaw = 0, float pitch = 0) { return kyRenderViewport({{120, 120}, yaw, pitch}); }
};

TEST_F(Viewport, FramesTheVisibleMeshesAndStrandsFromEitherSide)
{
    // Sheet and strand together span X = 950 to 1050 and Y = -50 to 50, far from the origin, so
    // the view has to centre on the meshes themselves.
    run(R"js(add(Meshes.sheet({upright: true, width: 40, depth: 40, center: [1030, 30, 0]}), "red");
             add({vertices: [[950, -50, 0], [950, -30, 0], [950, -10, 0]], lines: [[0, 1, 2]]}, "lime");
             add(Meshes.ball(), "blue").setVisible(false);)js");
    const QImage front = render();
    const QRect sheet = areaOf(front, Red);
    const QRect strand = areaOf(front, Green);
    // The scene is 100 cm square and fills the picture but for a margin of 8 %; the sheet is its upper right 40 cm,
    // 120 / 1.08 x 0.4 = 44 pixels.
    EXPECT_NEAR(sheet.width(), 44, 3);
    EXPECT_NEAR(sheet.height(), 44, 3);
    EXPECT_NEAR(strand.height(), 44, 3);
    // Image rows count downwards, so this is the upper right quarter; the strand belongs at the
    // left edge of the lower half.
    EXPECT_TRUE(QRect(60, 1, 59, 59).contains(sheet));
    EXPECT_TRUE(QRect(1, 60, 10, 59).contains(strand));
    EXPECT_TRUE(areaOf(front, Blue).isEmpty());

    // From behind, left and right change places, and the sheet's back must be drawn too.
    EXPECT_TRUE(QRect(1, 1, 59, 59).contains(areaOf(render(180), Red)));
}

TEST_F(Viewport, ARoofDarkensTheFloor)
{
    run("add(Meshes.sheet(), 'white')");
    // The same options, which name the floor as their node, serve both pictures, so that the
    // centre pixel can be compared before and after the much larger roof is added.
    KyViewportOptions options{{60, 60}, 0, 20, kyScene->getNode(0)};
    const QImage open = kyRenderViewport(options);
    run("add(Meshes.sheet({width: 400, depth: 400, center: [0, 120, 0]}), 'white')");
    EXPECT_LT(qGray(kyRenderViewport(options).pixel(30, 30)), qGray(open.pixel(30, 30)) - 40);
}

TEST_F(Viewport, ShowsWhatNodesDrawAndTheDebugPoints)
{
    class Marker : public KyNode
    {
        // Has no mesh, so the red can come only from this call, a square 10 cm wide.
        void draw(const KyDrawStyle&) const override
        {
            glColor3f(1, 0, 0);
            glRectf(-5, -5, 5, 5);
        }
    };
    kyScene->addNode(new Marker);
    const KyPnt3 points[] = {{-10, 0, 0}, {10, 0, 0}};
    kyScene->setDebugPoints(1, Qt::green, points, 2, KyMatrix3(), {});
    const QImage image = render();
    // The points 20 cm apart span the picture but for its margin of 8 %, and the marker is half as wide.
    EXPECT_NEAR(areaOf(image, Red).width(), 120 / 1.08 / 2, 3);
    EXPECT_GT(areaOf(image, Green).width(), 105);
}

TEST_F(Viewport, ScriptsGetAPngOrAnError)
{
    // An empty scene has nothing to frame, yet the picture must still be written at the size asked
    // for.
    run("Scene.renderImage(tempDir + '/empty.png', {width: 32, height: 24, pitch: 90})");
    EXPECT_EQ(QImage(tempPath("empty.png")).size(), QSize(32, 24));
    EXPECT_THAT(errorOf("Scene.renderImage(tempDir + '/a/b.png')"), HasSubstr("a/b.png"));
    EXPECT_THAT(errorOf("Scene.renderImage(tempDir + '/b.png', {width: NaN})"), HasSubstr("width"));
}

} // namespace
