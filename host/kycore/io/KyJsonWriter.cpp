/*
 * Writes JSON through RapidJSON's PrettyWriter into a buffer that goes to the device chunk by
 * chunk. Data remembers the open containers and whether a name awaits its value, and checks each
 * call against them first, as RapidJSON merely asserts on misuse. The first error sticks: later
 * calls add nothing, so a caller may check once at the end. Finishing the outermost container
 * flushes the buffer.
 */
#include "kycore/io/KyJsonWriter.h"

#include <QIODevice>

#include <rapidjson/prettywriter.h>

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

/// A device as RapidJSON's output stream.
class DeviceOutput
{
public:
    using Ch = char;

    DeviceOutput(QIODevice& device, QString& error) : m_device(device), m_error(error) {}

    void Put(char character)
    {
        if (m_count == m_chunk.size())
            Flush();
        m_chunk[m_count++] = character;
    }

    void Flush()
    {
        // A short write counts as a failure. After an error the chunk is dropped, but the count
        // still goes back to 0 so that Put has room.
        if (m_error.isEmpty() && m_device.write(m_chunk.data(), qint64(m_count)) != qint64(m_count))
            m_error = m_device.errorString();
        m_count = 0;
    }

private:
    QIODevice& m_device;
    QString& m_error;
    std::array<char, 64 * 1024> m_chunk;
    std::size_t m_count = 0;
};

} // namespace

struct KyJsonWriter::Data {
    struct Container {
        bool isObject;
        bool multiLine;
    };

    explicit Data(QIODevice& target) : output(target, error) { writer.SetIndent('\t', 1); }

    bool require(bool condition, const char* cause = "the data is not well formed")
    {
        if (!condition && error.isEmpty())
            error = cause;
        return error.isEmpty();
    }
    bool inObject() const { return !open.empty() && open.back().isObject; }

    bool beginValue()
    {
        // A value needs a name in an object and must have none in an array or at the top level.
        // IsComplete() bars a second top-level value.
        const bool fits = !writer.IsComplete() && inObject() == hasName;
        hasName = false;
        return require(fits);
    }

    void applyLayout()
    {
        // The format is a setting of the whole writer, so it is set anew whenever the innermost
        // container changes. Both callers do so after the bracket is written: an opening one
        // follows the outer layout, a closing one that of its own container.
        const bool multiLine = open.empty() || open.back().multiLine;
        writer.SetFormatOptions(multiLine ? rapidjson::kFormatDefault : rapidjson::kFormatSingleLineArray);
    }

    void start(bool isObject, bool multiLine)
    {
        if (!beginValue())
            return;
        isObject ? writer.StartObject() : writer.StartArray();
        open.push_back({isObject, multiLine});
        applyLayout();
    }

    bool finish(bool isObject)
    {
        if (!require(!open.empty() && open.back().isObject == isObject && !hasName))
            return false;
        isObject ? writer.EndObject() : writer.EndArray();
        open.pop_back();
        applyLayout();
        if (open.empty()) {
            output.Put('\n');
            output.Flush();
        }
        return error.isEmpty();
    }

    template <class Number>
    void addNumber(Number value)
    {
        // to_chars would write "inf" or "nan", which JSON does not have.
        if (!require(std::isfinite(value), "a number is not finite") || !beginValue())
            return;
        char text[32];
        // Gives the shortest text that reads back as the same value of its own type: the float
        // 0.1f becomes 0.1, not the longer digits of its double.
        const char* end = std::to_chars(std::begin(text), std::end(text), value).ptr;
        writer.RawValue(text, std::size_t(end - text), rapidjson::kNumberType);
    }

    void writeText(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    }

    // Declared in this order because `output` refers to `error` and `writer` to `output`.
    QString error;
    DeviceOutput output;
    rapidjson::PrettyWriter<DeviceOutput> writer{output};
    std::vector<Container> open;
    bool hasName = false;
};

KyJsonWriter::KyJsonWriter(QIODevice& target) : m_data(std::make_unique<Data>(target)) {}

KyJsonWriter::~KyJsonWriter() = default;

void KyJsonWriter::startObject(bool multiLine)
{
    m_data->start(true, multiLine);
}

void KyJsonWriter::startArray(bool multiLine)
{
    m_data->start(false, multiLine);
}

void KyJsonWriter::startMemberObject(const QString& name, bool multiLine)
{
    // If the name is refused, the error it leaves makes the start below do nothing.
    addName(name);
    startObject(multiLine);
}

void KyJsonWriter::startMemberArray(const QString& name, bool multiLine)
{
    addName(name);
    startArray(multiLine);
}

bool KyJsonWriter::finishObject()
{
    return m_data->finish(true);
}

bool KyJsonWriter::finishArray()
{
    return m_data->finish(false);
}

void KyJsonWriter::addItem(bool value)
{
    if (m_data->beginValue())
        m_data->writer.Bool(value);
}

void KyJsonWriter::addItem(int value)
{
    m_data->addNumber(value);
}

void KyJsonWriter::addItem(float value)
{
    m_data->addNumber(value);
}

void KyJsonWriter::addItem(double value)
{
    m_data->addNumber(value);
}

void KyJsonWriter::addItem(const QString& value)
{
    if (m_data->beginValue())
        m_data->writeText(value);
}

void KyJsonWriter::addName(const QString& name)
{
    if (!m_data->require(m_data->inObject() && !m_data->hasName))
        return;
    m_data->writeText(name);
    m_data->hasName = true;
}

bool KyJsonWriter::hasError() const
{
    return !m_data->error.isEmpty();
}

QString KyJsonWriter::getError() const
{
    return m_data->error;
}
