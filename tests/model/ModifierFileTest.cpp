/*
 * Reads and writes the blocks in which a scene file keeps a modifier, without a whole scene around
 * them. A text passes through the JSON reader into the IO, which gathers the members first and
 * touches the modifier only when they are applied. Writing goes from the modifier through a JSON
 * writer into a buffer or a device. The tests cover the order of frames and maps, the refusal of
 * members that do not fit, and what is left out with a note in the log.
 */
#include "ModelTest.h"

#include "kycore/io/KyJsonReader.h"
#include "kycore/io/KyJsonWriter.h"
#include "model/KyExtraMobrixModifierIO.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

class ModifierFile : public ModelTest
{
protected:
    /// Reads the members of one block into the modifier, which is left alone when the file is refused; `file` then
    /// holds why.
    static bool read(const QByteArray& members, KyMobrixModifier& modifier, KyAssetFile* file = nullptr)
    {
        // The members are wrapped as the block "instance", which is why the failures name paths
        // such as "instance.vertex_count".
        QByteArray text = R"({"instance":{)" + members + "}}";
        QBuffer source(&text);
        source.open(QIODevice::ReadOnly);
        KyAssetFile ownFile;
        KyAssetFile& reading = file ? *file : ownFile;
        KyExtraMobrixModifierIO io;
        BlockReader root(reading, io);
        // The order matters: the members are applied only after the whole text was read, so a
        // fault in the last frame leaves the modifier as untouched as one in the first member.
        return kyReadJson(source, root) && io.applyRead(&modifier) == KY_NO_ERROR;
    }

    /// Hands its one member to the IO, as a scene file's element hands its blocks.
    class BlockReader : public KyAssetJsonObject
    {
    public:
        BlockReader(KyAssetFile& file, KyExtraMobrixModifierIO& io) : KyAssetJsonObject(file), m_io(io) {}
        // The name is not looked at, so whatever block the text holds goes to the IO's reader.
        KyAssetJsonObject* startMemberObject(const QString&) override { return m_io.createReader(this); }

    private:
        KyExtraMobrixModifierIO& m_io;
    };

    /// The members that a pass writes, as `read` takes them.
    static QByteArray writeBlock(KyMobrixModifier& modifier, bool instance)
    {
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        KyJsonWriter writer(target);
        const KyExtraMobrixModifierIO io;
        writer.startObject();
        EXPECT_EQ(instance ? io.writeInstance(&modifier, &writer) : io.writeDefinition(&modifier, &writer),
                  KY_NO_ERROR);
        writer.finishObject();
        // The outer braces are cut off, as `read` adds its own: {"vertex_count": 4} becomes
        // "vertex_count": 4. Blanks around the object must go first, or the cut would take one of
        // them instead of a brace.
        return target.data().trimmed().mid(1).chopped(1);
    }

    /// Writes both blocks into one object, and returns the worse of the two results.
    static KyError write(KyMobrixModifier& modifier, QIODevice& target)
    {
        KyJsonWriter writer(target);
        const KyExtraMobrixModifierIO io;
        writer.startObject();
        const KyError definition = io.writeDefinition(&modifier, &writer);
        // Written even if the definition failed, so the result covers both blocks.
        const KyError instance = io.writeInstance(&modifier, &writer);
        writer.finishObject();
        return std::max(definition, instance);
    }

    static std::vector<KyTime> frameTimes(const KyMobrixModifier& modifier)
    {
        std::vector<KyTime> times;
        for (const KyMobrixSimulationFrame& frame : modifier.getSimulationFrames())
            times.push_back(frame.time);
        return times;
    }
};

TEST_F(ModifierFile, SortsTheFramesByTimeAndKeepsThoseBeforeTimeZero)
{
    // Times in files are seconds, and a second has 4800 ticks. They are rounded to the nearest
    // tick and not cut off: -0.03333333 s is -159.99998 ticks and becomes -160, -0.0002 s is -0.96
    // and becomes -1, and 0.0001 s is 0.48 and becomes 0.
    const struct {
        const char* what;
        const char* frames;
        std::vector<KyTime> times;
    } cases[] = {
        {"out of order",
         R"({"time":0.2,"values":[[1,2,3]]},{"time":0.1,"values":[[1,2,3]]},{"time":0.0001,"values":[[1,2,3]]})",
         {0, 480, 960}},
        {"before time 0", R"({"time":-0.03333333,"values":[[1,2,3]]},{"time":-0.0002,"values":[[1,2,3]]})", {-160, -1}},
        {"with counts",
         R"({"time":0,"count":1,"values":[[1,2,3]]},{"time":1,"count":1,"values":[[1,2,3]]})",
         {0, 4800}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        KyMobrixModifier modifier;
        ASSERT_TRUE(read(R"("vertex_count":1,"simulation_data":[)" + QByteArray(one.frames) + ']', modifier));
        EXPECT_EQ(modifier.getTargetVertexCount(), 1);
        EXPECT_THAT(frameTimes(modifier), ElementsAreArray(one.times));
        for (const KyMobrixSimulationFrame& frame : modifier.getSimulationFrames())
            EXPECT_EQ(frame.offsets, QVector<KyVec3>({{1, 2, 3}}));
    }
}

/// What the format does not allow would lose data without a word, so it fails the file, which names the member's
/// place and what belongs there; the modifier is left as it was.
TEST_F(ModifierFile, RefusesWhatDoesNotFitWithItsPlace)
{
    // Some members depend on others. A map needs a "vertex_count" before it, and a count of -1
    // allows neither maps nor frames. "primary_stiffness_weights" is another name for the stretch
    // map, so the two together are one map given twice. Numbers are checked against what will hold
    // them: 1e39 is a fine double but exceeds a float's largest value of about 3.4e38, and a count
    // of 2e9 would fit an int but exceeds the limit of 67108864.
    const struct {
        const char* members;
        const char* failure;
    } cases[] = {
        {R"("vertex_count":-2)", R"("vertex_count" is -2, but should be a whole number from 0 to 67108864, or -1)"},
        {R"("vertex_count":1.5)", R"("vertex_count" is 1.5, but should be a whole number)"},
        {R"("vertex_count":1e30)", R"("vertex_count" is 1e+30, but should be a whole number)"},
        {R"("vertex_count":"2")", R"("vertex_count" is a text, but should be a whole number from -1 to 67108864)"},
        {R"("vertex_count":null)", R"("vertex_count" is null, but should be a whole number)"},
        {R"("vertex_count":1, "vertex_count":1)", R"("vertex_count" is given twice)"},
        {R"("influence_weights":{"values":[[0,1]]}, "vertex_count":2)",
         R"("influence_weights" comes before "vertex_count", which sizes it)"},
        {R"("vertex_count":-1, "influence_weights":{})",
         R"("influence_weights" is given, but the "vertex_count" is -1)"},
        {R"("vertex_count":2, "influence_weights":7)",
         R"("influence_weights" is a number, but should be a weight map)"},
        {R"("vertex_count":2, "stretch_stiffness_weights":{}, "primary_stiffness_weights":{})",
         R"("primary_stiffness_weights" is the same map as an earlier member)"},
        {R"("vertex_count":2, "primary_stiffness_weights":{"values":[[0,99999]]})",
         R"("primary_stiffness_weights.values[0][1]" is 99999, but should be a weight from 0 to 65535)"},
        {R"("vertex_count":2, "bend_stiffness_weights":{"values":[[0,1],[2,5]]})",
         R"("bend_stiffness_weights.values[1][0]" is 2, but should be a vertex from 0 to 1)"},
        {R"("vertex_count":1, "simulation_data":7)",
         R"("simulation_data" is a number, but should be an array of frames)"},
        {R"("vertex_count":1, "simulation_data":[7])", R"("simulation_data[0]" is a number, but should be a frame)"},
        {R"("simulation_data":[{"time":0,"values":[[1,2,3]]}])", R"("simulation_data[0]" comes before "vertex_count")"},
        {R"("vertex_count":-1, "simulation_data":[{"time":0,"values":[[1,2,3]]}])",
         R"("simulation_data[0]" holds 1 offsets, but the "vertex_count" is -1)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"values":[[1,2,3]]},{"time":1,"values":[[1,2,3],[1,2,3]]}])",
         R"("simulation_data[1]" holds 2 offsets, but the first frame 1)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"values":[[1,2,3],[1,2,3]]}])",
         R"("simulation_data[0]" holds 2 offsets, but the "vertex_count" is 1)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"values":[[7,7]]}])",
         R"("simulation_data[0].values[0]" holds 2 numbers, but should be an offset [x, y, z])"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"values":[[1,2,3,4]]}])",
         R"("simulation_data[0].values[0]" holds 4 numbers)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"values":[[1,"2",3]]}])",
         R"("simulation_data[0].values[0][1]" is a text, but should be a number)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"values":[[1,1e39,3]]}])",
         R"("simulation_data[0].values[0][1]" is 1e+39, beyond the range of single precision)"},
        {R"("vertex_count":1, "simulation_data":[{"values":[[1,2,3]]}])", R"("simulation_data[0]" has no "time")"},
        {R"("vertex_count":1, "simulation_data":[{"time":1}])", R"("simulation_data[0]" holds no offsets)"},
        {R"("vertex_count":1, "simulation_data":[{"time":"0","values":[[1,2,3]]}])",
         R"("simulation_data[0].time" is a text, but should be a time in seconds)"},
        {R"("vertex_count":1, "simulation_data":[{"time":1e300,"values":[[1,2,3]]}])",
         R"("simulation_data[0].time" is 1e+300, but should be a time in seconds from)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"count":2e9,"values":[[1,2,3]]}])",
         R"("simulation_data[0].count" is 2000000000, but should be a whole number from 0 to 67108864)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"count":2,"values":[[1,2,3]]}])",
         R"("simulation_data[0]" holds 1 offsets, but its "count" is 2)"},
        {R"("vertex_count":1, "simulation_data":[{"time":0,"time":1,"values":[[1,2,3]]}])",
         R"("simulation_data[0].time" is given twice)"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.members);
        // Each case starts with a new modifier that has the cloth's count of 4 and one frame at
        // tick 160. Both must still be there after the refusal, even where the file held a valid
        // count or a valid first frame.
        KyMobrixModifier* modifier = addModifier(cloth);
        modifier->addSimulationData(160, QVector<KyVec3>(vertexCount));
        KyAssetFile file;
        EXPECT_FALSE(read(one.members, *modifier, &file));
        // The member paths start at the block.
        const std::string failure = std::string(one.failure).insert(1, "instance.");
        // The insertion at 1 goes behind the opening quote, so "vertex_count" is looked for as
        // "instance.vertex_count". Only a part of the message is compared, as some expected texts
        // stop before its end.
        EXPECT_THAT(file.getFailure().toStdString(), HasSubstr(failure));
        EXPECT_EQ(modifier->getTargetVertexCount(), vertexCount);
        EXPECT_THAT(frameTimes(*modifier), ElementsAre(160));
        cloth->getObject()->removeModifier(modifier);
    }
}

TEST_F(ModifierFile, FramesOfEqualTimeKeepTheirOrder)
{
    // Sorting methods that do not promise to keep equal items in order often do so for short
    // lists, so the list is made longer. Each frame carries its index as the x of its only offset,
    // which also shows that frames of equal time are not merged.
    constexpr int frameCount = 40;
    QByteArrayList frames;
    for (int i = 0; i < frameCount; ++i)
        frames += QString(R"({"time":0,"values":[[%1,0,0]]})").arg(i).toUtf8();
    KyMobrixModifier modifier;
    ASSERT_TRUE(read(R"("vertex_count":1,"simulation_data":[)" + frames.join(',') + ']', modifier));
    // The call value(i) gives a default for a missing entry, so a list that is too short does not
    // lead to a read out of range.
    for (int i = 0; i < frameCount; ++i)
        EXPECT_EQ(modifier.getSimulationFrames().value(i).offsets.value(0).x, i);
}

/// The nine maps of a modifier in their order in files.
std::vector<KyWeightMap*> mapsOf(const KyMobrixModifier& modifier)
{
    // The order must match that of the weights which the test below expects. The pointers are the
    // modifier's own maps and are null where it has none.
    return {modifier.getInfluenceWeights(),         modifier.getStretchStiffnessWeights(),
            modifier.getShearStiffnessWeights(),    modifier.getBendStiffnessWeights(),
            modifier.getBucklingStiffnessWeights(), modifier.getBucklingRatioWeights(),
            modifier.getMassDensityWeights(),       modifier.getVelocitySmoothingWeights(),
            modifier.getSurfaceSmoothingWeights()};
}

TEST_F(ModifierFile, ReadsEachMapUnderItsOwnNameAndTheFormerOnes)
{
    // Map k weighs vertex k % 3 with k + 1 thousandths of 65535 and leaves the others at zero.
    KyMobrixModifier modifier;
    // As every map has its own weight, two maps that changed places would show. For k = 4 the
    // weight is 5 * 65.535 = 327.7, so 328, on vertex 4 % 3 = 1. The last map is called
    // "smoothing_weights" in files but is the one for surface smoothing.
    ASSERT_TRUE(read(R"("vertex_count":3,
                        "influence_weights":{"count":1,"values":[[0,66]]},
                        "stretch_stiffness_weights":{"count":1,"values":[[1,131]]},
                        "shear_stiffness_weights":{"count":1,"values":[[2,197]]},
                        "bend_stiffness_weights":{"count":1,"values":[[0,262]]},
                        "buckling_stiffness_weights":{"count":1,"values":[[1,328]]},
                        "buckling_ratio_weights":{"count":1,"values":[[2,393]]},
                        "mass_density_weights":{"count":1,"values":[[0,459]]},
                        "velocity_smoothing_weights":{"count":1,"values":[[1,524]]},
                        "smoothing_weights":{"count":1,"values":[[2,590]]})",
                     modifier));
    const std::vector<KyWeightMap*> maps = mapsOf(modifier);
    const std::uint16_t weights[] = {66, 131, 197, 262, 328, 393, 459, 524, 590};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        // A missing map must end the test here, as the next lines read through the pointer.
        ASSERT_NE(maps[k], nullptr);
        ASSERT_EQ(maps[k]->getNumWeights(), 3);
        for (int vertex = 0; vertex < 3; ++vertex)
            EXPECT_EQ(maps[k]->getWeights()[vertex], vertex == k % 3 ? weights[k] : 0);
    }

    KyMobrixModifier former;
    // The former names lead to the stretch and the bend map. The shear map stays absent, so
    // neither name fills more than its own map.
    ASSERT_TRUE(read(R"("vertex_count":2, "primary_stiffness_weights":{"count":1,"values":[[1,1000]]},
                        "secondary_stiffness_weights":{"count":1,"values":[[0,2000]]})",
                     former));
    ASSERT_TRUE(former.getStretchStiffnessWeights() && former.getBendStiffnessWeights());
    EXPECT_EQ(former.getStretchStiffnessWeights()->getWeights()[1], 1000);
    EXPECT_EQ(former.getBendStiffnessWeights()->getWeights()[0], 2000);
    EXPECT_EQ(former.getShearStiffnessWeights(), nullptr);
}

TEST_F(ModifierFile, WritesTheMapsAndFramesAsTheFormatSays)
{
    KyMobrixModifier modifier;
    modifier.setTargetVertexCount(2);
    int k = 0;
    // The table's order decides which expected line a map meets. The third entry, k = 2, weighs
    // vertex 0 with 3000 and so must be the shear map. Each map has one vertex of weight zero,
    // which the file leaves out.
    for (const ModifierWeightsInfo& info : modifierWeightsTable) {
        const KyWeightMapPtr map = new KyWeightMap(2);
        map->getWeights()[k % 2] = std::uint16_t(1000 * (k + 1));
        modifier.setWeights(info.which, map);
        ++k;
    }
    // Times that are whole in both seconds and ticks, and offsets that single precision holds exactly.
    modifier.addSimulationData(2400, {{0.5f, -1, 2}, {0, 0.25f, -8}});
    // Added after the frame at tick 2400 but expected before it, since the file has its frames in
    // order of time. Tick 2400 is 2400 / 4800 = 0.5 seconds.
    modifier.addSimulationData(0, {{1, 2, 3}, {-4, 5, -6}});
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    ASSERT_EQ(write(modifier, target), KY_NO_ERROR);
    const QByteArray text = target.data();

    const QByteArray expected = R"({
        "vertex_count": 2,
        "influence_weights": {"count": 1, "values": [[0, 1000]]},
        "stretch_stiffness_weights": {"count": 1, "values": [[1, 2000]]},
        "shear_stiffness_weights": {"count": 1, "values": [[0, 3000]]},
        "bend_stiffness_weights": {"count": 1, "values": [[1, 4000]]},
        "buckling_stiffness_weights": {"count": 1, "values": [[0, 5000]]},
        "buckling_ratio_weights": {"count": 1, "values": [[1, 6000]]},
        "mass_density_weights": {"count": 1, "values": [[0, 7000]]},
        "velocity_smoothing_weights": {"count": 1, "values": [[1, 8000]]},
        "smoothing_weights": {"count": 1, "values": [[0, 9000]]},
        "simulation_data": [
            {"time": 0, "count": 2, "values": [[1, 2, 3], [-4, 5, -6]]},
            {"time": 0.5, "count": 2, "values": [[0.5, -1, 2], [0, 0.25, -8]]}
        ]
    })";
    // A map's count is that of its pairs, which leave out the vertices of weight zero.
    QJsonParseError error;
    const QJsonDocument written = QJsonDocument::fromJson(text, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    // Parsed documents are compared, so spacing and the order of members in an object make no
    // difference here. The order is checked apart, on the text itself.
    EXPECT_EQ(written, QJsonDocument::fromJson(expected)) << text.toStdString();
    // The vertex count comes first, as the reader needs it before any map; the maps follow in their order.
    QList<int> places;
    // The quotes are part of the search, so "smoothing_weights" is not found inside
    // "velocity_smoothing_weights", which stands earlier.
    for (const char* key : {"vertex_count", "influence_weights", "stretch_stiffness_weights", "shear_stiffness_weights",
                            "bend_stiffness_weights", "buckling_stiffness_weights", "buckling_ratio_weights",
                            "mass_density_weights", "velocity_smoothing_weights", "smoothing_weights"})
        places += text.indexOf('"' + QByteArray(key) + '"');
    // A key that is missing has the place -1, which would pass as sorted if it came first.
    EXPECT_FALSE(places.contains(-1));
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << text.toStdString();
}

TEST_F(ModifierFile, RefusesAMapWithoutRoomAndAFileThatBreaksOff)
{
    KyMobrixModifier modifier;
    // The count is above the limit of 67108864, so the file is refused rather than a map of that
    // size made.
    EXPECT_FALSE(read(R"("vertex_count":2e9,"influence_weights":{})", modifier));
    EXPECT_FALSE(read(R"("vertex_count":1,"simulation_data":[{"time":0,"values":[[1,2)", modifier));
    // A new modifier has the count -1, so neither text left anything behind, not even the valid
    // count of 1 in the second.
    EXPECT_EQ(modifier.getTargetVertexCount(), -1);
}

/// A count is only a number: the maps it would size are made once the count fits the mesh or the frames read.
TEST_F(ModifierFile, MapsAreMadeOnlyForACountThatTheMeshOrTheFramesBear)
{
    // The full weight of 65535 on vertex 1 reads back as 1.0 below.
    const QByteArray map = R"("influence_weights":{"values":[[1,65535]]})";
    // Five offsets and one more make a frame of six, the count that the last case gives.
    const QByteArray frames =
        R"(,"simulation_data":[{"time":0,"values":[)" + QByteArray("[0,0,0],").repeated(5) + "[0,0,0]]}]";
    // A count of 67108864 is still allowed as a number, so the file loads and only the map is left
    // out. A `mapSize` of 0 stands for that. The mesh has 4 vertices; a count of 6 is near enough
    // to be taken even without frames.
    const struct {
        const char* what;
        QByteArray members;
        int mapSize;
    } cases[] = {
        {"the mesh's count", R"("vertex_count":4,)" + map, vertexCount},
        {"a huge count", R"("vertex_count":67108864,)" + map, 0},
        {"a few more than the mesh has, as a simulated mesh may", R"("vertex_count":6,)" + map, 6},
        {"far more than the mesh has", R"("vertex_count":4194305,)" + map, 0},
        {"as many as each frame holds", R"("vertex_count":6,)" + map + frames, 6},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const LogCapture capture;
        // The modifier sits on the cloth, which gives the reader a mesh to hold the count against.
        KyMobrixModifier* modifier = addModifier(cloth);
        ASSERT_TRUE(read(one.members, *modifier));
        const KyWeightMap* influence = modifier->getInfluenceWeights();
        EXPECT_EQ(influence ? influence->getNumWeights() : 0, one.mapSize);
        // A map that was dropped must leave a note in the log that names the mesh's own count, as
        // the read itself reports success.
        if (influence)
            EXPECT_EQ(influence->getFloatWeight(1), 1);
        else
            EXPECT_THAT(capture.text(), AllOf(HasSubstr("left out"), HasSubstr("the mesh has 4")));
        cloth->getObject()->removeModifier(modifier);
    }
}

TEST_F(ModifierFile, LeavesOutAndLogsWhatTheFormatCannotHold)
{
    KyMobrixModifier* modifier = addModifier(cloth);
    // A map of another size can only come from within, as setting it makes the modifier's count its own.
    modifier->setWeights(ModifierWeights::MassDensity, filledMap(1, 7));
    // This must come second. The map of 7 weights made the count 7, and this one of 4 sets it back
    // to 4, which leaves the mass density map as the one that does not fit.
    modifier->setWeights(ModifierWeights::Influence, filledMap(1));
    modifier->addSimulationData(0, offsets({1, 2, 3}));
    // JSON has no number for NAN, so the whole frame is left out and the log names it by its time
    // in ticks.
    modifier->addSimulationData(160, offsets({1, NAN, 3}));
    const QByteArray definition = writeBlock(*modifier, false), instance = writeBlock(*modifier, true);
    EXPECT_THAT(log(), AllOf(HasSubstr("Mass Density Weights"), HasSubstr("160 ticks")));

    KyMobrixModifier loaded;
    ASSERT_TRUE(read(definition, loaded));
    // Both blocks go into the same modifier, one after the other. The influence map and the one
    // good frame must be there at the end.
    ASSERT_TRUE(read(instance, loaded));
    EXPECT_THAT(frameTimes(loaded), ElementsAre(0));
    EXPECT_NE(loaded.getInfluenceWeights(), nullptr);
    EXPECT_EQ(loaded.getMassDensityWeights(), nullptr);
}

TEST_F(ModifierFile, WritesAFrameTimeAsItsTicksTimesTheLengthOfATick)
{
    // 800 ticks is where a division by 4800 and a product with 1/4800 part in the last digit.
    constexpr KyTime ticks[] = {160, 800, 4801};
    // The expected value is formed by this product and compared without tolerance, so the written
    // digits must give back the very same double.
    constexpr double secondsPerTick = 1.0 / 4800;
    KyMobrixModifier* modifier = addModifier(cloth);
    for (const KyTime time : ticks)
        modifier->addSimulationData(time, offsets({1, 2, 3}));
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    ASSERT_EQ(write(*modifier, target), KY_NO_ERROR);

    const QJsonArray frames = QJsonDocument::fromJson(target.data()).object()["simulation_data"].toArray();
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames[i].toObject()["time"].toDouble(), ticks[i] * secondsPerTick) << ticks[i];
    // At 800 ticks the product gives ...69 as its last digits, where 800 / 4800 would give
    // 0.16666666666666666.
    EXPECT_THAT(target.data().toStdString(), HasSubstr("0.16666666666666669"));
}

TEST_F(ModifierFile, AFailedWriteIsReported)
{
    // Each vertex has a weight above zero and so writes a pair. The text outgrows the buffers, so
    // the device's error arises while the blocks are being written and can reach their result.
    constexpr int moreThanIsBuffered = 200000;
    KyMobrixModifier modifier;
    modifier.setInfluenceWeights(filledMap(1, moreThanIsBuffered));
    // This Linux device can be opened like a file, but each write to it fails as if the disk were
    // full.
    QFile fullDevice("/dev/full");
    ASSERT_TRUE(fullDevice.open(QIODevice::WriteOnly));
    EXPECT_EQ(write(modifier, fullDevice), KY_OPERATION_FAILED_ERROR);
}

TEST_F(ModifierFile, RefusesOtherElementsAndAMissingObject)
{
    KyExtraMobrixModifierIO io;
    // The cloth is an element but no modifier, so the call must return its error without a writer
    // to write to; the null passed here would otherwise be used.
    EXPECT_EQ(io.writeDefinition(cloth, nullptr), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(io.writeInstance(nullptr, nullptr), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(io.applyRead(cloth), KY_ILLEGAL_ARGUMENT_ERROR);
    // Without an object to carry it, no modifier is made and the caller gets null.
    EXPECT_EQ(io.createInstance("orphan", nullptr), nullptr);
}

} // namespace
