#pragma once

#include "kycore/io/KyAssetFile.h"

#include <cstddef>

class KyAssetJsonArray;
class KyAssetJsonObject;

/// Receives the contents of one JSON object or array, in file order.
///
/// The `add...` calls return whether the value was used; unused values are ignored. The `start...` calls return a new
/// reader for the nested value, or null to skip it. The parser owns that reader and deletes it at its closing bracket,
/// before its parent, so a destructor may commit what was read; it also runs when the file breaks off, and must not
/// throw. Numbers are finite as doubles, but need not fit a float or an int. A member that a reader takes, by
/// returning true or a reader, may not be given twice in one object; the file then fails.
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
    /// A null value, which a reader may take for an absent one.
    virtual bool addMember(const QString& /*name*/, std::nullptr_t) { return false; }
    virtual KyAssetJsonObject* startMemberObject(const QString& /*name*/) { return nullptr; }
    virtual KyAssetJsonArray* startMemberArray(const QString& /*name*/) { return nullptr; }

    virtual bool addItem(bool /*value*/) { return false; }
    virtual bool addItem(double /*value*/) { return false; }
    virtual bool addItem(const QString& /*value*/) { return false; }
    virtual bool addItem(std::nullptr_t) { return false; }
    virtual KyAssetJsonObject* startObject() { return nullptr; }
    virtual KyAssetJsonArray* startArray() { return nullptr; }

    /// Whether the reader skips all that its value holds, as the null readers below do.
    virtual bool skipsAll() const { return false; }

private:
    KyAssetFile& m_file;
};

/// Base of the readers of objects, which get the member calls.
class KyAssetJsonObject : public KyAssetJsonItem
{
public:
    using KyAssetJsonItem::KyAssetJsonItem;

    /// What a member that the reader knows holds, as in "a whole number from 0 to 10"; empty for one that it does not
    /// know. A known member that the reader does not take fails the file with it; an unknown one is skipped.
    virtual QString expectedMember(const QString& /*name*/) const { return {}; }
};

/// Base of the readers of arrays, which get the item calls.
class KyAssetJsonArray : public KyAssetJsonItem
{
public:
    using KyAssetJsonItem::KyAssetJsonItem;

    /// What each item holds, as in "an array of three numbers". An item that the reader does not take fails the file,
    /// with this when it is not empty: an array holds nothing that its format does not name.
    virtual QString expectedItem() const { return {}; }
};

/// Skips an object with all that it holds.
class KyAssetJsonNullObject final : public KyAssetJsonObject
{
public:
    using KyAssetJsonObject::KyAssetJsonObject;
    bool skipsAll() const override { return true; }
};

/// Skips an array with all that it holds.
class KyAssetJsonNullArray final : public KyAssetJsonArray
{
public:
    using KyAssetJsonArray::KyAssetJsonArray;
    bool skipsAll() const override { return true; }
};
