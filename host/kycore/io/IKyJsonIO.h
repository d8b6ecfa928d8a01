#pragma once

#include <QString>

/// Streamed JSON output.
///
/// The first failure sticks: a write that fails, a number that is not finite, or a call that does not fit the open
/// container. Nothing is written after it, and the save fails. `multiLine` only chooses the layout of the text.
class IKyJsonIO
{
public:
    virtual ~IKyJsonIO() = default;

    /// Opens the top-level value or an item of the open array.
    virtual void startObject(bool multiLine = true) = 0;
    virtual void startArray(bool multiLine = false) = 0;
    /// Opens a member of the open object.
    virtual void startMemberObject(const QString& name, bool multiLine = true) = 0;
    virtual void startMemberArray(const QString& name, bool multiLine = false) = 0;
    /// Both return whether everything so far has been written.
    virtual bool finishObject() = 0;
    virtual bool finishArray() = 0;

    /// Numbers take the fewest digits that read back as the same value of their own type.
    virtual void addItem(bool value) = 0;
    virtual void addItem(int value) = 0;
    virtual void addItem(float value) = 0;
    virtual void addItem(double value) = 0;
    virtual void addItem(const QString& value) = 0;
    void addItem(const char* value) { addItem(QString(value)); }

    template <class Value>
    void addMember(const QString& name, const Value& value)
    {
        addName(name);
        addItem(value);
    }

    virtual bool hasError() const = 0;

protected:
    virtual void addName(const QString& name) = 0;
};
