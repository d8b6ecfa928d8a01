/*
 * Reads a scene file into a tree of records in one streaming pass, then answers typed queries on
 * that tree. A static table of schemas tells which members each kind of object may hold.
 * ObjectReader and ArrayReader follow it while the JSON streams: they store known members in the
 * record they were made for and pass a plug-in's blocks to that record's IO. Both keep references
 * into the tree, so a record must not move while its own reader is at work. The queries come after
 * the reading and throw KyIOError with the member's path when a stored value does not fit.
 */
#include "kycore/io/KyJsonRecord.h"

#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyJsonReader.h"
#include "kycore/math/KyVec3.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <limits>
#include <type_traits>

/// The members that the scene reader knows in one kind of object. Others are skipped while the file streams, so that
/// what a reader does not know costs no memory.
struct KyJsonRecord::Schema {
    /// Members that hold a value, or an array of numbers or texts.
    QSet<QString> values;
    /// Members that hold an object, or an array of objects, of the given kind.
    QHash<QString, const Schema*> records;
    /// Keeps every member that holds a value, whatever its name.
    bool open = false;

    /// The kinds of a scene file, which docs/scene-files.md describes; the root is the file's object.
    static const Schema& sceneFile();
};

const KyJsonRecord::Schema& KyJsonRecord::Schema::sceneFile()
{
    // The kinds point at one another inside this one object, so it is built in place on the first
    // call and must not be copied or moved: the pointers would still lead to the old object.
    static const struct Kinds {
        Schema root, node, object, shape, element, provider, modifier, binding, selectionPair, mesh, table, engine,
            link, property, presentation, mapModifier, dataItem, dataValues;

        /// An element's own members: its properties and data; "definition" and "instance" go to a plug-in's IO.
        void makeElement(Schema& kind, const QStringList& values, const QHash<QString, const Schema*>& records)
        {
            // The names that all element kinds share come first, then the kind's own. A provider
            // thus ends up with eight values, these seven and "group". "type" has to be among
            // them, or store() would drop the text after it has chosen the IO.
            kind.values = QSet<QString>{"class", "id", "name", "label", "type", "asset", "asset_encrypted"};
            for (const QString& value : values)
                kind.values.insert(value);
            kind.records = records;
            // Added after the assignment above, which replaces the whole table and would wipe them
            // out.
            kind.records.insert("properties", &property);
            kind.records.insert("data", &dataItem);
        }

        // Only addresses are taken here, so a kind may be referred to before it is filled, as
        // `node` is by the root. The fields themselves all exist before this body runs.
        Kinds()
        {
            root.values = {"format", "version", "time", "time_step", "play_start", "play_end", "selection"};
            root.records = {{"nodes", &node}, {"engines", &engine}, {"links", &link}};
            makeElement(node, {"origin", "end_point", "children", "follow_target", "disable_morph_projection"},
                        {{"presentation", &presentation}, {"selection_map", &selectionPair}, {"object", &object}});
            selectionPair.values = {"face_group", "node"};
            makeElement(object, {}, {{"shapes", &shape}, {"modifiers", &modifier}});
            makeElement(shape, {"current"}, {{"mesh", &mesh}, {"materials", &element}, {"providers", &provider}});
            // Materials and the elements of engines have nothing beyond the shared members.
            makeElement(element, {}, {});
            makeElement(provider, {"group"}, {});
            makeElement(modifier, {"section", "vertex_count", "deltas"}, {{"bindings", &binding}});
            binding.values = {"bone", "weights"};
            mesh.values = {"name", "vertices", "uvs", "materials", "face_groups"};
            // Faces and lines are stored in the same columns, so one kind serves both.
            mesh.records = {{"faces", &table}, {"lines", &table}};
            table.values = {"sizes", "vertices", "uvs", "materials", "face_groups", "flags", "cages"};
            engine.values = {"class"};
            engine.records = {{"elements", &element}};
            link.values = {"element", "property", "source_element", "source_property", "operation", "scalar"};
            property.values = {"name",
                               "class",
                               "private",
                               "label",
                               "path",
                               "hidden",
                               "animatable",
                               "user",
                               "default",
                               "min",
                               "max",
                               "clamped",
                               "display_as_percent",
                               "sensitivity",
                               "mappable",
                               "must_have_map",
                               "texture_modifier_flags",
                               "auto_follow",
                               "items",
                               "item_values",
                               "value",
                               "pair",
                               "keys",
                               "map",
                               "map_layers"};
            property.records = {{"presentation", &presentation}, {"map_modifier", &mapModifier}};
            presentation.values = {"type", "label", "preferred_base", "color_a", "color_b"};
            mapModifier.values = {"offset",
                                  "scale",
                                  "inverted",
                                  "horizontal_tiles",
                                  "horizontal_tiling_offset",
                                  "vertical_tiles",
                                  "vertical_tiling_offset"};
            dataItem.values = {"name"};
            dataItem.records = {{"values", &dataValues}};
            // The names under "values" are not known beforehand, so any is kept. This goes for
            // single values only: startMemberArray turns down arrays in an open kind, and its
            // `records` are empty.
            dataValues.open = true;
        }
    } kinds;
    return kinds.root;
}

// Fills one record from the members of one JSON object. A member that it does not take is answered
// with false or null, and expectedMember then gives the kind that a known name should have had, or
// an empty text for an unknown one.
class KyJsonRecord::ObjectReader : public KyAssetJsonObject
{
public:
    /// Only the items of arrays can be elements; elsewhere "type" is a member like any other.
    ObjectReader(KyAssetFile& file, KyJsonRecord& record, const Schema& schema, bool mayHaveType = false)
        : KyAssetJsonObject(file), m_record(record), m_schema(schema), m_mayHaveType(mayHaveType)
    {
        // Taken at once, because where() follows the reading and will soon tell another place. The
        // record needs its own path for errors found long after the file has been read.
        m_record.m_path = file.where();
    }

    using KyAssetJsonObject::addMember;
    bool addMember(const QString& name, bool value) override { return store(name, value); }
    bool addMember(const QString& name, double value) override { return store(name, value); }
    bool addMember(const QString& name, const QString& value) override
    {
        // The IO is made as soon as the type streams by, since the "definition" and "instance"
        // that follow are handed straight to it. A type for which createIO gives null fails the
        // file.
        if (m_mayHaveType && name == "type" && !(m_record.m_io = KyIORegistry::createIO(value)))
            getFile().fail(QString("no plug-in knows the type \"%1\"").arg(value));
        return store(name, value);
    }

    KyAssetJsonObject* startMemberObject(const QString& name) override
    {
        if (name != "definition" && name != "instance") {
            const Schema* kind = m_schema.records.value(name);
            // A single object is appended to a list too, so that record() and records() find it in
            // the same way. The reader's reference to the new record holds because map entries
            // stay put and nothing else joins this list until the reader is done.
            return kind ? new ObjectReader(getFile(), m_record.m_arrays[name].records.emplace_back(), *kind) : nullptr;
        }
        // An IO without members of its own has no reader: all that the block holds is skipped.
        if (m_record.m_io) {
            KyAssetJsonObject* reader = m_record.m_io->createReader(this);
            return reader ? reader : new KyAssetJsonNullObject(getFile());
        }
        // The blocks are not kept, so an IO that came into being later in the object could no
        // longer receive them. The order in the file therefore matters.
        getFile().fail(QString("\"%1\" is not preceded by a \"type\"").arg(name));
        return nullptr;
    }

    KyAssetJsonArray* startMemberArray(const QString& name) override;

    QString expectedMember(const QString& name) const override
    {
        if (name == "definition" || name == "instance")
            return m_mayHaveType ? "an object" : QString();
        // An open kind, such as the "values" of a data item, is one object whose members have free
        // names, not a list.
        if (const Schema* kind = m_schema.records.value(name))
            return kind->open || singular().contains(name) ? "an object" : "an array of objects";
        if (m_schema.values.contains(name))
            return "a number, a text, true, false or an array of numbers or texts";
        return {};
    }

private:
    /// The members that hold one object; the others of `records` hold an array of them.
    static const QSet<QString>& singular()
    {
        static const QSet<QString> names{"object", "mesh", "presentation", "map_modifier"};
        return names;
    }

    // The variant keeps the type that the JSON had, which is how readValue later tells true from 1
    // and 1 from "1".
    bool store(const QString& name, const QVariant& value)
    {
        if (!m_schema.open && !m_schema.values.contains(name))
            return false;
        m_record.m_values.insert(name, value);
        return true;
    }

    KyJsonRecord& m_record;
    const Schema& m_schema;
    bool m_mayHaveType;
};

/// Keeps numbers and texts, and the objects of the kind given; an array of values has none.
class KyJsonRecord::ArrayReader : public KyAssetJsonArray
{
public:
    // A null `items` means an array of numbers and texts; otherwise each item has to be an object
    // of that kind. The two never mix, so addItem and startObject each look at it first.
    ArrayReader(KyAssetFile& file, Array& array, const Schema* items)
        : KyAssetJsonArray(file), m_array(array), m_items(items)
    {}

    using KyAssetJsonArray::addItem;
    bool addItem(double value) override
    {
        if (m_items)
            return false;
        m_array.numbers.push_back(value);
        return true;
    }
    bool addItem(const QString& value) override
    {
        if (m_items)
            return false;
        m_array.texts += value;
        return true;
    }
    KyAssetJsonObject* startObject() override
    {
        // Appending may move the earlier records of the list, which does no harm as their readers
        // have finished by then. Items are the objects that may choose an IO by "type".
        return m_items ? new ObjectReader(getFile(), m_array.records.emplace_back(), *m_items, true) : nullptr;
    }
    QString expectedItem() const override { return m_items ? "an object" : "a number or a text"; }

private:
    Array& m_array;
    const Schema* m_items;
};

// Defined after ArrayReader because the two readers create each other.
KyAssetJsonArray* KyJsonRecord::ObjectReader::startMemberArray(const QString& name)
{
    const Schema* items = m_schema.records.value(name);
    if (!items && (m_schema.open || !m_schema.values.contains(name)))
        return nullptr;
    // Looking up the name makes the entry even if no item follows, so has() is true for a member
    // given as [].
    return new ArrayReader(getFile(), m_record.m_arrays[name], items);
}

KyJsonRecord KyJsonRecord::readFile(const QString& path)
{
    QFile source(path);
    kyOpenForReading(source);

    // Declared ahead of the reader, which fills it through a reference, so that it outlives the
    // reader.
    KyJsonRecord root;
    KyAssetFile file(path);
    ObjectReader reader(file, root, Schema::sceneFile());
    if (!kyReadJson(source, reader))
        throw KyIOError(file.getFailure());
    return root;
}

namespace {

template <class Value>
const char* kindName()
{
    if constexpr (std::is_same_v<Value, bool>)
        return "true or false";
    else if constexpr (std::is_same_v<Value, double>)
        return "a number";
    else
        return "a text";
}

QString kindOf(const QVariant& value)
{
    // The reader stores just these three types as values.
    switch (value.userType()) {
    case QMetaType::Bool: return "true or false";
    case QMetaType::Double: return "a number";
    case QMetaType::QString: return "a text";
    default: return "an array";
    }
}

} // namespace

template <class Value>
void KyJsonRecord::readValue(const QString& name, Value& value) const
{
    // Absence is no error here: the caller's value stays as its default.
    if (!has(name))
        return;
    const QVariant stored = m_values.value(name);
    // has() is also true for arrays, which are not in m_values, hence the second look. The types
    // must match exactly, since QVariant would otherwise turn the text "5" into the number 5. A
    // "label" of [1] read as a text gives: "label" is an array, but should be a text.
    if (!m_values.contains(name) || stored.userType() != qMetaTypeId<Value>())
        refuse(name, QString("%1, but should be %2")
                         .arg(m_values.contains(name) ? kindOf(stored) : "an array", kindName<Value>()));
    value = stored.value<Value>();
}

void KyJsonRecord::read(const QString& name, bool& value) const
{
    readValue(name, value);
}

void KyJsonRecord::read(const QString& name, int& value) const
{
    // JSON numbers are stored as double, so the present value goes in as the fallback and comes
    // back unchanged if the member is absent: a double holds every 32-bit int exactly.
    value = toInt(get<double>(name, value), name);
}

void KyJsonRecord::read(const QString& name, float& value) const
{
    // The fallback passes through toFloat as well, so it has to be finite.
    value = toFloat(get<double>(name, value), name);
}

void KyJsonRecord::read(const QString& name, double& value) const
{
    readValue(name, value);
}

void KyJsonRecord::read(const QString& name, QString& value) const
{
    readValue(name, value);
}

void KyJsonRecord::read(const QString& name, KyVec3& value) const
{
    // Without this test an absent member would look like an array of no numbers and be refused
    // below. A member given as [] is refused there.
    if (!has(name))
        return;
    const std::vector<double>& coordinates = numbers(name);
    if (coordinates.size() != 3)
        refuse(name, QString("an array of %1 numbers, but should be one of three").arg(coordinates.size()));
    for (int axis = 0; axis < 3; ++axis)
        value[axis] = toFloat(coordinates[axis], name);
}

// Finds without inserting, so that asking for a member does not make it present. Absent members
// share one empty array that lives as long as the program, which lets callers hold the reference.
const KyJsonRecord::Array& KyJsonRecord::array(const QString& name) const
{
    static const Array empty;
    if (m_values.contains(name))
        refuse(name, kindOf(m_values.value(name)) + ", but should be an array");
    const auto found = m_arrays.find(name);
    return found == m_arrays.end() ? empty : found->second;
}

const std::vector<double>& KyJsonRecord::numbers(const QString& name, std::size_t stride) const
{
    const Array& items = array(name);
    if (!items.texts.isEmpty() || !items.records.empty())
        refuse(name, "an array that holds more than numbers, but should hold numbers only");
    // With a stride of 3, six numbers pass and seven are refused, as 7 % 3 is 1. None at all pass
    // too. The stride must not be 0.
    if (items.numbers.size() % stride != 0)
        refuse(name, QString("an array of %1 numbers, but should hold a multiple of %2")
                         .arg(QString::number(items.numbers.size()), QString::number(stride)));
    return items.numbers;
}

std::vector<int> KyJsonRecord::integers(const QString& name) const
{
    std::vector<int> result;
    result.reserve(numbers(name).size());
    for (const double number : numbers(name))
        result.push_back(toInt(number, name));
    return result;
}

const KyJsonRecord* KyJsonRecord::record(const QString& name) const
{
    // The pointer leads into this record's own list, so it is good only while this record lives.
    return records(name).empty() ? nullptr : &records(name).back();
}

int KyJsonRecord::toInt(double number, const QString& name) const
{
    // The range is tested before the conversion, which is undefined for a double that int cannot
    // hold. 3.0 gives 3; 2.5 is refused because int(2.5) is 2; 2147483648 is refused as one above
    // the largest int.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max() || number != int(number))
        refuse(name, QString("%1, but should be a whole number from %2 to %3")
                         .arg(KyAssetFile::numberText(number), QString::number(std::numeric_limits<int>::min()),
                              QString::number(std::numeric_limits<int>::max())));
    return int(number);
}

float KyJsonRecord::toFloat(double number, const QString& name) const
{
    const auto narrowed = static_cast<float>(number);
    // A number such as 1e39 becomes infinite when narrowed and is refused. Mere loss of precision
    // is accepted: 0.1 is rounded and 1e-50 becomes 0.
    if (!std::isfinite(narrowed))
        refuse(name, QString("%1, beyond the range of single precision").arg(KyAssetFile::numberText(number)));
    return narrowed;
}

QString KyJsonRecord::pathOf(const QString& name) const
{
    // With an empty path the name stands alone, without a leading dot.
    return m_path.isEmpty() ? name : m_path + '.' + name;
}

void KyJsonRecord::refuse(const QString& name, const QString& what) const
{
    if (what.isEmpty())
        throw KyIOError(QString("the value of \"%1\" is not valid").arg(pathOf(name)));
    // Passing both texts in one arg() call fills both places at once, so a "%2" inside a member's
    // name is left as it is.
    throw KyIOError(QString("\"%1\" is %2").arg(pathOf(name), what));
}
