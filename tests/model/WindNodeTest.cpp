/*
 * Tests a wind node through its properties and through what it draws. The drawing tests render the
 * node off screen at one pixel a centimetre and measure the extent of each exact colour, so sizes
 * and visibility are read from the picture. The others go through scripts, signals and a
 * duplicate.
 */
#include "ModelTest.h"

#include "kycore/scene/KyDrawStyle.h"
#include "kycore/ui/KyGLContext.h"
#include "model/KyMobrixWindNode.h"

#include <GL/gl.h>

#include <QRect>

namespace {

class WindNode : public ModelTest
{
protected:
    WindNode() { kyScene->addNode(wind); }

    /// Seen from +Z at one pixel a centimetre, with the origin in the middle.
    QImage picture(const KyDrawStyle& style = {}) const
    {
        // Must exist before the first GL call and live until the image is read. Its modelview
        // matrix starts as identity, which gives the view along -Z.
        const KyGLContext context(2 * halfWidth, 2 * halfHeight);
        glViewport(0, 0, 2 * halfWidth, 2 * halfHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -1000, 1000);
        // Left current for draw(), so that its transforms don't land in the projection.
        glMatrixMode(GL_MODELVIEW);
        wind->draw(style);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return context.readImage();
    }

    /// The bounds, in centimetres from the origin, of what has that colour.
    static QRect extentOf(const QImage& image, QRgb color)
    {
        // Starts null, and uniting a null rectangle with another gives the other, so the origin
        // isn't drawn in. It stays empty if no pixel matches.
        QRect extent;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == color)
                    extent |= QRect(x - halfWidth, y - halfHeight, 1, 1);
            }
        }
        return extent;
    }

    // Half the picture in pixels and centimetres: wide enough for the 300 and high enough for the
    // 32.9 measured below.
    static constexpr int halfWidth = 320;
    static constexpr int halfHeight = 50;
    static constexpr QRgb white = qRgb(255, 255, 255);
    static constexpr QRgb grey = qRgb(153, 153, 153);
    static constexpr QRgb blue = qRgb(0, 0, 255);

    KyMobrixWindNode* wind = new KyMobrixWindNode;
};

TEST_F(WindNode, DefaultsLimitsAndScaledOpacities)
{
    run("new KyNewMobrixWindNodeAction().executeAction(); var w = Scene.getNode(Scene.getNumNodes() - 1)");
    // Run in this order on one node, so the opacity scale of 2 still holds for the rows after it.
    // A strength of 80 reads back as the limit, 50, while the scaled line opacity may pass 1.
    const std::pair<const char*, double> cases[] = {
        {"w.getStrength()", 5},
        {"w.getDiameter()", 35.8},
        {"w.getDiameterFallOffLength()", 15},
        {"w.getFallOffStart()", 1},
        {"w.getFallOffLength()", 2},
        {"w.getDirection()[2]", -1},
        {"w.setStrength(80); w.getStrength()", 50},
        {"w.setOpacityScale(2); w.getRayOpacity()", 0.3},
        {"w.getEdgeOpacity()", 0.4},
        {"w.getFalloffOpacity()", 0.8},
        {"w.getLineOpacity()", 2},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_FLOAT_EQ(run(script).toNumber(), expected) << script;
}

TEST_F(WindNode, OnlyWhatIsDrawnAsksForARedraw)
{
    SignalCount redraws(wind, &KyNode::drawnDataChanged);
    wind->setStrength(9);
    EXPECT_EQ(redraws.take(), 0);
    wind->setDiameter(9);
    EXPECT_EQ(redraws.take(), 1);
}

TEST_F(WindNode, ADuplicateHasTheValuesAndALabelOfItsOwn)
{
    wind->setStrength(12);
    const auto* copy = qobject_cast<KyMobrixWindNode*>(wind->duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getStrength(), 12);
    EXPECT_EQ(copy->getNumProperties(), wind->getNumProperties());
    EXPECT_EQ(copy->getName(), "Wind");
    EXPECT_NE(copy->getLabel(), wind->getLabel());
}

TEST_F(WindNode, TheCylinderShowsWhereTheWindBlowsAndIgnoresTheScale)
{
    // Turns the default direction, -Z, to -X, so that the cylinder lies across the picture.
    wind->getYRotControl()->setValue(90);
    wind->getScaleControl()->setValue(2);
    EXPECT_TRUE(wind->getDirection().equals({-1, 0, 0}, 1e-6f));
    EXPECT_TRUE(extentOf(picture(), blue).isEmpty());
    // White is drawn unselected and does follow the scale: a radius of 15.62 doubled, then twice
    // that for the height, is 62.48.
    EXPECT_NEAR(extentOf(picture(), white).height(), 2 * 2 * 15.62, 2);

    kyScene->setPrimarySelection(wind);
    // Fall-off start 1 and length 2 end at 3, drawn as 300 centimetres, not doubled by the scale.
    EXPECT_NEAR(extentOf(picture(), blue).left(), -300, 2);
    // Half the diameter, 17.9, plus the fall-off of 15 gives a radius of 32.9.
    EXPECT_NEAR(extentOf(picture(), grey).height(), 2 * 32.9, 2);
    // Without the fall-off part, grey ends at the fall-off start, 100, and at the bare radius,
    // 17.9.
    wind->setFalloffOpacity(0);
    EXPECT_NEAR(extentOf(picture(), grey).left(), -100, 2);
    EXPECT_NEAR(extentOf(picture(), grey).height(), 2 * 17.9, 2);

    wind->setVisible(false);
    EXPECT_TRUE(extentOf(picture(), white).isEmpty());
}

TEST_F(WindNode, IsPickedByItsFanAlone)
{
    // Keeps the missing grey below from being due merely to the node not being selected.
    wind->setDisplayPersistence(true);
    const KyDrawStyle picking(KyDrawStyle::Picking, KyDrawStyle::PickNodes, false);
    const QRgb secondNode = qRgb(2, 0, 0);
    // The middle pixel is the origin, where the fan stands.
    EXPECT_EQ(picture(picking).pixel(halfWidth, halfHeight), secondNode);
    EXPECT_TRUE(extentOf(picture(picking), grey).isEmpty());
    wind->setSelectable(false);
    EXPECT_TRUE(extentOf(picture(picking), secondNode).isEmpty());
}

} // namespace
