#pragma once

#include "kycore/io/KyIORegistry.h"

#include <QStringList>
#include <QVariantMap>

#include <map>
#include <vector>

class KyVec3;

/// One object of a scene file, read whole so that the file can be checked before the scene is touched.
///
/// The blocks that a plug-in wrote, which hold the bulk of a simulated scene, are not kept here: they are streamed to
/// the IO object of the record's "type". Nor are the members that the scene reader does not know, which are skipped. An
/// absent member reads as empty or as the fallback; one of the wrong kind, and a number that does not fit, throw
/// KyIOError that names the member's place in the file. Those of the wrong kind for an object or an array fail the
/// reading already, and so do members given twice.
class KyJsonRecord
{
public:
    /// Throws KyIOError.
    static KyJsonRecord readFile(const QString& path);

    bool has(const QString& name) const { return m_values.contains(name) || m_arrays.count(name) > 0; }
    /// The members that are neither objects nor arrays.
    const QVariantMap& values() const { return m_values; }

    /// Leaves `value` alone when the member is absent.
    void read(const QString& name, bool& value) const;
    void read(const QString& name, int& value) const;
    void read(const QString& name, float& value) const;
    void read(const QString& name, double& value) const;
    void read(const QString& name, QString& value) const;
    void read(const QString& name, KyVec3& value) const;

    template <class Value>
    Value get(const QString& name, Value fallback = {}) const
    {
        read(name, fallback);
        return fallback;
    }

    /// Its length must be a multiple of `stride`.
    const std::vector<double>& numbers(const QString& name, std::size_t stride = 1) const;
    std::vector<int> integers(const QString& name) const;
    const QStringList& texts(const QString& name) const { return array(name).texts; }
    const std::vector<KyJsonRecord>& records(const QString& name) const { return array(name).records; }
    /// Null when absent.
    const KyJsonRecord* record(const QString& name) const;

    /// Null for a record without a "type".
    KyAssetExtraObjectIO* io() const { return m_io; }

    /// These throw KyIOError for a number of the member `name` that does not fit.
    int toInt(double number, const QString& name) const;
    float toFloat(double number, const QString& name) const;
    /// Throws KyIOError: "<path of name>" is <what>, as in `"nodes[0].time_step" is 0, but should be above 0`; with no
    /// `what`, that its value is not valid.
    [[noreturn]] void refuse(const QString& name, const QString& what = {}) const;
    /// The member's place in the file, as in `nodes[0].object.vertex_count`.
    QString pathOf(const QString& name) const;

private:
    struct Schema;
    class ObjectReader;
    class ArrayReader;

    /// A member object counts as an array of one record.
    struct Array {
        std::vector<double> numbers;
        QStringList texts;
        std::vector<KyJsonRecord> records;
    };

    const Array& array(const QString& name) const;
    template <class Value>
    void readValue(const QString& name, Value& value) const;

    QString m_path;
    QVariantMap m_values;
    std::map<QString, Array> m_arrays;
    KyAssetExtraObjectIOPtr m_io;
};

/// The counterpart of `numbers`, `integers` and `texts`.
template <class Range>
void kyWriteArray(IKyJsonIO& json, const QString& name, const Range& items)
{
    json.startMemberArray(name);
    for (const auto& item : items)
        json.addItem(item);
    json.finishArray();
}

/// The counterpart of `records`: lets `writeMembers` fill one object for each item. Writes nothing for no items.
template <class Range, class Writer>
void kyWriteRecords(IKyJsonIO& json, const QString& name, const Range& items, const Writer& writeMembers)
{
    if (std::empty(items))
        return;
    json.startMemberArray(name, true);
    for (const auto& item : items) {
        json.startObject();
        writeMembers(item);
        json.finishObject();
    }
    json.finishArray();
}
