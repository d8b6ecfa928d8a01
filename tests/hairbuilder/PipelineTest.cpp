#include "BuilderFixture.h"

#include <QElapsedTimer>
#include <QWaitCondition>

#include <algorithm>

#include <gmock/gmock.h>

namespace {

/// Records what a staged build reports, from whatever thread.
class RecordingNotify : public IBlockNotify
{
public:
    void stageRunning(bool running, int stage) override
    {
        const QMutexLocker lock(&m_mutex);
        m_events.push_back(running ? "start " + std::to_string(stage) : "end");
        m_ended += !running;
        m_changed.wakeAll();
    }
    void stageFinished() override
    {
        const QMutexLocker lock(&m_mutex);
        m_events.push_back("finished");
    }
    void outOfMemory() override
    {
        const QMutexLocker lock(&m_mutex);
        m_events.push_back("out of memory");
    }

    /// Waits until so many requests have ended; false after a minute.
    bool waitForEnds(int count)
    {
        return waitUntil([this, count] { return m_ended >= count; });
    }
    /// Waits until a request has ended after finishing; false after a minute.
    bool waitForFinishedEnd()
    {
        return waitUntil([this] {
            const auto finished = std::find(m_events.begin(), m_events.end(), "finished");
            return finished != m_events.end() && std::find(finished, m_events.end(), "end") != m_events.end();
        });
    }
    std::vector<std::string> events()
    {
        const QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    /// Waits, the events locked, until `done` holds; false after a minute.
    template <class Done>
    bool waitUntil(Done done)
    {
        QMutexLocker lock(&m_mutex);
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 60000)
            m_changed.wait(&m_mutex, 1000);
        return done();
    }

    QMutex m_mutex;
    QWaitCondition m_changed;
    std::vector<std::string> m_events;
    int m_ended = 0;
};

/// Hair with every stage at work, driven by the staged build.
struct StagedHair : SquareHair {
    explicit StagedHair(float density)
    {
        useBaseDensity();
        HBParameters& p = parameters;
        p.hairsDensity = density;
        p.clumpiness1 = 0.8f;
        p.clumping1CurvesDensity = 0.05f;
        p.clumpiness2 = 0.4f;
        p.clumping2CurvesDensity = 0.5f;
        addMap("centres", 255);
        p.clumping1CurvesDensityMap = p.clumping2CurvesDensityMap = "centres";
        p.frizzTipAmount = 0.5f;
        p.randomPitchAngle = 30;
        p.scraggle1Mode = HB::ScraggleBeforeFrizz;
        p.scraggliness1 = 1;
        builder.notify = &notify;
        builder.memoryLimiting = false;
    }
    ~StagedHair() { builder.cancelAndDrainBlocks(); }

    RecordingNotify notify;
};

std::size_t strandsOf(const HBCurveSetList& sets)
{
    std::size_t total = 0;
    for (const auto& set : sets)
        total += set ? set->strandCount() : 0;
    return total;
}

} // namespace

TEST(StagedBuild, EachStageRunsTheOnesBeforeItAndReports)
{
    StagedHair staged(20);
    staged.builder.queueTweakBlock();
    ASSERT_TRUE(staged.notify.waitForEnds(1));
    staged.builder.cancelAndDrainBlocks();
    EXPECT_THAT(staged.notify.events(), testing::ElementsAre("start 4", "finished", "end"));

    // Preview density is a tenth: 2 roots a square centimetre on 100.
    const std::vector<std::unique_ptr<HBRootSet>>& sets = staged.parameters.rootSets;
    ASSERT_GE(sets.size(), 1u);
    std::size_t roots = 0;
    for (const auto& set : sets)
        roots += set ? set->count() : 0;
    EXPECT_EQ(roots, 200u);
    EXPECT_EQ(strandsOf(staged.builder.tweakCurveSets), 200u);
    // Later stages need only the roots of the distribution, not its preview curves.
    EXPECT_TRUE(staged.builder.previewCurves.empty());
    // 0.05 centres a square centimetre on each triangle of 50 is 2.5, rounded up where the triangle's first draw is
    // below the half; the triangles' seeds are (1 XOR 0) + 2 and (2 XOR 0) + 3 with the clump seed 0.
    std::size_t centres = 0;
    for (const std::uint32_t seed : {3u, 5u})
        centres += 2 + (0.5f > ReferenceRandom(seed).nextf());
    EXPECT_EQ(staged.builder.clumpRoots1.count(), centres);
    EXPECT_FALSE(staged.builder.tweakDirty);
    EXPECT_TRUE(staged.builder.tweakUpdated);

    // The staged build makes the hair that the direct calls make at its density.
    SquareHair direct;
    direct.useBaseDensity();
    direct.parameters.hairsDensity = 2;
    HBParameters& p = direct.parameters;
    p.clumpiness1 = 0.8f;
    p.clumping1CurvesDensity = 0.05f;
    p.clumpiness2 = 0.4f;
    p.clumping2CurvesDensity = 0.5f;
    direct.addMap("centres", 255);
    p.clumping1CurvesDensityMap = p.clumping2CurvesDensityMap = "centres";
    p.frizzTipAmount = 0.5f;
    p.randomPitchAngle = 30;
    p.scraggle1Mode = HB::ScraggleBeforeFrizz;
    p.scraggliness1 = 1;
    direct.build();
    HBCurveSet joined;
    for (const auto& set : staged.builder.tweakCurveSets) {
        for (std::size_t strand = 0; set && strand < set->strandCount(); ++strand)
            joined.appendStrand(*set, strand);
    }
    std::vector<V3f> stagedRoots, directRoots;
    for (std::size_t strand = 0; strand < 200; ++strand) {
        stagedRoots.push_back(joined.vertices[joined.vertexOffsets[strand]]);
        directRoots.push_back(direct.hair().vertices[direct.hair().vertexOffsets[strand]]);
    }
    EXPECT_THAT(stagedRoots, testing::UnorderedElementsAreArray(directRoots));
}

TEST(StagedBuild, ANewRequestCancelsTheRunningOne)
{
    StagedHair staged(100000);
    staged.builder.cachesStale = false;
    staged.builder.queueTweakBlock();
    staged.builder.queueDistBlock();
    // The tweak request may have started, and then it ends first, without finishing.
    ASSERT_TRUE(staged.notify.waitForFinishedEnd());
    staged.builder.cancelAndDrainBlocks();
    const std::vector<std::string> events = staged.notify.events();
    // The tweak request either never started or ended without finishing; the distribution ran to its end.
    ASSERT_GE(events.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(events.end() - 3, events.end()),
                testing::ElementsAre("start 1", "finished", "end"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "finished"), 1);
    EXPECT_FALSE(staged.builder.rootsDirty);
    EXPECT_EQ(strandsOf(staged.builder.previewCurves), 1000000u);
}

TEST(StagedBuild, DrainingStopsALongBuildBeforeItPublishes)
{
    StagedHair staged(1000000);
    staged.builder.queueTweakBlock();
    QElapsedTimer timer;
    timer.start();
    while (staged.notify.events().empty() && timer.elapsed() < 10000)
        QThread::msleep(1);
    QThread::msleep(20);
    staged.builder.cancelAndDrainBlocks();
    const std::vector<std::string> events = staged.notify.events();
    EXPECT_THAT(events, testing::ElementsAre("start 4", "end"));
    EXPECT_TRUE(staged.builder.tweakDirty);
    EXPECT_TRUE(staged.builder.tweakCurveSets.empty());
}

TEST(StagedBuild, MemoryCheckRefusesAndSaysSo)
{
    StagedHair staged(20);
    staged.builder.memoryLimiting = true;
    staged.builder.memoryClearance = 1 << 20;
    staged.builder.queryAvailableMemory = [] { return std::uint64_t(1 << 20); };
    staged.builder.queueDistBlock();
    ASSERT_TRUE(staged.notify.waitForEnds(1));
    staged.builder.cancelAndDrainBlocks();
    const std::vector<std::string> events = staged.notify.events();
    EXPECT_EQ(events.front(), "start 1");
    EXPECT_EQ(events.back(), "end");
    EXPECT_THAT(events, testing::Contains("out of memory"));
    EXPECT_THAT(events, testing::Not(testing::Contains("finished")));
}

TEST(StagedBuild, CountsBeyondThirtyTwoBitsFailAsAllocations)
{
    SquareHair square;
    square.useBaseDensity();
    square.parameters.hairsDensity = 1e9f;
    EXPECT_THROW(square.distribute(), std::bad_alloc);
    for (const float density : {std::numeric_limits<float>::quiet_NaN(), -5.0f}) {
        square.parameters.hairsDensity = density;
        square.distribute();
        EXPECT_EQ(square.roots().count(), 0u);
    }

    StagedHair staged(1e10f);
    staged.builder.queueDistBlock();
    ASSERT_TRUE(staged.notify.waitForEnds(1));
    EXPECT_THAT(staged.notify.events(), testing::ElementsAre("start 1", "out of memory", "end"));
}
