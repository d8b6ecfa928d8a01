#pragma once

#include "hairsim/KyStrandEngineInterface.h"

#include <cstring>
#include <memory>
#include <utility>

namespace KyMobrixSimulation {

/// An owned array of plain values whose memory comes from the strand engine interface. It may be absent.
template <class T>
class StrandArray
{
public:
    /// Replaces the contents by `count` zeroed values. False, leaving it absent, when there is no memory for them.
    [[nodiscard]] bool allocate(std::size_t count)
    {
        release();
        void* memory = strandEngine().allocate(count * sizeof(T));
        if (!memory)
            return false;
        m_values.reset(static_cast<T*>(std::memset(memory, 0, count * sizeof(T))));
        m_size = count;
        return true;
    }
    void release() { m_values.reset(); }

    explicit operator bool() const { return bool(m_values); }
    std::size_t size() const { return m_values ? m_size : 0; }
    std::size_t byteSize() const { return size() * sizeof(T); }
    T* data() { return m_values.get(); }
    const T* data() const { return m_values.get(); }
    T& operator[](std::size_t index) { return m_values[index]; }
    const T& operator[](std::size_t index) const { return m_values[index]; }

private:
    struct Free {
        void operator()(T* values) const { strandEngine().free(values); }
    };

    std::unique_ptr<T[], Free> m_values;
    std::size_t m_size = 0;
};

} // namespace KyMobrixSimulation
