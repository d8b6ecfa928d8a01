/*
 * Checks that debug points and lines, gathered by channel, reach the scene as one geometry for
 * each channel that has any.
 */
#include "opencl/KySceneDebugUtil.h"

#include "common/ParallelFor.h"
#include "kycore/scene/KyScene.h"
#include "support/SceneTest.h"

using SceneDebugUtil = SceneTest;

TEST_F(SceneDebugUtil, SendsTheChannelsThatHoldSomething)
{
    constexpr int pointCount = 5000;
    {
        KySceneDebugUtil debug;
        // Setting the channel below discards this point, so it is missing from the 5000 expected.
        debug.addPoint(1, {9, 9, 9});
        debug.setPointChannel(1, Qt::red, {0, 160});
        debug.setPointChannel(2, Qt::blue, {});
        // The points are all equal, so the order in which threads add them cannot matter.
        parallelFor(pointCount, 10, [&](int) { debug.addPoint(1, {1, 2, 3}); });
        debug.addLine(7, {0, 0, 0}, {0, 1, 0});
        debug.applyToScene();
    }

    ASSERT_EQ(kyScene->getDebugPoints().size(), 1U);
    const KyDebugGeometry& points = kyScene->getDebugPoints()[0];
    EXPECT_EQ(points.color, QColor(Qt::red));
    EXPECT_EQ(points.points, std::vector<KyVec3>(pointCount, {1, 2, 3}));

    ASSERT_EQ(kyScene->getDebugLines().size(), 1U);
    const KyDebugGeometry& lines = kyScene->getDebugLines()[0];
    // Channel 7 was never given a colour.
    EXPECT_EQ(lines.color, QColor(Qt::white));
    EXPECT_EQ(lines.points, (std::vector<KyVec3>{{0, 0, 0}, {0, 1, 0}}));
}
