#include "kycore/io/KyJsonReader.h"

#include <QIODevice>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t maxDepth = 64;
constexpr qint64 chunkSize = 64 * 1024;

/// A device as RapidJSON's input stream.
class DeviceInput
{
public:
    using Ch = char;

    DeviceInput(QIODevice& device, KyAssetFile& file) : m_device(device), m_file(file)
    {
        refill();
        skipByteOrderMark();
    }

    char Peek() const { return *m_next; }
    char Take()
    {
        const char taken = *m_next;
        m_line += taken == '\n';
        if (++m_next >= m_end)
            refill();
        return taken;
    }
    std::size_t Tell() const { return m_offset + std::size_t(m_next - m_chunk.data()); }
    qint64 line() const { return m_line; }
    bool atEnd() const { return m_end == m_chunk.data(); }

    // Only in-place parsing writes to its input.
    char* PutBegin() { return nullptr; }
    void Put(char) {}
    std::size_t PutEnd(char*) { return 0; }

private:
    /// Some editors start a UTF-8 file with one; it is no part of the JSON text.
    void skipByteOrderMark()
    {
        constexpr std::string_view mark = "\xEF\xBB\xBF";
        if (std::string_view(m_next, std::size_t(m_end - m_next)).substr(0, mark.size()) == mark)
            m_next += mark.size();
        if (m_next == m_end)
            refill();
    }

    void refill()
    {
        m_offset += std::size_t(m_end - m_chunk.data());
        const qint64 count = m_device.read(m_chunk.data(), chunkSize);
        if (count < 0)
            m_file.fail(m_device.errorString());
        if (count <= 0)
            m_chunk[0] = '\0';
        m_next = m_chunk.data();
        m_end = m_next + std::max<qint64>(count, 0);
    }

    QIODevice& m_device;
    KyAssetFile& m_file;
    std::vector<char> m_chunk = std::vector<char>(chunkSize);
    const char* m_next = m_chunk.data();
    const char* m_end = m_chunk.data();
    std::size_t m_offset = 0;
    qint64 m_line = 1;
};

/// Hands RapidJSON's events to the reader of the innermost open container.
class Dispatcher : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Dispatcher>
{
public:
    explicit Dispatcher(KyAssetJsonObject& root) : m_root(root), m_file(root.getFile())
    {
        m_open.reserve(maxDepth);
        m_file.setWhere([this] { return where(); });
    }
    ~Dispatcher()
    {
        while (!m_open.empty())
            m_open.pop_back();
        m_file.setWhere({});
    }

    bool Null() { return add(nullptr); }
    bool Bool(bool value) { return add(value); }
    bool String(const char* text, unsigned length, bool) { return add(QString::fromUtf8(text, int(length))); }
    bool RawNumber(const char* text, unsigned length, bool)
    {
        double value = 0;
        if (std::from_chars(text, text + length, value).ec == std::errc())
            return add(value);
        return refuse("a number is out of range");
    }
    bool Key(const char* text, unsigned length, bool)
    {
        m_name = QString::fromUtf8(text, int(length));
        return true;
    }

    bool StartObject()
    {
        if (!m_open.empty())
            return open(true);
        m_open.push_back({&m_root, nullptr, true, {}, -1, 0, {}});
        return true;
    }
    bool StartArray() { return m_open.empty() ? refuseTopLevel() : open(false); }
    bool EndObject(unsigned) { return close(); }
    bool EndArray(unsigned) { return close(); }

private:
    struct Container {
        KyAssetJsonItem* reader; ///< Null while skipping.
        std::unique_ptr<KyAssetJsonItem> owned;
        bool isObject;
        QString name;   ///< Its member name in the object around it, or empty for an item of an array.
        int index = -1; ///< Its place in the array around it.
        int items = 0;  ///< Of an array: how many it has had so far.
        /// Of an object: the members that its reader took, which no later member may name again.
        std::vector<QString> taken;
    };

    /// The path of the member or item at hand, from the root's members down.
    QString where() const
    {
        QString path;
        const auto append = [&](const QString& name, int index) {
            if (index >= 0)
                path += QString("[%1]").arg(index);
            else
                path += (path.isEmpty() ? "" : ".") + name;
        };
        for (std::size_t i = 1; i < m_open.size(); ++i)
            append(m_open[i].name, m_open[i].index);
        if (!m_open.empty() && !m_closing)
            append(m_name, m_open.back().isObject ? -1 : m_open.back().items - 1);
        return path;
    }

    /// A member that the reader took, and that is given twice, would leave which one counts to chance. A known member
    /// or an item that it did not take is of the wrong kind.
    bool noteTaken(bool taken, const char* kind)
    {
        const Container& container = m_open.back();
        // The items of arrays, which the bulk of a file is, need nothing more.
        if (!container.reader || (taken && !container.isObject))
            return true;
        return checkTaken(taken, kind);
    }

    bool checkTaken(bool taken, const char* kind)
    {
        Container& container = m_open.back();
        if (!taken) {
            QString expected;
            if (container.isObject)
                expected = static_cast<const KyAssetJsonObject*>(container.reader)->expectedMember(m_name);
            else
                expected = static_cast<const KyAssetJsonArray*>(container.reader)->expectedItem();
            if (container.isObject && expected.isEmpty())
                return true;
            if (expected.isEmpty())
                return refuse(QString("\"%1\" is %2, which does not belong there").arg(where(), kind));
            return refuse(QString("\"%1\" is %2, but should be %3").arg(where(), kind, expected));
        }
        if (!container.isObject)
            return true;
        if (std::find(container.taken.begin(), container.taken.end(), m_name) != container.taken.end())
            return refuse(QString("\"%1\" is given twice").arg(where()));
        container.taken.push_back(m_name);
        return true;
    }

    static const char* kindOf(bool) { return "true or false"; }
    static const char* kindOf(double) { return "a number"; }
    static const char* kindOf(const QString&) { return "a text"; }
    static const char* kindOf(std::nullptr_t) { return "null"; }

    bool refuse(const QString& cause)
    {
        m_file.fail(cause);
        return false;
    }
    bool refuseTopLevel() { return refuse("the file does not hold a JSON object"); }

    template <class Value>
    bool add(const Value& value)
    {
        if (m_open.empty())
            return refuseTopLevel();
        Container& container = m_open.back();
        if (!container.isObject)
            ++container.items;
        bool taken = false;
        if (container.reader && container.isObject)
            taken = container.reader->addMember(m_name, value);
        else if (container.reader)
            taken = container.reader->addItem(value);
        return noteTaken(taken, kindOf(value)) && !m_file.hasFailed();
    }

    KyAssetJsonItem* createReader(bool forObject)
    {
        Container& parent = m_open.back();
        if (!parent.isObject)
            ++parent.items;
        if (!parent.reader)
            return nullptr;
        if (forObject)
            return parent.isObject ? parent.reader->startMemberObject(m_name) : parent.reader->startObject();
        return parent.isObject ? parent.reader->startMemberArray(m_name) : parent.reader->startArray();
    }

    bool open(bool isObject)
    {
        if (m_open.size() == maxDepth)
            return refuse("the data is nested too deeply");
        KyAssetJsonItem* reader = createReader(isObject);
        std::unique_ptr<KyAssetJsonItem> owned(reader);
        if (!noteTaken(reader != nullptr, isObject ? "an object" : "an array"))
            return false;
        if (reader && reader->skipsAll())
            reader = nullptr;
        const Container& parent = m_open.back();
        const bool inObject = parent.isObject;
        m_open.push_back({reader,
                          std::move(owned),
                          isObject,
                          inObject ? m_name : QString(),
                          inObject ? -1 : parent.items - 1,
                          0,
                          {}});
        return !m_file.hasFailed();
    }

    /// The reader goes while its container is still open, so that what its destructor refuses is placed there.
    bool close()
    {
        m_closing = true;
        m_open.back().owned.reset();
        m_closing = false;
        m_open.pop_back();
        return !m_file.hasFailed();
    }

    KyAssetJsonObject& m_root;
    KyAssetFile& m_file;
    std::vector<Container> m_open;
    QString m_name;
    bool m_closing = false;
};

} // namespace

bool kyReadJson(QIODevice& source, KyAssetJsonObject& root)
{
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    KyAssetFile& file = root.getFile();
    DeviceInput input(source, file);
    try {
        Dispatcher dispatcher(root);
        const rapidjson::ParseResult result = rapidjson::Reader().Parse<flags>(input, dispatcher);
        if (!result && input.atEnd())
            file.fail("the file is cut off");
        else if (!result)
            file.fail(QString("line %1: %2").arg(input.line()).arg(rapidjson::GetParseError_En(result.Code())));
    } catch (const std::bad_alloc&) {
        file.fail("there is not enough memory");
    }
    return !file.hasFailed();
}
