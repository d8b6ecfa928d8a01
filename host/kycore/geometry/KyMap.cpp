/*
 * Holds values in one flat float array, where value i of a two-float map occupies floats 2i and 2i
 * + 1.
 */
#include "kycore/geometry/KyMap.h"

void KyMap::setNumValues(int count)
{
    const std::size_t oldSize = m_floats.size();
    m_floats.resize(std::size_t(std::max(count, 0)) * componentCount());
    // Growing from 3 to 4 pairs writes floats 6 and 7; the remainder picks x or y of the default.
    for (std::size_t i = oldSize; i < m_floats.size(); ++i)
        m_floats[i] = m_default[int(i % componentCount())];
}

void KyMap::copyFrom(const KyMap& source)
{
    m_type = source.m_type;
    m_floats = source.m_floats;
    // Later growth of this map therefore fills with the source's default.
    m_default = source.m_default;
}

const KyPnt2* KyMap::getConstPnt2ArrayPtr() const
{
    return m_type == FLOAT2_MAP ? reinterpret_cast<const KyPnt2*>(m_floats.data()) : nullptr;
}

KyVec2 KyMap::getPnt2Value(int index) const
{
    const bool exists = m_type == FLOAT2_MAP && index >= 0 && index < getNumValues();
    return exists ? KyVec2(getConstPnt2ArrayPtr()[index]) : KyVec2();
}

int KyMap::appendPnt2Value(const KyVec2& value)
{
    if (m_type != FLOAT2_MAP)
        return -1;
    m_floats.insert(m_floats.end(), {value.x, value.y});
    return getNumValues() - 1;
}
