/*
 * Checks the scene file format from two sides. One fixture builds a scene by script, saves it and
 * turns its state into text with describe(), which lets the tests compare it after a load in
 * another process or after loads that fail. A save that runs out of room is checked through the
 * bytes of the old file instead. The other fixture loads a scene text written by hand and compares
 * it value by value, so that a mistake made alike in saving and loading does not go unnoticed.
 */
#include "ModelTest.h"

#include "kycore/properties/KyStringProperty.h"
#include "model/KyMobrixEngineSettings.h"
#include "model/KyMobrixSettingsProvider.h"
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

// Each test starts with the scene already built and saved, and with describe() defined in the
// script engine of this process.
class SceneRoundTrip : public ModelTest
{
protected:
    SceneRoundTrip()
    {
        // Runs before the frames are added, because this script puts the modifier on the cloth
        // that findOn() then looks up.
        run(buildScene);
        run(describeScene);
        KyMobrixModifier* modifier = KyMobrixModifier::findOn(cloth);
        // Values such as 0.1f, a third and 123456.79f change if they are written with too few
        // digits, and -1e-7f and 1e20f need an exponent or many places. The times lie on, just
        // before and just after those that describe() visits, so a shifted frame changes its text.
        modifier->addSimulationData(-160, offsets({0.1f, 1.0f / 3, -1e-7f}));
        modifier->addSimulationData(0, offsets({1, 2, 3}));
        modifier->addSimulationData(480160, offsets({123456.79f, 0, 1e20f}));
        run(QString("Scene.save('%1')").arg(saved));
    }

    /// Compiles such a locale, since few machines have one installed, and returns the variables that select it.
    QMap<QString, QString> decimalCommaLocale() const
    {
        // With a comma as decimal sign, number code that follows the locale would write 0,5 for
        // 0.5, or stop reading 0.5 at the point.
        const QString source = writeFile("comma.txt", "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                                      "grouping 3\nEND LC_NUMERIC\n");
        QProcess compiler;
        // The source defines only the numeric category, and --force has the output written in
        // spite of warnings. The slash in the output path makes localedef write to that directory
        // and not to the system's locale archive.
        compiler.start("localedef", {"--force", "--inputfile", source, tempPath("comma")});
        compiler.waitForFinished();
        // The exit code is not looked at; the compiled file itself shows whether it worked, and
        // the compiler's messages explain a failure.
        EXPECT_TRUE(QFile::exists(tempPath("comma/LC_NUMERIC"))) << compiler.readAllStandardError().constData();
        // LOCPATH is the directory that is searched for compiled locales, so the name "comma"
        // leads to the directory just written. LC_ALL overrides the other locale variables.
        return {{"LOCPATH", tempPath("")}, {"LC_ALL", "comma"}};
    }

    // Members are initialised before the constructor's body runs, so the path is ready for the
    // save there although it is declared below.
    const QString saved = tempPath("first.kyf");
};

TEST_F(SceneRoundTrip, AnotherProcessSeesTheSameSceneAndSavesTheSameFile)
{
    const QString again = tempPath("second.kyf");
    // The child process saves before it describes, since describe() moves the scene time and the
    // second file is to hold the scene just as it was loaded. args[0] is the first file and
    // args[1] the second.
    const QString script = writeFile("load.js", QByteArray(describeScene) +
                                                    "Scene.load(args[0]); Scene.save(args[1]); print(describe());");
    const KyhostResult result = runKyhost({script, saved, again}, decimalCommaLocale());
    // Stops here if the child failed, so that its error text is shown and not a mismatch of empty
    // output.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // print() ends its line with a newline, which the text from this process lacks.
    EXPECT_EQ(result.out, text("describe()").toStdString() + "\n");
    // Byte equality also covers what describe() does not visit, such as the order of entries and
    // the form of numbers.
    EXPECT_EQ(readFile(again), readFile(saved));
}

TEST_F(SceneRoundTrip, AFileCutOffAnywhereIsAnErrorThatChangesNothing)
{
    // Without the white space at the end, the last character belongs to the scene itself. A file
    // that had lost only a final newline would still be complete and load without an error.
    const QByteArray whole = readFile(saved).trimmed();
    const QString before = text("describe()");
    // Cuts at 0, 37, 74 and so on, beginning with an empty file. Each error has to name the file.
    for (int length = 0; length < whole.size(); length += 37)
        EXPECT_THAT(errorOf(QString("Scene.load('%1')").arg(writeFile("cut.kyf", whole.left(length)))),
                    HasSubstr("cut.kyf"));
    // Compared once after all the failed loads, so a trace left by one of them is enough to fail.
    EXPECT_EQ(text("describe()"), before);
}

TEST_F(SceneRoundTrip, ASaveThatRunsOutOfRoomFailsAndLeavesTheOldFile)
{
    const QByteArray old = readFile(saved);
    // Makes the scene differ from the saved file. Otherwise a save that went through would write
    // the same bytes and look like the old file.
    run("wind.setStrength(1)");
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    // Half the old size is too little for the new file. The hard limit stays as it was, because an
    // unprivileged process could not raise it again afterwards.
    const rlimit tight{rlim_t(old.size() / 2), usual.rlim_max};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is ignored
    // the write fails with an error instead, so this has to come before the limit.
    const auto usualHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const std::string error = errorOf(QString("Scene.save('%1')").arg(saved));
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &usual);
    std::signal(SIGXFSZ, usualHandler);

    EXPECT_THAT(error, HasSubstr("first.kyf"));
    EXPECT_EQ(readFile(saved), old);
}

/// A scene file written by hand from the description of the format, not by the program: one quad with a settings
/// provider and a simulation modifier that holds every weight map and two frames, and the engine's settings.
constexpr char handWrittenScene[] = R"({
    "format": "lumora/scene", "version": 1,
    "time": 320, "time_step": 160, "play_start": 160, "play_end": 4800,
    "nodes": [{
        "class": "KyNode", "id": 0, "name": "sheet", "label": "Hand Sheet",
        "origin": [1, 2, 3], "end_point": [1, 12, 3],
        "object": {
            "class": "KyObject", "id": 1, "name": "sheet object",
            "shapes": [{
                "class": "KyFacetShape", "id": 2, "name": "sheet shape", "current": true,
                "materials": [{"class": "KyDefaultMaterial", "id": 3, "name": "Cloth"}],
                "mesh": {
                    "name": "sheet mesh", "materials": ["Cloth"], "face_groups": ["Front"],
                    "vertices": [0, 0, 0, 10, 0, 0, 10, 0.5, 10, 0, 0, 10],
                    "uvs": [0, 0, 1, 0, 1, 1, 0, 1],
                    "faces": {"sizes": [4], "vertices": [0, 1, 2, 3], "uvs": [0, 1, 2, 3], "materials": [0],
                              "face_groups": [0], "flags": [0], "cages": [-1]},
                    "lines": {"sizes": [], "vertices": [], "uvs": [], "materials": [], "face_groups": [],
                              "flags": [], "cages": []}
                },
                "providers": [{
                    "class": "KyMobrixSettingsProvider", "type": "lumora/simulation_settings/dynamic_simulation",
                    "id": 4, "name": "Cloth Settings", "group": "Cloth",
                    "properties": [
                        {"name": "Friction", "class": "KyFloatProperty", "value": 0.25},
                        {"name": "Simulation Type", "class": "KyEnumProperty", "value": 2},
                        {"name": "Surface Growth Groups", "class": "KyStringProperty", "value": "top,back"},
                        {"name": "PreSim Hair Seed", "class": "KyIntProperty", "value": 7}
                    ],
                    "definition": {"is_hair": true}
                }]
            }],
            "modifiers": [{
                "class": "KyMobrixModifier", "type": "lumora/modifier/dynamic_simulation",
                "id": 5, "name": "Hand Modifier", "section": 1400000000,
                "properties": [
                    {"name": "Simulation Object Type", "class": "KyEnumProperty", "value": 2},
                    {"name": "Cell Size", "class": "KyFloatProperty", "value": 2.5},
                    {"name": "Freeze Simulation", "class": "KyBoolProperty", "value": 1}
                ],
                "definition": {
                    "vertex_count": 4,
                    "influence_weights": {"count": 1, "values": [[0, 65535]]},
                    "stretch_stiffness_weights": {"count": 1, "values": [[1, 6553]]},
                    "shear_stiffness_weights": {"count": 1, "values": [[2, 13107]]},
                    "bend_stiffness_weights": {"count": 1, "values": [[3, 19660]]},
                    "buckling_stiffness_weights": {"count": 1, "values": [[0, 26214]]},
                    "buckling_ratio_weights": {"count": 1, "values": [[1, 32768]]},
                    "mass_density_weights": {"count": 1, "values": [[2, 39321]]},
                    "velocity_smoothing_weights": {"count": 1, "values": [[3, 45874]]},
                    "smoothing_weights": {"count": 2, "values": [[0, 52428], [3, 58982]]}
                },
                "instance": {
                    "vertex_count": 4,
                    "simulation_data": [
                        {"time": 0.5, "count": 4, "values": [[0, -1, 0], [0, -2, 0], [0, -3, 0], [0, -4, 0]]},
                        {"time": 0, "count": 4, "values": [[0.5, 0, 0], [0, 0.25, 0], [0, 0, 0.125], [1, 1, 1]]}
                    ]
                }
            }]
        }
    }],
    "selection": [0],
    "engines": [{
        "class": "KyMobrixEngine",
        "elements": [{
            "properties": [
                {"name": "Gravity", "class": "KyFloatProperty", "value": 0.5},
                {"name": "Subframes", "class": "KyIntProperty", "value": 3},
                {"name": "Collision Mode", "class": "KyEnumProperty", "value": 2},
                {"name": "Simulation Range", "class": "KyInt2Property", "pair": [2, 9]}
            ]
        }]
    }]
})";

// Does not load anything by itself; each test writes the text to a file and loads it, changed or
// unchanged.
class HandWrittenScene : public ModelTest
{
protected:
    /// Loads the scene with the provider's block changed, and returns its provider's values as text.
    QStringList providerValues(const QByteArray& definition)
    {
        QByteArray text = handWrittenScene;
        // The pattern occurs once in the text, in the provider's block. The modifier's own
        // "definition" begins differently and stays as it is.
        text.replace(R"("definition": {"is_hair": true})", definition);
        run(QString("Scene.load('%1')").arg(writeFile("hand.kyf", text)));
        const KyShape* shape = KyShape::getCurrentShapeForNode(kyScene->findNodeByLabel("Hand Sheet"));
        const KySimulationSettingsProvider* provider = shape->findSimulationSettingsProvider("Cloth");
        QStringList values;
        for (const KyProperty* property : provider->getPropertyList()) {
            // A property has to be numeric or a string here, as the second cast is used without a
            // check. Seventeen significant digits tell any two doubles apart, so equal texts mean
            // equal numbers.
            const auto* number = qobject_cast<const KyNumericProperty*>(property);
            values += number ? QString::number(number->getDoubleValue(), 'g', 17)
                             : qobject_cast<const KyStringProperty*>(property)->getValue();
        }
        return values;
    }
};

TEST_F(HandWrittenScene, LoadsValueByValue)
{
    run(QString("Scene.load('%1')").arg(writeFile("hand.kyf", handWrittenScene)));
    EXPECT_EQ(kyScene->getTime(), 320);
    EXPECT_EQ(kyScene->getTimeStep(), 160);
    EXPECT_EQ(kyScene->getPlayRange().getStart(), 160);
    EXPECT_EQ(kyScene->getPlayRange().getEnd(), 4800);

    KyNode* sheet = kyScene->findNodeByLabel("Hand Sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getName(), "sheet");
    EXPECT_EQ(sheet->getOrigin(), KyVec3(1, 2, 3));
    EXPECT_EQ(sheet->getEndPoint(), KyVec3(1, 12, 3));
    EXPECT_TRUE(sheet->isSelected());
    ASSERT_NE(sheet->getObject(), nullptr);
    EXPECT_EQ(sheet->getObject()->getName(), "sheet object");
    KyShape* shape = KyShape::getCurrentShapeForNode(sheet);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getName(), "sheet shape");
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(sheet);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNumVertices(), 4);
    // Vertices are stored as a flat list of coordinates, so vertex 2 is made of entries 6 to 8:
    // 10, 0.5, 10.
    EXPECT_EQ(mesh->getVertex(2), KyVec3(10, 0.5f, 10));
    EXPECT_EQ(mesh->getNumFacets(), 1);
    EXPECT_EQ(mesh->getMaterialGroupNames(), QStringList({"Cloth"}));

    auto* provider = qobject_cast<KyMobrixSettingsProvider*>(shape->findSimulationSettingsProvider("Cloth"));
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->getName(), "Cloth Settings");
    EXPECT_FLOAT_EQ(provider->getFriction(), 0.25f);
    EXPECT_EQ(provider->getSimulationType(), 2);
    EXPECT_EQ(provider->getSurfaceGrowthGroups(), "top,back");
    EXPECT_EQ(provider->getPreSimHairSeed(), 7);
    EXPECT_FLOAT_EQ(provider->getDensity(), 180) << "a property that the file leaves out keeps its default";

    KyMobrixModifier* modifier = KyMobrixModifier::findOn(sheet);
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->getName(), "Hand Modifier");
    // The file holds the number 2 for this property, which ties the enumerator's value to the
    // format: renumbering the enum would change the meaning of saved files.
    EXPECT_EQ(modifier->getSimulationObjectType(), KyMobrixModifier::DynamicSurfaceAddOn);
    EXPECT_FLOAT_EQ(modifier->getCellSize(), 2.5f);
    EXPECT_TRUE(modifier->getFreezeSimulation());
    EXPECT_EQ(modifier->getTargetVertexCount(), 4);
    // The order must be that of the weight blocks in the file, because the loop below works out
    // the expected weights from the index alone.
    const KyWeightMap* maps[] = {
        modifier->getInfluenceWeights(),         modifier->getStretchStiffnessWeights(),
        modifier->getShearStiffnessWeights(),    modifier->getBendStiffnessWeights(),
        modifier->getBucklingStiffnessWeights(), modifier->getBucklingRatioWeights(),
        modifier->getMassDensityWeights(),       modifier->getVelocitySmoothingWeights(),
        modifier->getSurfaceSmoothingWeights(),
    };
    // Map k weighs vertex k % 4 with k tenths, the first one fully; the last one also weighs vertex 3 with nine tenths.
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(maps[k], nullptr);
        ASSERT_EQ(maps[k]->getNumWeights(), 4);
        for (int vertex = 0; vertex < 4; ++vertex) {
            // Map 5 weighs vertex 5 % 4 = 1 with 5 tenths, and the file's 32768 of 65535 is
            // 0.50001. Map 8 weighs vertex 0 with 8 tenths and vertex 3 with 9. Vertices that the
            // file does not list weigh 0. Stored weights are whole steps of 1/65535, about
            // 0.000015, hence the tolerance.
            const double tenths = vertex == k % 4 ? (k == 0 ? 10 : k) : k == 8 && vertex == 3 ? 9 : 0;
            const double weight = tenths / 10;
            EXPECT_NEAR(maps[k]->getFloatWeight(vertex), weight, 1e-4) << "vertex " << vertex;
        }
    }
    const QVector<KyMobrixSimulationFrame>& frames = modifier->getSimulationFrames();
    ASSERT_EQ(frames.size(), 2);
    // The file lists the later frame first, so loading has to sort them by time.
    EXPECT_EQ(frames[0].time, 0);
    EXPECT_EQ(frames[0].offsets, QVector<KyVec3>({{0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.125f}, {1, 1, 1}}));
    // A frame's time of 0.5 becomes 2400, that is 4800 scene ticks to one unit. The scene's own
    // "time" and play range are ticks already and come through unchanged.
    EXPECT_EQ(frames[1].time, 2400);
    EXPECT_EQ(frames[1].offsets, QVector<KyVec3>({{0, -1, 0}, {0, -2, 0}, {0, -3, 0}, {0, -4, 0}}));

    // The settings belong to the engine and not to a node, so they are fetched through the
    // simulation manager.
    auto* settings = qobject_cast<KyMobrixEngineSettings*>(
        run("App.getSimulationMgr().findSimulationEngine('KyMobrixEngine').getPropertyHolder()").toQObject());
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->getGravity(), 0.5f);
    EXPECT_EQ(settings->getSubframes(), 3);
    EXPECT_EQ(settings->getCollisionMode(), KyMobrixEngineSettings::LineFaceCollision);
    EXPECT_EQ(settings->getSimulationRange(), KyInt2(2, 9));
    // The file has no entry for the iterations, so this is the value that stays when one is left
    // out.
    EXPECT_EQ(settings->getIterations(), 32);
}

TEST_F(HandWrittenScene, TheHairFlagOfAProviderIsReadAndDropped)
{
    // Puts an unrelated key in place of the block, so the text stays valid JSON while the provider
    // has no definition at all.
    const QStringList without = providerValues(R"("note": "no blocks")");
    EXPECT_EQ(without.size(), 140);
    // Friction comes second in the list. Seeing the file's 0.25 here shows that the properties
    // were really read, so the comparisons below do not merely match one set of defaults with
    // another.
    EXPECT_EQ(without[1], "0.25");
    // True, false and an empty block must all give the list read without a block, so the flag
    // neither changes a value nor adds or removes a property.
    EXPECT_EQ(providerValues(R"("definition": {"is_hair": true})"), without);
    EXPECT_EQ(providerValues(R"("definition": {"is_hair": false})"), without);
    EXPECT_EQ(providerValues(R"("definition": {})"), without);
}

} // namespace
