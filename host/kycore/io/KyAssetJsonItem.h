#pragma once

#include "kycore/io/KyAssetFile.h"

class KyAssetJsonArray;
class KyAssetJsonObject;

/// Receives the contents of one JSON object or array, in file order.
///
/// The `add...` calls return whether the value was used; unused values are ignored. The `start...` calls return a new
/// reader for the nested value, or null to skip it. The parser owns that reader and deletes it at its closing bracket,
/// before its parent, so a destructor may commit what was read; it also runs when the file breaks off, and must not
/// throw. Numbers are finite as doubles, but need not fit a float or an int.
class KyAssetJsonItem
{
public:
    explicit KyAssetJsonItem(KyAssetFile& file) : m_file(file) {}
    virtual ~KyAssetJsonItem() = default;
    Q_DISABLE_COPY(KyAssetJsonItem)

    KyAssetFile& getFile() const { return m_file; }

    virtual bool addMember(const QString& /*name*/, bool /*value*/) { return false; }
    virtual bool addMember(const QString& /*name*/, double /*value*/) { return false; }
    virtual bool addMember(const QString& /*name*/, const QString& /*value*/) { return false; }
    virtual KyAssetJsonObject* startMemberObject(const QString& /*name*/) { return nullptr; }
    virtual KyAssetJsonArray* startMemberArray(const QString& /*name*/) { return nullptr; }

    virtual bool addItem(bool /*value*/) { return false; }
    virtual bool addItem(double /*value*/) { return false; }
    virtual bool addItem(const QString& /*value*/) { return false; }
    virtual KyAssetJsonObject* startObject() { return nullptr; }
    virtual KyAssetJsonArray* startArray() { return nullptr; }

private:
    KyAssetFile& m_file;
};

/// Base of the readers of objects, which get the member calls.
class KyAssetJsonObject : public KyAssetJsonItem
{
public:
    using KyAssetJsonItem::KyAssetJsonItem;
};

/// Base of the readers of arrays, which get the item calls.
class KyAssetJsonArray : public KyAssetJsonItem
{
public:
    using KyAssetJsonItem::KyAssetJsonItem;
};

/// Skips an object with all that it holds.
class KyAssetJsonNullObject final : public KyAssetJsonObject
{
public:
    using KyAssetJsonObject::KyAssetJsonObject;
};

/// Skips an array with all that it holds.
class KyAssetJsonNullArray final : public KyAssetJsonArray
{
public:
    using KyAssetJsonArray::KyAssetJsonArray;
};
