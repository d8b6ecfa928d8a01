#include "engine/SettingsMaps.h"
#include "engine/SimulationContext.h"
#include "kycore/base/KyProgress.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixModifier.h"
#include "support/LogCapture.h"
#include "support/ScriptTest.h"
#include "support/SolverDevice.h"

using namespace KyMobrixSimulation;
using testing::ElementsAre;

using SimulationStep = ScriptTest;

namespace {

/// Once the scene has reached `time`, puts a kernel that takes other arguments into the slot of the sum that follows
/// each vertex pass of the collisions, as a kernel out of step with its launcher would be. Counts the steps of the
/// progress of the stage.
class KernelBreaker : public KyProgressListener
{
public:
    KernelBreaker(KyOpenCLKernelFactory& factory, KyTime time)
        : m_factory(factory), m_time(time), m_before(KyProgress::setListener(this))
    {}
    ~KernelBreaker() override { KyProgress::setListener(m_before); }

    void progressChanged(const KyProgress& progress) override
    {
        lastStep = progress.getStep();
        if (stepAtBreak < 0 && kyScene->getTime() >= m_time) {
            m_factory.getKernelInfo(Kernel::sumVertTriCollision).kernel =
                m_factory.getKernelInfo(Kernel::simpleAdd).kernel;
            stepAtBreak = lastStep;
        }
    }
    void progressFinished(const KyProgress&) override {}

    qint64 stepAtBreak = -1;
    qint64 lastStep = 0;

private:
    KyOpenCLKernelFactory& m_factory;
    KyTime m_time;
    KyProgressListener* m_before;
};

} // namespace

TEST_F(SimulationStep, AnOpenCLErrorAmidTheCollisionsEndsTheRunAndKeepsTheFramesStoredBefore)
{
    run(R"(var sheet = Scene.createMesh("sheet", Meshes.sheet({width: 40, depth: 40, columns: 4, rows: 4}));
           engine.addModifier(sheet, 1);)");
    QVariantMap globalSettings{{"startTime", 0}, {"endTime", 800}, {"iterations", 2}, {"collisionIterations", 3}};
    QList<KyNode*> nodes;
    QVariantList nodeSettings;
    getNodeSimulationSettings(kyScene->getNodeList(), nodes, nodeSettings, globalSettings);

    // A factory of its own, since this one is spoilt.
    KyOpenCLKernelFactory factory(firstOpenCLDevice(), {});
    ASSERT_TRUE(factory.isValid());
    SimulationContext context(factory, SimulationSettings(globalSettings));
    ASSERT_EQ(context.initObjects(nodes, nodeSettings), KY_NO_ERROR);
    ASSERT_TRUE(context.prepareObjects());
    ASSERT_TRUE(context.prepareCollisions());

    const LogCapture log;
    const KernelBreaker breaker(factory, 320);
    EXPECT_EQ(context.simulate(), KY_OPERATION_FAILED_ERROR);
    EXPECT_EQ(log.count("ERROR: clSetKernelArg ("), 1) << log.text();
    // The next collision iteration fails in its first pass, and counts for nothing.
    EXPECT_EQ(breaker.lastStep, breaker.stepAtBreak);
    std::vector<KyTime> times;
    for (const KyMobrixSimulationFrame& frame :
         KyMobrixModifier::findOn(object<KyNode>("sheet"))->getSimulationFrames())
        times.push_back(frame.time);
    EXPECT_THAT(times, ElementsAre(0, 160, 320));
}
