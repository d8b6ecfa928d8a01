#pragma once

// The builder's records are packed and little-endian. A list is a 32-bit count and its items; a text is a list of
// bytes that ends in a zero.

#include "hairbuilder/HBMath.h"

#include <cstring>
#include <string>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

namespace HB {

/// Writes a record, or without a destination only measures it.
class RecordWriter
{
public:
    explicit RecordWriter(std::uint8_t* destination = nullptr) : m_destination(destination) {}

    std::uint64_t size() const { return m_size; }

    void word(std::uint32_t value) { bytes(&value, sizeof value); }
    void text(const std::string& value) { items(value.c_str(), value.size() + 1); }
    template <class T>
    void list(const std::vector<T>& values)
    {
        items(values.data(), values.size());
    }

    /// Embeds a record that has `serialize` and `serializedSize`.
    template <class Record>
    void record(const Record& value)
    {
        if (m_destination)
            value.serialize(m_destination + m_size);
        value.serializedSize(m_size);
    }

private:
    template <class T>
    void items(const T* values, std::size_t count)
    {
        word(checkedCount(count));
        bytes(values, count * sizeof(T));
    }

    void bytes(const void* source, std::size_t count)
    {
        if (m_destination && count > 0)
            std::memcpy(m_destination + m_size, source, count);
        m_size += count;
    }

    std::uint8_t* m_destination;
    std::uint64_t m_size = 0;
};

/// Reads a record without leaving its buffer. After a failure everything reads as zero or empty, so it is enough to
/// ask `ok` at the end.
class RecordReader
{
public:
    RecordReader(const std::uint8_t* begin, const std::uint8_t* end) : m_position(begin), m_end(end) {}

    bool ok() const { return m_ok; }
    const std::uint8_t* position() const { return m_position; }

    std::uint32_t word()
    {
        std::uint32_t value = 0;
        if (const std::uint8_t* source = take(sizeof value))
            std::memcpy(&value, source, sizeof value);
        return value;
    }

    /// Up to the first zero byte.
    std::string text()
    {
        const std::vector<char> bytes = list<char>();
        const auto zero = std::find(bytes.begin(), bytes.end(), '\0');
        m_ok = m_ok && zero != bytes.end();
        return {bytes.begin(), zero};
    }

    template <class T>
    std::vector<T> list()
    {
        const std::size_t count = word();
        const std::uint8_t* source = take(count * sizeof(T));
        if (!source || count == 0)
            return {};
        std::vector<T> values(count);
        std::memcpy(static_cast<void*>(values.data()), source, count * sizeof(T));
        return values;
    }

    /// An embedded record that has `deserialize` and `serializedSize`.
    template <class Record>
    Record record()
    {
        Record value;
        m_ok = m_ok && value.deserialize(m_position, m_end);
        std::uint64_t size = 0;
        value.serializedSize(size);
        take(size);
        return value;
    }

private:
    /// Steps over so many bytes and returns where they start, or fails with null.
    const std::uint8_t* take(std::size_t count)
    {
        m_ok = m_ok && m_position <= m_end && count <= std::size_t(m_end - m_position);
        if (!m_ok)
            return nullptr;
        m_position += count;
        return m_position - count;
    }

    const std::uint8_t* m_position;
    const std::uint8_t* m_end;
    bool m_ok = true;
};

inline bool allBelow(const std::vector<std::uint32_t>& indices, std::size_t limit)
{
    return std::all_of(indices.begin(), indices.end(), [limit](std::uint32_t index) { return index < limit; });
}

} // namespace HB
