#include "kycore/io/KyJsonRecord.h"

#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyJsonReader.h"
#include "kycore/math/KyVec3.h"

#include <QFile>

#include <limits>

class KyJsonRecord::ObjectReader : public KyAssetJsonObject
{
public:
    /// Only the items of arrays can be elements; elsewhere "type" is a member like any other.
    ObjectReader(KyAssetFile& file, KyJsonRecord& record, bool mayHaveType = false)
        : KyAssetJsonObject(file), m_record(record), m_mayHaveType(mayHaveType)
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
        if (name != "definition" && name != "instance")
            return new ObjectReader(getFile(), m_record.m_arrays[name].records.emplace_back());
        if (m_record.m_io)
            return m_record.m_io->createReader(this);
        getFile().fail(QString("\"%1\" is not preceded by a \"type\"").arg(name));
        return nullptr;
    }

    KyAssetJsonArray* startMemberArray(const QString& name) override;

private:
    bool store(const QString& name, const QVariant& value)
    {
        m_record.m_values.insert(name, value);
        return true;
    }

    KyJsonRecord& m_record;
    bool m_mayHaveType;
};

class KyJsonRecord::ArrayReader : public KyAssetJsonArray
{
public:
    ArrayReader(KyAssetFile& file, Array& array) : KyAssetJsonArray(file), m_array(array) {}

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
        return new ObjectReader(getFile(), m_array.records.emplace_back(), true);
    }

private:
    Array& m_array;
};

KyAssetJsonArray* KyJsonRecord::ObjectReader::startMemberArray(const QString& name)
{
    return new ArrayReader(getFile(), m_record.m_arrays[name]);
}

KyJsonRecord KyJsonRecord::readFile(const QString& path)
{
    QFile source(path);
    kyOpenForReading(source);

    KyJsonRecord root;
    KyAssetFile file(path);
    ObjectReader reader(file, root);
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
