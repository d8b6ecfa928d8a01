/*
 * Turns OBJ text into a facet mesh, one statement at a time. `kyReadObj` joins continued lines
 * into statements and hands each to a single `ObjParser`, which eats words from the front of a
 * text view and feeds vertices, UVs, faces and lines to a mesh builder. Indices are checked
 * against what the builder holds so far, so statements must be parsed in file order. The views
 * point into the statement's buffer, which has to outlive the call that parses it.
 */
#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyMeshBuilder.h"
#include "kycore/io/KyObjFile.h"

#include <QFile>

#include <charconv>
#include <optional>
#include <string_view>

namespace {

using Text = std::string_view;

constexpr Text blanks = " \t\r\n";

QString toQString(Text text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

/// Removes and returns what lies before the first separator, and drops that separator.
Text takeUntil(Text& text, Text separators)
{
    // Without a separator `find_first_of` gives npos, so the whole text is taken, and the `min`
    // below keeps the removal within it. With "/" as separator, "3//5" gives "3" and leaves "/5";
    // the next call gives an empty text and leaves "5".
    const Text taken = text.substr(0, text.find_first_of(separators));
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

/// Empty at the end of the line and at a comment.
Text takeWord(Text& line)
{
    // A "#" starts a comment only at the front of a word, so "a#b" stays one word. It is not
    // consumed, so further calls on the line keep returning an empty text.
    line.remove_prefix(std::min(line.find_first_not_of(blanks), line.size()));
    return line.empty() || line.front() == '#' ? Text() : takeUntil(line, blanks);
}

template <class Number>
Number parse(Text word)
{
    if (word.empty())
        throw KyIOError("a number is missing");
    const char* const end = word.data() + word.size();
    Number value{};
    // `from_chars` takes no leading plus, so "+5" is parsed from its second character. It stops
    // quietly at the first character that does not fit, and only the comparison with `end` refuses
    // "1.5x", or "2.0" where an integer is due.
    const auto result = std::from_chars(word.data() + (word.front() == '+'), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        throw KyIOError(QString("\"%1\" is not a valid number").arg(toQString(word)));
    return value;
}

/// OBJ counts from 1, or backwards from the last item so far.
int parseIndex(Text word, int count)
{
    const int index = parse<int>(word);
    // With 8 items, 8 and -1 both give 7, and -8 gives 0, while 0, 9 and -9 are refused. An
    // element therefore cannot refer to a point that comes later in the file.
    if (index == 0 || index > count || index < -count)
        throw KyIOError(QString("index %1 is out of range").arg(index));
    return index > 0 ? index - 1 : count + index;
}

class ObjParser
{
public:
    void parseStatement(Text line)
    {
        const Text keyword = takeWord(line);
        if (keyword == "v")
            parseVertex(line);
        else if (keyword == "vt")
            parseUV(line);
        else if (keyword == "f")
            m_builder.addFace(parseElement(line));
        else if (keyword == "l")
            m_builder.addLine(parseElement(line));
        else if (keyword == "usemtl")
            m_nextMaterial = groupName(line);
        else if (keyword == "g")
            m_nextFaceGroup = groupName(line);
    }

    KyFacetMeshPtr finish()
    {
        if (m_builder.vertexCount() == 0)
            throw KyIOError("the file holds no vertices");
        return m_builder.finish();
    }

private:
    static QString groupName(Text line)
    {
        // Takes the rest of the line rather than one word, so "g left arm" names the single group
        // "left arm", and a "#" belongs to the name.
        const QString name = toQString(line).trimmed();
        return name.isEmpty() ? KyFacetMesh::defaultGroupName : name;
    }

    void parseVertex(Text line)
    {
        double position[3];
        for (double& coordinate : position)
            coordinate = parse<double>(takeWord(line));
        m_builder.addVertex(position[0], position[1], position[2]);
    }

    void parseUV(Text line)
    {
        const double u = parse<double>(takeWord(line));
        const Text v = takeWord(line);
        m_builder.addUV(u, v.empty() ? 0 : parse<double>(v));
    }

    // Returns the one element that is reused for all faces and lines, so the reference holds good
    // only until the next call. The groups are entered here, before the caller adds the element to
    // the builder.
    const KyMeshBuilder::Element& parseElement(Text line)
    {
        enterGroups();
        m_element.vertices.clear();
        m_element.uvs.clear();
        for (Text corner = takeWord(line); !corner.empty(); corner = takeWord(line)) {
            // Each call shortens `corner`: "5/2/9" yields "5", then "2", and the "9" is never
            // looked at. In "5" and "5//9" the second text is empty, which is stored as -1 to keep
            // both lists the same length.
            m_element.vertices.push_back(parseIndex(takeUntil(corner, "/"), m_builder.vertexCount()));
            const Text uv = takeUntil(corner, "/");
            m_element.uvs.push_back(uv.empty() ? -1 : parseIndex(uv, m_builder.uvCount()));
        }
        return m_element;
    }

    /// A group is made only when it gets a member.
    void enterGroups()
    {
        // The exchange empties the pending name, so the builder hears of a change once, and of two
        // `usemtl` in a row only the last counts.
        if (const auto name = std::exchange(m_nextMaterial, {}))
            m_builder.useMaterial(*name);
        if (const auto name = std::exchange(m_nextFaceGroup, {}))
            m_builder.useFaceGroup(*name);
    }

    KyMeshBuilder m_builder;
    KyMeshBuilder::Element m_element;
    std::optional<QString> m_nextMaterial;
    std::optional<QString> m_nextFaceGroup;
};

/// A line, joined with the following ones for as long as it ends in a backslash.
QByteArray readStatement(QFile& file, qint64& lineNumber)
{
    QByteArray statement;
    do {
        // Does nothing on the first pass, when the statement is empty, and later removes the
        // backslash. The blank put before each line keeps words apart at a join, and is why a
        // comment is recognised by " #"; a comment ending in a backslash does not swallow the next
        // line.
        statement.chop(1);
        statement += ' ' + file.readLine().trimmed();
        ++lineNumber;
    } while (statement.endsWith('\\') && !statement.startsWith(" #"));
    if (file.error() != QFile::NoError)
        throw KyIOError(file.errorString());
    return statement;
}

void skipByteOrderMark(QFile& file)
{
    // Left in place, the mark would stick to the first keyword, and that statement would be
    // skipped as unknown.
    const QByteArray mark = "\xEF\xBB\xBF";
    if (file.peek(mark.size()) == mark)
        file.skip(mark.size());
}

} // namespace

KyFacetMeshPtr kyReadObj(const QString& path)
{
    return kyWithFile("import", path, [&] {
        QFile file(path);
        kyOpenForReading(file);
        skipByteOrderMark(file);

        ObjParser parser;
        qint64 lineNumber = 0;
        try {
            while (!file.atEnd()) {
                const QByteArray statement = readStatement(file, lineNumber);
                parser.parseStatement(Text(statement.constData(), std::size_t(statement.size())));
            }
        } catch (const KyIOError& error) {
            // The number counts lines of the file, so for a joined statement it is that of its
            // last line.
            throw KyIOError(QString("line %1: %2").arg(QString::number(lineNumber), error.what()));
        }
        return parser.finish();
    });
}
