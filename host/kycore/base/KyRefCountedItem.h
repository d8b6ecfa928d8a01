/*
 * Keeps the reference count inside the object, so a plain pointer can become an owner again at any
 * time. The smart pointer below calls ref and unref in pairs. The unref that takes the last
 * reference deletes the object.
 */
#pragma once

#include <atomic>
#include <utility>

/// Mix-in for objects that delete themselves with their last reference. A new object has none.
class KyRefCountedItem
{
public:
    void ref() const { m_references.fetch_add(1, std::memory_order_relaxed); }
    void unref() const;
    int getRefCount() const { return m_references.load(std::memory_order_acquire); }

protected:
    KyRefCountedItem() = default;
    // References belong to the object they point to, so a copy starts at 0 and assignment leaves
    // the target's count alone.
    KyRefCountedItem(const KyRefCountedItem&) {}
    KyRefCountedItem& operator=(const KyRefCountedItem&) { return *this; }
    virtual ~KyRefCountedItem() = default;

private:
    mutable std::atomic<int> m_references{0};
};

/// Holds one reference to a KyRefCountedItem, or null. Converts to and from the plain pointer.
template <class T>
class KyTSharedPointer
{
public:
    KyTSharedPointer(T* item = nullptr) : m_item(item)
    {
        if (m_item)
            m_item->ref();
    }
    KyTSharedPointer(const KyTSharedPointer& other) : KyTSharedPointer(other.m_item) {}
    KyTSharedPointer(KyTSharedPointer&& other) noexcept : m_item(std::exchange(other.m_item, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    KyTSharedPointer(const KyTSharedPointer<U>& other) : KyTSharedPointer(other.get())
    {}
    ~KyTSharedPointer()
    {
        if (m_item)
            m_item->unref();
    }

    // Taking the argument by value references the new item before the swap and releases the old
    // one afterwards, so self-assignment cannot drop the last reference.
    KyTSharedPointer& operator=(KyTSharedPointer other) noexcept
    {
        std::swap(m_item, other.m_item);
        return *this;
    }

    T* get() const { return m_item; }
    T* operator->() const { return m_item; }
    T& operator*() const { return *m_item; }
    operator T*() const { return m_item; }
    void reset() { *this = KyTSharedPointer(); }

private:
    T* m_item;
};
