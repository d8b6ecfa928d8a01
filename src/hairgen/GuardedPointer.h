#pragma once

#include <QPointer>

/// Points to an object that it does not keep alive. It reads as null once the object is gone, and then equals neither
/// a null pointer nor one to a new object at the same address, so that the loss counts as a change.
template <class T>
class GuardedPointer
{
public:
    GuardedPointer(T* object = nullptr) : m_guard(object), m_assigned(object) {}

    T* get() const { return m_guard.data(); }

    bool operator==(const GuardedPointer& other) const
    {
        return m_assigned == other.m_assigned && m_guard == other.m_guard;
    }
    bool operator!=(const GuardedPointer& other) const { return !(*this == other); }

private:
    QPointer<T> m_guard;
    const T* m_assigned;
};
