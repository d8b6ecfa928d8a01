#include "ModelTest.h"

#include "support/KyhostProcess.h"

#include <QProcess>

#include <sys/resource.h>

#include <csignal>

namespace {

using testing::HasSubstr;

/// Puts something other than the default into every kind of element that the plug-in saves.
constexpr char buildScene[] = R"(
    var cloth = Scene.findNodeByLabel("cloth");
    engine.addModifier(cloth, 5);
    var provider = cloth.getObject().getCurrentShape().findSimulationSettingsProvider("Default");
    provider.setPreSimScraggle1Frequency(0.7);
    provider.setSurfaceGrowthGroups("top,back");
    provider.setPreRenderClumpiness2TextureModifer({scale: 0.5, inverted: true});
    engine.getPropertyHolder().setSubframes(3);
    engine.getPropertyHolder().setSimulationRange([-2, 7]);
    var wind = new KyMobrixWindNode();
    Scene.addNode(wind);
    wind.setStrength(12);
    var weights = new KyMobrixModifierWeightNode();
    cloth.addNodeChild(weights, false);
    var group = weights.getWeightMapHandler().getWeightGroup(0);
    group.getPossibleMapsToAdd().forEach(function (name, i) {
        group.createWeightMap(name);
        group.getWeightMapContext(i).paint([i % 4], i / 10);
    });
)";

/// All of that as one text.
constexpr char describeScene[] = R"(
    function describe() {
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        var cloth = Scene.findNodeByLabel("cloth");
        var provider = cloth.getObject().getCurrentShape().findSimulationSettingsProvider("Default");
        var group = cloth.getNodeChild(0).getWeightMapHandler().getWeightGroup(0);
        var state = [engine.findMobrixModifierOnNode(cloth).getSimulationObjectType(),
                     provider.getPreRenderClumpiness2TextureModifer(), engine.getPropertyHolder().getSimulationRange()];
        [provider, engine.getPropertyHolder(), Scene.findNodeByLabel("Wind")].forEach(function (element) {
            for (var i = 0; i < element.getNumProperties(); ++i)
                state.push(element.getProperty(i).getValue(), element.getProperty(i).isDynamicallyHidden());
        });
        for (var i = 0; i < 9 * 4; ++i)
            state.push(group.getWeightMapContext(i >> 2).getMap().getFloatWeight(i % 4));
        [-161, -160, -159, 0, 480159, 480160, 0].forEach(function (time) {
            Scene.setTime(time);
            state.push(Scene.getVertices(cloth));
        });
        return JSON.stringify(state);
    }
)";

class SceneRoundTrip : public ModelTest
{
protected:
    SceneRoundTrip()
    {
        run(buildScene);
        run(describeScene);
        KyMobrixModifier* modifier = KyMobrixModifier::findOn(cloth);
        modifier->addSimulationData(-160, offsets({0.1f, 1.0f / 3, -1e-7f}));
        modifier->addSimulationData(0, offsets({1, 2, 3}));
        modifier->addSimulationData(480160, offsets({123456.79f, 0, 1e20f}));
        run(QString("Scene.save('%1')").arg(saved));
    }

    /// Compiles such a locale, since few machines have one installed, and returns the variables that select it.
    QMap<QString, QString> decimalCommaLocale() const
    {
        const QString source = writeFile("comma.txt", "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                                      "grouping 3\nEND LC_NUMERIC\n");
        QProcess compiler;
        compiler.start("localedef", {"--force", "--inputfile", source, tempPath("comma")});
        compiler.waitForFinished();
        EXPECT_TRUE(QFile::exists(tempPath("comma/LC_NUMERIC"))) << compiler.readAllStandardError().constData();
        return {{"LOCPATH", tempPath("")}, {"LC_ALL", "comma"}};
    }

    const QString saved = tempPath("first.kyf");
};

TEST_F(SceneRoundTrip, AnotherProcessSeesTheSameSceneAndSavesTheSameFile)
{
    const QString again = tempPath("second.kyf");
    const QString script = writeFile("load.js", QByteArray(describeScene) +
                                                    "Scene.load(args[0]); Scene.save(args[1]); print(describe());");
    const KyhostResult result = runKyhost({script, saved, again}, decimalCommaLocale());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, text("describe()").toStdString() + "\n");
    EXPECT_EQ(readFile(again), readFile(saved));
}

TEST_F(SceneRoundTrip, AFileCutOffAnywhereIsAnErrorThatChangesNothing)
{
    const QByteArray whole = readFile(saved).trimmed();
    const QString before = text("describe()");
    for (int length = 0; length < whole.size(); length += 37)
        EXPECT_THAT(errorOf(QString("Scene.load('%1')").arg(writeFile("cut.kyf", whole.left(length)))),
                    HasSubstr("cut.kyf"));
    EXPECT_EQ(text("describe()"), before);
}

TEST_F(SceneRoundTrip, ASaveThatRunsOutOfRoomFailsAndLeavesTheOldFile)
{
    const QByteArray old = readFile(saved);
    run("wind.setStrength(1)");
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tight{rlim_t(old.size() / 2), usual.rlim_max};
    const auto usualHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const std::string error = errorOf(QString("Scene.save('%1')").arg(saved));
    setrlimit(RLIMIT_FSIZE, &usual);
    std::signal(SIGXFSZ, usualHandler);

    EXPECT_THAT(error, HasSubstr("first.kyf"));
    EXPECT_EQ(readFile(saved), old);
}

} // namespace
