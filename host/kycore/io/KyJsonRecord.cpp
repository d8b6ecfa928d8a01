#include "kycore/io/KyJsonRecord.h"

#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyJsonReader.h"
#include "kycore/math/KyVec3.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <limits>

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
    static const struct Kinds {
        Schema root, node, object, shape, element, provider, modifier, binding, selectionPair, mesh, table, engine,
            link, property, presentation, mapModifier, dataItem, dataValues;

        /// An element's own members: its properties and data; "definition" and "instance" go to a plug-in's IO.
        void makeElement(Schema& kind, const QStringList& values, const QHash<QString, const Schema*>& records)
        {
            kind.values = QSet<QString>{"class", "id", "name", "label", "type", "asset", "asset_encrypted"};
            for (const QString& value : values)
                kind.values.insert(value);
            kind.records = records;
            kind.records.insert("properties", &property);
            kind.records.insert("data", &dataItem);
        }

        Kinds()
        {
            root.values = {"format", "version", "time", "time_step", "play_start", "play_end", "selection"};
            root.records = {{"nodes", &node}, {"engines", &engine}, {"links", &link}};
            makeElement(node, {"origin", "end_point", "children", "follow_target", "disable_morph_projection"},
                        {{"presentation", &presentation}, {"selection_map", &selectionPair}, {"object", &object}});
            selectionPair.values = {"face_group", "node"};
            makeElement(object, {}, {{"shapes", &shape}, {"modifiers", &modifier}});
            makeElement(shape, {"current"}, {{"mesh", &mesh}, {"materials", &element}, {"providers", &provider}});
            makeElement(element, {}, {});
            makeElement(provider, {"group"}, {});
            makeElement(modifier, {"section", "vertex_count", "deltas"}, {{"bindings", &binding}});
            binding.values = {"bone", "weights"};
            mesh.values = {"name", "vertices", "uvs", "materials", "face_groups"};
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
            dataValues.open = true;
        }
    } kinds;
    return kinds.root;
}

class KyJsonRecord::ObjectReader : public KyAssetJsonObject
{
public:
    /// Only the items of arrays can be elements; elsewhere "type" is a member like any other.
    ObjectReader(KyAssetFile& file, KyJsonRecord& record, const Schema& schema, bool mayHaveType = false)
        : KyAssetJsonObject(file), m_record(record), m_schema(schema), m_mayHaveType(mayHaveType)
    {}

    bool addMember(const QString& name, bool value) override { return store(name, value); }
    bool addMember(const QString& name, double value) override { return store(name, value); }
    bool addMember(const QString& name, const QString& value) override
    {
        if (m_mayHaveType && name == "type" && !(m_record.m_io = KyIORegistry::createIO(value)))
            getFile().fail(QString("no plug-in knows the type \"%1\"").arg(value));
        return store(name, value);
    }

    KyAssetJsonObject* startMemberObject(const QString& name) override
    {
        if (name != "definition" && name != "instance") {
            const Schema* kind = m_schema.records.value(name);
            return kind ? new ObjectReader(getFile(), m_record.m_arrays[name].records.emplace_back(), *kind) : nullptr;
        }
        if (m_record.m_io)
            return m_record.m_io->createReader(this);
        getFile().fail(QString("\"%1\" is not preceded by a \"type\"").arg(name));
        return nullptr;
    }

    KyAssetJsonArray* startMemberArray(const QString& name) override;

private:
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
    ArrayReader(KyAssetFile& file, Array& array, const Schema* items)
        : KyAssetJsonArray(file), m_array(array), m_items(items)
    {}

    bool addItem(double value) override
    {
        m_array.numbers.push_back(value);
        return true;
    }
    bool addItem(const QString& value) override
    {
        m_array.texts += value;
        return true;
    }
    KyAssetJsonObject* startObject() override
    {
        return m_items ? new ObjectReader(getFile(), m_array.records.emplace_back(), *m_items, true) : nullptr;
    }

private:
    Array& m_array;
    const Schema* m_items;
};

KyAssetJsonArray* KyJsonRecord::ObjectReader::startMemberArray(const QString& name)
{
    const Schema* items = m_schema.records.value(name);
    if (!items && (m_schema.open || !m_schema.values.contains(name)))
        return nullptr;
    return new ArrayReader(getFile(), m_record.m_arrays[name], items);
}

KyJsonRecord KyJsonRecord::readFile(const QString& path)
{
    QFile source(path);
    kyOpenForReading(source);

    KyJsonRecord root;
    KyAssetFile file(path);
    ObjectReader reader(file, root, Schema::sceneFile());
    if (!kyReadJson(source, reader))
        throw KyIOError(file.getFailure());
    return root;
}

template <class Value>
void KyJsonRecord::readValue(const QString& name, Value& value) const
{
    if (!has(name))
        return;
    const QVariant stored = m_values.value(name);
    if (stored.userType() != qMetaTypeId<Value>())
        refuse(name);
    value = stored.value<Value>();
}

void KyJsonRecord::read(const QString& name, bool& value) const
{
    readValue(name, value);
}

void KyJsonRecord::read(const QString& name, int& value) const
{
    value = toInt(get<double>(name, value), name);
}

void KyJsonRecord::read(const QString& name, float& value) const
{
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
    if (!has(name))
        return;
    const std::vector<double>& coordinates = numbers(name);
    if (coordinates.size() != 3)
        refuse(name);
    for (int axis = 0; axis < 3; ++axis)
        value[axis] = toFloat(coordinates[axis], name);
}

const KyJsonRecord::Array& KyJsonRecord::array(const QString& name) const
{
    static const Array empty;
    if (m_values.contains(name))
        refuse(name);
    const auto found = m_arrays.find(name);
    return found == m_arrays.end() ? empty : found->second;
}

const std::vector<double>& KyJsonRecord::numbers(const QString& name, std::size_t stride) const
{
    const Array& items = array(name);
    if (items.numbers.size() % stride != 0 || !items.texts.isEmpty() || !items.records.empty())
        refuse(name);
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
    return records(name).empty() ? nullptr : &records(name).back();
}

int KyJsonRecord::toInt(double number, const QString& name)
{
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max() || number != int(number))
        refuse(name);
    return int(number);
}

float KyJsonRecord::toFloat(double number, const QString& name)
{
    const auto narrowed = static_cast<float>(number);
    if (!std::isfinite(narrowed))
        refuse(name);
    return narrowed;
}

void KyJsonRecord::refuse(const QString& name)
{
    throw KyIOError(QString("the value of \"%1\" is not valid").arg(name));
}
