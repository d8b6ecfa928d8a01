/*
 * Renders the fixture's mesh, roots, hair, guides and ribbons through OpenGL and judges the result
 * by its pixels. Each test prepares its data on the CPU, opens a Picture for the context, view and
 * state, issues the draw calls, and takes the image from Picture::read. Scene coordinates become
 * pixels through pixelOf, at and atFront, which must agree with the projections set in Picture's
 * constructor. Textures, buffers and shaders live in the Picture's context, so the tests that
 * release them explicitly do so before the Picture is destroyed.
 */
#include "BuilderFixture.h"

#include "hairbuilder/ShaderProgram.h"
#include "kycore/ui/KyGLContext.h"

#include <GL/gl.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>

namespace {

// The view is 12 units across, so this gives 20 pixels per unit. Several literal bounds below,
// such as the 190 covered columns, rest on that scale and have to change with it.
constexpr int side = 240;

/// A picture of the square's scene: from +Y when `fromAbove`, else from +Z, 12 centimetres across, on black.
class Picture
{
public:
    // The member m_context is constructed before this body runs, which the GL calls below depend
    // on.
    explicit Picture(bool fromAbove) : m_context(side, side)
    {
        glViewport(0, 0, side, side);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (fromAbove) {
            // X to the right, Z downwards.
            glOrtho(-1, 11, -11, 1, -100, 100);
            // The turn maps a point (x, y, z) to (x, -z, y). A point at z = 5 thus lands at height
            // -5, the middle of the range from -11 to 1, and growing z runs down the picture.
            glRotatef(90, 1, 0, 0);
        } else {
            glOrtho(-1, 11, -1, 11, -100, 100);
        }
        glDisable(GL_LIGHTING);
        // Without a depth test, whatever is drawn later covers what was drawn before. Edges drawn
        // after the triangles stay visible although both lie in the same plane.
        glDisable(GL_DEPTH_TEST);
    }

    QImage read(const char* name) const
    {
        // OpenGL keeps an error until it is asked for, so a mistake in an earlier draw call
        // surfaces here. The expectation does not stop the test, and the image is still read.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glFinish();
        const QImage image = m_context.readImage();
        // Kept for a look.
        image.save(QDir::temp().filePath(QStringLiteral("hairbuilder-%1.png").arg(name)));
        return image;
    }

private:
    KyGLContext m_context;
};

int pixelOf(float coordinate)
{
    // Coordinate 5 gives 6 * 240 / 12 = pixel 120. Coordinate 11 would give 240, one past the last
    // pixel, and is clamped to 239.
    return std::clamp(int((coordinate + 1) * side / 12), 0, side - 1);
}

/// The pixel under a point (x, z) of the scene seen from above.
QRgb at(const QImage& image, float x, float z)
{
    return image.pixel(pixelOf(x), pixelOf(z));
}

/// The pixel under a point (x, y) of the scene seen from the front.
QRgb atFront(const QImage& image, float x, float y)
{
    // Image rows run downwards while y runs upwards, hence the flip: y = 0 gives pixel 20 and so
    // row 219.
    return image.pixel(pixelOf(x), side - 1 - pixelOf(y));
}

int countPixels(const QImage& image, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixel(x, y));
    }
    return count;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

} // namespace

TEST(Drawing, MeshTrianglesTakeTheMapTextureAndEdgesOutlineThem)
{
    SquareHair square;
    HBMapImage& map = square.addMap("density", 0);
    // Red rises with u, green with v.
    for (std::uint32_t y = 0; y < map.size; ++y) {
        for (std::uint32_t x = 0; x < map.size; ++x) {
            std::uint8_t* pixel = &map.pixels[4 * (std::size_t(y) * map.size + x)];
            // The expected value 255 u further down holds only if a quarter of x climbs from 0 to
            // about 255 across the map's side.
            pixel[0] = std::uint8_t(x / 4);
            pixel[1] = std::uint8_t(y / 4);
            pixel[2] = 0;
        }
    }
    HBMesh& mesh = *square.parameters.meshes[0];
    {
        const Picture picture(true);
        map.createTexture();
        ASSERT_TRUE(map.textureCreated);
        ASSERT_NE(map.textureName, 0u);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, map.textureName);
        // Replacing ignores the current colour, so the texel reaches the pixel unchanged and can
        // be compared directly.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        mesh.drawTriangles();
        // Left on, texturing would replace the blue of the edge lines as well.
        glDisable(GL_TEXTURE_2D);
        glColor3f(0, 0, 1);
        glLineWidth(3);
        mesh.drawEdges();
        const QImage image = picture.read("mesh");
        EXPECT_TRUE(mesh.buffersCreated);

        // The picture's rows run downwards, as does Z here. u = 0.125 + 0.075 x picks the red.
        for (const V2f& place : {V2f(2, 3), V2f(8, 3), V2f(5, 7)}) {
            // Here place.y stands for z. For x = 2, u is 0.275 and the expected red about 70.
            const QRgb pixel = at(image, place.x, place.y);
            EXPECT_NEAR(qRed(pixel), 255 * (0.125f + 0.075f * place.x), 6) << place;
            EXPECT_NEAR(qGreen(pixel), 255 * (0.125f + 0.075f * place.y), 6) << place;
            EXPECT_EQ(qBlue(pixel), 0);
        }
        // The outline of the face; the diagonal that splits it into triangles is no edge.
        EXPECT_EQ(at(image, 0, 5), qRgb(0, 0, 255));
        EXPECT_EQ(at(image, 5, 10), qRgb(0, 0, 255));
        // The point (5, 5) lies on the side shared by triangles (0, 1, 2) and (0, 2, 3).
        EXPECT_NE(qBlue(at(image, 5, 5)), 255);
        // Half a unit is 10 pixels, well clear of an outline 3 pixels wide.
        EXPECT_TRUE(isBlack(at(image, -0.5f, 5)));
        EXPECT_TRUE(isBlack(at(image, 10.5f, 5)));
        // Both releases need the context, so they come before the end of this block; the flags are
        // checked after it.
        map.deleteTexture();
        mesh.deleteBuffers();
    }
    EXPECT_FALSE(map.textureCreated);
    EXPECT_FALSE(mesh.buffersCreated);
}

TEST(Drawing, RootsAndColouredHairLines)
{
    SquareHair square;
    square.useBaseDensity();
    square.build();
    // A copy, because the fixture hands out its hair as const and the next two calls change the
    // set.
    HBCurveSet hair = square.hair();
    hair.buildLineIndices();
    hair.computeSimpleColours(V3f(1, 0, 0), V3f(0, 1, 0));
    {
        const Picture picture(true);
        square.roots().drawRoots(3);
        const QImage image = picture.read("roots");
        int hits = 0;
        for (const V3f& root : square.roots().positions)
            hits += qRed(at(image, root.x, root.z)) > 150;
        // Density 2 on an area of 100 gives 200 roots. A point 3 pixels wide covers about 9
        // pixels, so 12 per root bounds the area drawn.
        EXPECT_EQ(hits, 200);
        EXPECT_LT(countPixels(image, [](QRgb p) { return !isBlack(p); }), 200 * 12);
    }
    {
        const Picture picture(false);
        hair.drawLines(2, true);
        const QImage image = picture.read("hair");
        // Seen from the front, the hair is a forest of vertical lines from y = 0 to 4, red at the root and green at
        // the tip, each strand a little lighter or darker.
        const int drawn = countPixels(image, [](QRgb p) { return !isBlack(p); });
        EXPECT_GT(drawn, 2000);
        EXPECT_EQ(countPixels(image, [](QRgb p) { return !isBlack(p) && qBlue(p) > 60; }), 0);
        // Two rows are sampled, at 0.125 and 0.9 of the strand length of 4. Near the root red has
        // to outweigh green, near the tip the reverse.
        int rootward = 0, tipward = 0;
        for (int x = 0; x < side; ++x) {
            const QRgb low = image.pixel(x, side - 1 - pixelOf(0.5f));
            const QRgb high = image.pixel(x, side - 1 - pixelOf(3.6f));
            rootward += !isBlack(low) && qRed(low) > qGreen(low);
            tipward += !isBlack(high) && qGreen(high) > qRed(high);
        }
        EXPECT_GT(rootward, 50);
        EXPECT_GT(tipward, 50);
        // Row 5 corresponds to a height of about 10.7, far above the tips at 4.
        EXPECT_TRUE(isBlack(image.pixel(side / 2, 5)));
    }
}

TEST(Drawing, GuidesAndRibbonsSpreadByTheShader)
{
    const QTemporaryDir folder;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the shader is loaded. The shader moves each vertex sideways by (x - 0.5) * 0.3, at
    // most 0.15 either way, and takes red from the second texture coordinate.
    std::ofstream(folder.filePath("cloth.vert").toStdString())
        << "#version 120\n"
           "void main() {\n"
           "    vec3 side = normalize(cross(gl_Normal, vec3(0.0, 0.0, 1.0))) * (gl_MultiTexCoord0.x - 0.5) * 0.3;\n"
           "    gl_FrontColor = vec4(gl_MultiTexCoord0.y, 0.0, 1.0, 1.0);\n"
           "    gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz + side, 1.0);\n"
           "}\n";
    std::ofstream(folder.filePath("cloth.frag").toStdString())
        << "#version 120\nvoid main() { gl_FragColor = gl_Color; }\n";

    SquareHair square;
    square.useBaseDensity();
    square.builder.noColours = false;
    square.parameters.displayBlock.previewCurveLength = 5;
    square.builder.buildCurveMeshes();
    ASSERT_FALSE(square.builder.curveMeshes.empty());
    std::size_t ribbonVertices = 0;
    for (const HBCurveMesh& mesh : square.builder.curveMeshes)
        ribbonVertices += mesh.vertices.size();
    // Preview hair has a tenth of the density: 20 strands of 5 vertices, each on both sides of its ribbon.
    EXPECT_EQ(ribbonVertices, 2u * 5 * 20);

    HBGuideSet& guides = square.parameters.guides;
    guides.enabled.assign(4, true);
    // Segments are appended to the list, so it is emptied first to keep each one from being listed
    // twice.
    guides.lineIndices.clear();
    for (std::size_t guide = 0; guide < 4; ++guide)
        guides.guides.appendSegments(guide, guides.lineIndices);
    guides.updateColours();
    {
        const Picture picture(false);
        const QString before = QDir::currentPath();
        // The loader finds the shader files through the current directory. That setting belongs to
        // the whole process, so it is put back right after loading.
        QDir::setCurrent(folder.path());
        HB::loadClothShaderProgram();
        QDir::setCurrent(before);
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        ASSERT_NE(program, 0);
        for (HBCurveMesh& mesh : square.builder.curveMeshes)
            mesh.draw();
        // The guides below are drawn with the fixed pipeline, which program 0 restores.
        glUseProgram(0);
        const QImage ribbons = picture.read("ribbons");
        // Ribbons 0.3 wide, that is 6 pixels, reach 4/5 of the preview length; blue throughout, redder towards
        // the tip.
        const int blue = countPixels(ribbons, [](QRgb p) { return qBlue(p) > 200; });
        // Twenty ribbons, 4 units or 80 pixels tall and 6 pixels wide, cover 9600 pixels when none
        // overlap. The bounds allow widths of 4 to 7, that is 6400 to 11200 pixels.
        EXPECT_GT(blue, 20 * 4 * 20 * 4);
        EXPECT_LT(blue, 20 * 4 * 20 * 7);
        EXPECT_EQ(countPixels(ribbons, [](QRgb p) { return qGreen(p) > 10; }), 0);
        int lower = 0, upper = 0;
        for (int x = 0; x < side; ++x) {
            lower += qRed(ribbons.pixel(x, side - 1 - pixelOf(0.5f)));
            upper += qRed(ribbons.pixel(x, side - 1 - pixelOf(3.5f)));
        }
        EXPECT_GT(upper, 2 * lower);
        for (int x = 0; x < side; ++x)
            ASSERT_TRUE(isBlack(ribbons.pixel(x, side - 1 - pixelOf(4.2f))));
        for (HBCurveMesh& mesh : square.builder.curveMeshes)
            EXPECT_TRUE(mesh.uploaded);

        // The same context is used again, so the ribbons have to go before the guides are judged.
        glClear(GL_COLOR_BUFFER_BIT);
        guides.drawLines();
        guides.drawPoints();
        const QImage image = picture.read("guides");
        // Seen from the front, the four corner guides fall on two columns. Height 2.5 lies between
        // two guide points and so tests the line; height 4 is the tip point.
        for (const float x : {0.0f, 10.0f}) {
            EXPECT_FALSE(isBlack(atFront(image, x, 2.5f))) << x;
            EXPECT_EQ(atFront(image, x, 4), qRgb(199, 0, 199)) << x << ": the points' (0.78, 0, 0.78)";
        }
        EXPECT_TRUE(isBlack(atFront(image, 5, 2)));
        // The uploaded ribbon meshes are released while their context still exists.
        square.builder.release();
    }
}

TEST(Drawing, ClumpedFrizzedHairGathersIntoTufts)
{
    SquareHair square;
    square.useBaseDensity();
    HBParameters& p = square.parameters;
    p.hairsDensity = 20;
    p.interpolationSegmentLength = 0.25f;
    p.clumpiness1 = 0.9f;
    // On the area of 100 this asks for about 5 first-level centres, and the second level's 0.4 for
    // about 40.
    p.clumping1CurvesDensity = 0.05f;
    p.clumpiness2 = 0.6f;
    p.clumping2CurvesDensity = 0.4f;
    square.addMap("centres", 255);
    p.clumping1CurvesDensityMap = p.clumping2CurvesDensityMap = "centres";
    p.frizzTipAmount = 0.15f;
    p.scraggle1Mode = HB::ScraggleBeforeFrizz;
    p.scraggliness1 = 0.2f;
    square.build();
    HBCurveSet hair = square.hair();
    hair.buildLineIndices();
    hair.computeSimpleColours(V3f(0.4f, 0.25f, 0.1f), V3f(1, 0.85f, 0.5f));
    const Picture picture(false);
    hair.drawLines(1, true);
    const QImage image = picture.read("tufts");

    // Near the roots the hair covers the whole width; near the tips it has gathered into tufts, which overlap a
    // little when seen from the front.
    const auto coveredColumns = [&](float height) {
        int covered = 0;
        for (int x = 0; x < side; ++x)
            covered += !isBlack(image.pixel(x, side - 1 - pixelOf(height)));
        return covered;
    };
    // The square is 200 pixels wide, so 190 leaves room for a few gaps. The upper row must then
    // cover less than 70 per cent of what the lower one does.
    EXPECT_GT(coveredColumns(0.3f), 190);
    EXPECT_LT(coveredColumns(3.8f), coveredColumns(0.3f) * 0.7);
}
