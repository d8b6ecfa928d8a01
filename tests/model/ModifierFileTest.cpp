#include "ModelTest.h"

#include "kycore/io/KyJsonReader.h"
#include "kycore/io/KyJsonWriter.h"
#include "model/KyExtraMobrixModifierIO.h"

#include <QBuffer>

#include <cmath>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

class ModifierFile : public ModelTest
{
protected:
    /// Reads the members of one block into the modifier. False when the file is refused.
    static bool read(const QByteArray& members, KyMobrixModifier& modifier)
    {
        QByteArray text = '{' + members + '}';
        QBuffer source(&text);
        source.open(QIODevice::ReadOnly);
        KyAssetFile file;
        KyAssetJsonNullObject parent(file);
        KyExtraMobrixModifierIO io;
        const std::unique_ptr<KyAssetJsonObject> reader(io.createReader(&parent));
        return kyReadJson(source, *reader) && io.applyRead(&modifier) == KY_NO_ERROR;
    }

    /// Writes both blocks into one object, and returns the worse of the two results.
    static KyError write(KyMobrixModifier& modifier, QIODevice& target)
    {
        KyJsonWriter writer(target);
        const KyExtraMobrixModifierIO io;
        writer.startObject();
        const KyError definition = io.writeDefinition(&modifier, &writer);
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

TEST_F(ModifierFile, KeepsTheSoundFramesOfAnOddFile)
{
    const struct {
        const char* what;
        const char* frames;
        std::vector<KyTime> times;
    } cases[] = {
        {"out of order",
         R"({"time":0.2,"values":[[1,2,3]]},{"time":0.1,"values":[[1,2,3]]},{"time":0.0001,"values":[[1,2,3]]})",
         {0, 480, 960}},
        {"before time 0", R"({"time":-0.03333333,"values":[[1,2,3]]},{"time":-0.0002,"values":[[1,2,3]]})", {-160, -1}},
        {"a frame of another size", R"({"time":0,"values":[[1,2,3]]},{"time":1,"values":[[1,2,3],[1,2,3]]})", {0}},
        {"all frames of another size", R"({"time":0,"values":[[1,2,3],[1,2,3]]})", {}},
        {"long and short triplets", R"({"time":0,"values":[[7,7],[1,2,3,4]]})", {0}},
        {"no time or no values", R"({"values":[[1,2,3]]},{"time":1},{"time":2,"values":[[1,2,3]]})", {9600}},
        {"a time beyond an int", R"({"time":1e300,"values":[[1,2,3]]},{"time":1,"values":[[1,2,3]]})", {4800}},
        {"huge counts",
         R"({"time":0,"count":2e9,"values":[[1,2,3]]},{"time":1,"count":-1e99,"values":[[1,2,3]]})",
         {0, 4800}},
        {"an offset beyond a float", R"({"time":0,"values":[[1,1e39,3]]},{"time":1,"values":[[1,2,3]]})", {4800}},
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

TEST_F(ModifierFile, FramesOfEqualTimeKeepTheirOrder)
{
    constexpr int frameCount = 40;
    QByteArrayList frames;
    for (int i = 0; i < frameCount; ++i)
        frames += QString(R"({"time":0,"values":[[%1,0,0]]})").arg(i).toUtf8();
    KyMobrixModifier modifier;
    ASSERT_TRUE(read(R"("vertex_count":1,"simulation_data":[)" + frames.join(',') + ']', modifier));
    for (int i = 0; i < frameCount; ++i)
        EXPECT_EQ(modifier.getSimulationFrames().value(i).offsets.value(0).x, i);
}

TEST_F(ModifierFile, ReadsFormerMapNamesAndBoundsWhatMapsHold)
{
    KyMobrixModifier modifier;
    ASSERT_TRUE(read(R"("influence_weights":{"values":[[0,1]]}, "vertex_count":2, "vertex_count":1e30,
                        "primary_stiffness_weights":{"values":[[0,99999],[2,5],[-1,5]]},
                        "secondary_stiffness_weights":{"values":[[1,65535]]})",
                     modifier));
    EXPECT_EQ(modifier.getTargetVertexCount(), 2);
    EXPECT_EQ(modifier.getInfluenceWeights(), nullptr);
    ASSERT_TRUE(modifier.getStretchStiffnessWeights() && modifier.getBendStiffnessWeights());
    EXPECT_EQ(modifier.getStretchStiffnessWeights()->getNumAffected(), 1);
    EXPECT_EQ(modifier.getStretchStiffnessWeights()->getFloatWeight(0), 1);
    EXPECT_EQ(modifier.getBendStiffnessWeights()->getFloatWeight(1), 1);
}

TEST_F(ModifierFile, RefusesAMapWithoutRoomAndAFileThatBreaksOff)
{
    KyMobrixModifier modifier;
    EXPECT_FALSE(read(R"("vertex_count":2e9,"influence_weights":{})", modifier));
    EXPECT_FALSE(read(R"("vertex_count":1,"simulation_data":[{"time":0,"values":[[1,2)", modifier));
    EXPECT_EQ(modifier.getTargetVertexCount(), -1);
}

/// A count is only a number: the maps it would size are made once the count fits the mesh or the frames read.
TEST_F(ModifierFile, MapsAreMadeOnlyForACountThatTheMeshOrTheFramesBear)
{
    const QByteArray map = R"("influence_weights":{"values":[[1,65535]]})";
    const QByteArray frames =
        R"(,"simulation_data":[{"time":0,"values":[)" + QByteArray("[0,0,0],").repeated(5) + "[0,0,0]]}]";
    const struct {
        const char* what;
        QByteArray members;
        int mapSize;
    } cases[] = {
        {"the mesh's count", R"("vertex_count":4,)" + map, vertexCount},
        {"a huge count", R"("vertex_count":67108864,)" + map, 0},
        {"more than the mesh has", R"("vertex_count":6,)" + map, 0},
        {"as many as each frame holds", R"("vertex_count":6,)" + map + frames, 6},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const LogCapture capture;
        KyMobrixModifier* modifier = addModifier(cloth);
        ASSERT_TRUE(read(one.members, *modifier));
        const KyWeightMap* influence = modifier->getInfluenceWeights();
        EXPECT_EQ(influence ? influence->getNumWeights() : 0, one.mapSize);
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
    modifier->setMassDensityWeights(filledMap(1, 7));
    modifier->setInfluenceWeights(filledMap(1));
    modifier->addSimulationData(0, offsets({1, 2, 3}));
    modifier->addSimulationData(160, offsets({1, NAN, 3}));
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    ASSERT_EQ(write(*modifier, target), KY_NO_ERROR);
    EXPECT_THAT(log(), AllOf(HasSubstr("Mass Density Weights"), HasSubstr("160 ticks")));

    KyMobrixModifier loaded;
    ASSERT_TRUE(read(target.data().trimmed().mid(1).chopped(1), loaded));
    EXPECT_THAT(frameTimes(loaded), ElementsAre(0));
    EXPECT_NE(loaded.getInfluenceWeights(), nullptr);
    EXPECT_EQ(loaded.getMassDensityWeights(), nullptr);
}

TEST_F(ModifierFile, AFailedWriteIsReported)
{
    constexpr int moreThanIsBuffered = 200000;
    KyMobrixModifier modifier;
    modifier.setInfluenceWeights(filledMap(1, moreThanIsBuffered));
    QFile fullDevice("/dev/full");
    ASSERT_TRUE(fullDevice.open(QIODevice::WriteOnly));
    EXPECT_EQ(write(modifier, fullDevice), KY_OPERATION_FAILED_ERROR);
}

TEST_F(ModifierFile, RefusesOtherElementsAndAMissingObject)
{
    KyExtraMobrixModifierIO io;
    EXPECT_EQ(io.writeDefinition(cloth, nullptr), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(io.writeInstance(nullptr, nullptr), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(io.applyRead(cloth), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(io.createInstance("orphan", nullptr), nullptr);
}

} // namespace
