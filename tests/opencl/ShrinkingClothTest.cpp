#include "RunScene.h"

#include "kycore/base/KyTypes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace testing;

namespace {

/// Cloth whose Contraction-Expansion Ratio gives it rest lengths other than its shape's, at the engine's spring
/// iterations.
class ShrinkingCloth : public RunScene
{
protected:
    ShrinkingCloth()
    {
        run(R"(
            iterations = 32;
            var errors = [];
            engine.simulationError.connect(function (text) { errors.push(text); });
            // A free sheet of 20 by 20 vertices and 100 cm, level at the origin.
            function freeSheet(ratio, selfCollide) {
                var node = sheet(0, {width: 100, depth: 100, columns: 19, rows: 19});
                surfaceOf(node).setContractionExpansionRatio(ratio);
                surfaceOf(node).setSelfCollide(selfCollide);
                return node;
            }
            // The mean length of the free sheet's four sides, from corner to corner.
            function side(node, frame) {
                Scene.setFrame(frame);
                var p = Scene.getVertices(node);
                return (distance(p[0], p[19]) + distance(p[380], p[399]) + distance(p[0], p[380]) +
                        distance(p[19], p[399])) / 4;
            })");
    }
};

struct FreeSheetRun {
    double ratio;
    bool selfCollide;
    int frames; ///< enough for the sheet to reach its size and settle there
};

class FreeSheet : public ShrinkingCloth, public WithParamInterface<FreeSheetRun>
{
};

std::string freeSheetName(const TestParamInfo<FreeSheetRun>& info)
{
    return QString("AtRatio%1SelfCollide%2")
        .arg(std::lround(info.param.ratio * 100))
        .arg(info.param.selfCollide ? "On" : "Off")
        .toStdString();
}

const FreeSheetRun freeSheetRuns[] = {
    {0.7, true, 20}, {0.7, false, 20}, {0.5, true, 25},  {0.5, false, 25},
    {0.3, true, 35}, {0.3, false, 35}, {0.05, true, 55}, {0.05, false, 55},
};

} // namespace

TEST_P(FreeSheet, TightensToItsRatioInPlaceAndFallsAsAFreeBody)
{
    // Nothing but gravity acts on the sheet as a whole, so its centre falls as a point would, and its springs ease
    // into their rest lengths slowly enough that they never snap it smaller than those, nor its self-contacts fling it.
    const FreeSheetRun& row = GetParam();
    run(QString("var node = freeSheet(%1, %2)").arg(row.ratio).arg(row.selfCollide));
    ASSERT_EQ(number(QString("simulateTo(%1)").arg(row.frames)), 0) << text("errors.join()").toStdString();

    const double width = 100 * row.ratio, tolerance = std::max(0.05 * width, 1.0);
    double farthestAside = 0, farthestFromTheFall = 0, narrowest = 100;
    for (int frame = 0; frame <= row.frames; ++frame) {
        run(QString("var centre = centreOf(node, %1)").arg(frame));
        farthestAside = std::max(farthestAside, number("Math.sqrt(centre[0] * centre[0] + centre[2] * centre[2])"));
        farthestFromTheFall = std::max(farthestFromTheFall, std::abs(number("centre[1]") + freeFall(frame)));
        narrowest = std::min(narrowest, number(QString("side(node, %1)").arg(frame)));
    }
    EXPECT_LT(farthestAside, 1);
    EXPECT_LT(farthestFromTheFall, 1);
    EXPECT_NEAR(number(QString("side(node, %1)").arg(row.frames)), width, tolerance);
    EXPECT_GT(narrowest, width - tolerance) << "it never folds up smaller than its rest lengths";
}

INSTANTIATE_TEST_SUITE_P(, FreeSheet, ValuesIn(freeSheetRuns), freeSheetName);

TEST_F(ShrinkingCloth, ASheetAtSevenTenthsTightensOverABallAndStaysOnIt)
{
    // A sheet that snapped to its rest lengths would be flung off the ball in the first frames.
    constexpr double radius = 25, offset = 0.2;
    run(QString(R"(
        Scene.createMesh("ball", Meshes.ball({radius: %1, segments: 48}));
        var cloth = sheet(30, {width: 100, depth: 100, columns: 19, rows: 19});
        surfaceOf(cloth).setContractionExpansionRatio(0.7);
        // The ball's faces are flat: a vertex is inside it nearer its centre than their middles.
        var within = %1 * Math.cos(Math.PI / 48) * Math.cos(Math.PI / 48);
        function insideBall(last) {
            var count = 0;
            for (var frame = 0; frame <= last; ++frame) {
                Scene.setFrame(frame);
                count += Scene.getVertices(cloth).filter(function (p) {
                    return distance(p, [0, 0, 0]) < within;
                }).length;
            }
            return count;
        })")
            .arg(radius));
    ASSERT_EQ(number("simulateTo(30)"), 0) << text("errors.join()").toStdString();
    EXPECT_EQ(number("insideBall(30)"), 0);
    EXPECT_LT(number("var c = centreOf(cloth, 30); Math.sqrt(c[0] * c[0] + c[2] * c[2])"), 1);
    EXPECT_NEAR(number("highest(cloth, 30)"), radius + offset, 0.1) << "it lies on top of the ball";
}

TEST_F(ShrinkingCloth, NoRatioOfASoundClothIsTakenForARunThatWentWrong)
{
    // The check of the stored frames measures a spring against the longer of its scaled rest length and its shape's:
    // a shrinking cloth sets out at its shape's lengths and reaches the scaled ones only over its first frames.
    const double ratios[] = {0.00001, 0.05, 0.2, 2};
    for (const double ratio : ratios) {
        run(QString("Scene.clear(); var node = freeSheet(%1, false);").arg(ratio));
        EXPECT_EQ(number("simulateTo(3)"), 0) << ratio << ": " << text("errors.splice(0).join()").toStdString();
    }
}
