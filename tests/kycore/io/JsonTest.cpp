/*
 * Drives the JSON reader and writer through memory buffers. Parsed text goes to a tracer that
 * turns each callback into an entry of one shared list, so order and nesting can be compared as
 * text. Failures are collected in the asset file object that the readers refer to, or in the
 * writer itself. The weight map test sends its blocks through the same reader into a real
 * consumer.
 */
#include "kycore/io/KyAssetOutFile.h"
#include "kycore/io/KyJsonReader.h"
#include "kycore/io/KyJsonWriter.h"
#include "kycore/scene/KyWeightMap.h"
#include "support/Printers.h"

#include <QBuffer>
#include <QFile>

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <random>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Notes every call, and its own end. It skips the members called "skip".
template <class Base>
class Tracer : public Base
{
public:
    Tracer(KyAssetFile& file, QStringList& trace) : Base(file), m_trace(trace) {}
    // The entry shows when the reader deletes an object it was given, which is how the tests see
    // that a bracket was closed.
    ~Tracer() override { m_trace += "end"; }

    bool addMember(const QString& name, bool value) override { return note(name + (value ? " yes" : " no")); }
    bool addMember(const QString& name, double value) override { return note(name + ' ' + QString::number(value)); }
    bool addMember(const QString& name, const QString& value) override { return note(name + ' ' + value); }
    // Seventeen significant digits identify a double exactly; the shorter default format would
    // break the float round trip below.
    bool addItem(double value) override { return note(QString::number(value, 'g', 17)); }
    KyAssetJsonObject* startMemberObject(const QString& name) override { return child<KyAssetJsonObject>(name); }
    KyAssetJsonArray* startMemberArray(const QString& name) override { return child<KyAssetJsonArray>(name); }
    KyAssetJsonArray* startArray() override { return child<KyAssetJsonArray>("item"); }

private:
    bool note(const QString& event)
    {
        m_trace += event;
        return true;
    }
    template <class Child>
    Child* child(const QString& name)
    {
        // A null result tells the reader to pass over the whole value. The name is tested first,
        // so a skipped member leaves no entry. A new child writes to the same list and file as its
        // parent, and the reader takes ownership of it.
        return name != "skip" && note(name) ? new Tracer<Child>(this->getFile(), m_trace) : nullptr;
    }

    QStringList& m_trace;
};

// The text is taken by value because QBuffer needs an array it may modify.
bool read(QByteArray text, KyAssetJsonObject& root)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return kyReadJson(buffer, root);
}

// The root refers to the trace and the file, so both are declared before it: they exist when it is
// built and outlive it, as its destructor still adds an entry. Tests read the trace while the root
// lives, so its own "end" is not in it.
struct Reading {
    explicit Reading(const QByteArray& text) { read(text, root); }

    QStringList trace;
    KyAssetFile file;
    Tracer<KyAssetJsonObject> root{file, trace};
};

struct Writing {
    Writing() { buffer.open(QIODevice::WriteOnly); }

    QBuffer buffer;
    KyJsonWriter json{buffer};
};

TEST(JsonReader, ReportsInFileOrderAndEndsEachReaderAtItsBracket)
{
    // "z" comes before "a" in the trace, so members are not sorted. Nothing inside "skip" is
    // reported, and the null member leaves no entry.
    const Reading reading(
        R"({"z": -1.5e2, "a": [[1], 2], "skip": {"x": [3]}, "n": null, "o": {"t": "\u00e9"}, "b": true})");
    EXPECT_EQ(reading.file.getFailure(), "");
    EXPECT_EQ(reading.trace.join('|'), "z -150|a|item|1|end|2|end|o|t \u00e9|end|b yes");
}

TEST(JsonReader, SkipsAByteOrderMarkOnlyAtTheStart)
{
    const Reading marked("\xEF\xBB\xBF{\"a\": 1}");
    EXPECT_EQ(marked.file.getFailure(), "");
    EXPECT_EQ(marked.trace.join('|'), "a 1");
    // After the mark the text is empty, which counts as cut off.
    EXPECT_THAT(Reading("\xEF\xBB\xBF").file.getFailure().toStdString(), HasSubstr("cut off"));
    EXPECT_THAT(Reading("{} \xEF\xBB\xBF").file.getFailure().toStdString(), HasSubstr("line 1"));
}

TEST(JsonReader, NamesTheCauseOfAFailure)
{
    // Both 1e999 and 9e308 exceed the largest double, about 1.8e308, yet they are reported
    // differently. The million brackets sit in a skipped member, so the depth limit has to hold
    // there as well.
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "cut off"},
        {R"({"a": [1, 2)", "cut off"},
        {"{\n\"a\": NaN}", "line 2"},
        {R"({"a": 1e999})", "too big"},
        {R"({"a": 9e308})", "out of range"},
        {"{} {}", "line 1"},
        {"[1]", "JSON object"},
        {R"({"skip": )" + QByteArray(1000000, '['), "nested too deeply"},
    };
    for (const auto& [text, cause] : cases)
        EXPECT_THAT(Reading(text).file.getFailure().toStdString(), HasSubstr(cause)) << text.left(20).constData();
    // Text that breaks off inside two arrays must still end both of their readers.
    EXPECT_EQ(Reading(R"({"a": [[1)").trace.count("end"), 2);
}

TEST(JsonWriter, EveryFloatReadsBackExactly)
{
    // The fixed seed gives the same values in each run. Random bit patterns reach tiny and huge
    // exponents alike; infinities and NaN are dropped because the writer refuses them.
    std::mt19937 random(1);
    std::vector<float> values;
    while (values.size() < 20000) {
        const std::uint32_t bits = random();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    Writing writing;
    writing.json.startObject();
    writing.json.startMemberArray("values");
    for (const float value : values)
        writing.json.addItem(value);
    writing.json.finishArray();
    ASSERT_TRUE(writing.json.finishObject());

    const Reading reading(writing.buffer.data());
    // The two extra entries are the array's name before the values and its "end" after them, so
    // value i is at i + 1.
    ASSERT_EQ(reading.trace.size(), int(values.size()) + 2);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(float(reading.trace[int(i) + 1].toDouble()), values[i]);
}

TEST(JsonWriter, TheFirstFailureSticks)
{
    // Besides the two numbers JSON cannot express, an item without an array and a closing bracket
    // of the wrong kind must fail too.
    const std::function<void(IKyJsonIO&)> faults[] = {
        [](IKyJsonIO& json) { json.addMember("a", qQNaN()); },
        [](IKyJsonIO& json) { json.addMember("a", std::numeric_limits<float>::infinity()); },
        [](IKyJsonIO& json) { json.addItem(1); },
        [](IKyJsonIO& json) { json.finishArray(); },
    };
    for (const auto& fault : faults) {
        Writing writing;
        writing.json.startObject();
        fault(writing.json);
        // A valid member after the fault must not clear the error.
        writing.json.addMember("b", 1);
        EXPECT_FALSE(writing.json.finishObject());
        EXPECT_TRUE(writing.json.hasError());
    }
}

TEST(WeightMapBlock, TakesWhatFitsAndRefusesTheRestWithItsPlace)
{
    const KyWeightMapPtr map = new KyWeightMap(4);
    // Each block gets a new file object, so a failure cannot carry over to the next one. The map
    // is shared between the calls.
    const auto failureOf = [&](const char* block) {
        KyAssetFile file;
        {
            // A check that spans the block is made as its reader goes.
            const std::unique_ptr<KyAssetJsonObject> reader(KyAssetOutFile::createWeightMapReader(map, file));
            read(block, *reader);
        }
        return file.getFailure().toStdString();
    };
    EXPECT_EQ(failureOf(R"({"count": 3, "values": [[0, 7], [1, 65535], [3, 0.4]], "other": [1, true]})"), "");
    // The weight 0.4 is stored as the whole number 0, and vertex 2, which the block leaves out,
    // stays 0. The unknown member "other" is no failure.
    EXPECT_THAT(std::vector(map->getConstWeights(), map->getConstWeights() + 4), ElementsAre(7, 65535, 0, 0));

    // Places count from zero, pair first: "values[1][0]" is the vertex of the second pair. The
    // count can be compared with the pairs only once the block has ended, as either member may
    // come first.
    const struct {
        const char* block;
        const char* failure;
    } faults[] = {
        {R"({"values": [[1, 1e30]]})", R"("values[0][1]" is 1e+30, but should be a weight from 0 to 65535)"},
        {R"({"values": [[2, -5]]})", R"("values[0][1]" is -5, but should be a weight)"},
        {R"({"values": [[0, 1], [4, 9]]})", R"("values[1][0]" is 4, but should be a vertex from 0 to 3)"},
        {R"({"values": [[-1, 9]]})", R"("values[0][0]" is -1, but should be a vertex)"},
        {R"({"values": [[1.5, 9]]})", R"("values[0][0]" is 1.5, but should be a vertex)"},
        {R"({"values": [[3]]})", R"("values[0]" holds 1 numbers, but should be a pair [vertex, weight])"},
        {R"({"values": [[3, 1, 2]]})", R"("values[0]" holds 3 numbers)"},
        {R"({"values": [[3, "1"]]})", R"("values[0][1]" is a text, but should be a number)"},
        {R"({"values": [7]})", R"("values[0]" is a number, but should be a pair [vertex, weight])"},
        {R"({"values": {}})", R"("values" is an object, but should be an array of pairs)"},
        {R"({"values": [[1, 2]], "values": []})", R"("values" is given twice)"},
        {R"({"count": 2, "values": [[1, 2]]})", R"(holds 1 pairs, but its "count" is 2)"},
        {R"({"count": "2"})", R"("count" is a text, but should be a whole number)"},
        {R"({"count": null})", R"("count" is null, but should be a whole number)"},
    };
    for (const auto& fault : faults)
        EXPECT_THAT(failureOf(fault.block), HasSubstr(fault.failure)) << fault.block;
}

} // namespace
