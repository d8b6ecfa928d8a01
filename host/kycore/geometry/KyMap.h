#pragma once

#include "kycore/base/KyBase.h"
#include "kycore/base/KyRefCountedItem.h"
#include "kycore/math/KyVec2.h"

#include <vector>

/// An array of values of one or two floats each, such as the UV points of a mesh.
class KyMap : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
public:
    enum MapType { FLOAT_MAP = 0, FLOAT2_MAP = 1 };

    explicit KyMap(MapType type = FLOAT2_MAP) : m_type(type) {}

    MapType getType() const { return m_type; }
    int getNumValues() const { return int(m_floats.size()) / componentCount(); }
    /// Resizes, keeping the leading values; new ones take the default value.
    void setNumValues(int count);
    /// Reserves room only.
    void preSize(int count) { m_floats.reserve(std::size_t(count) * componentCount()); }
    /// Takes the other map's type and values.
    void copyFrom(const KyMap& source);

    /// Null unless the type is `FLOAT_MAP`.
    float* getFloatArrayPtr() { return m_type == FLOAT_MAP ? m_floats.data() : nullptr; }
    /// Null unless the type is `FLOAT2_MAP`.
    KyPnt2* getPnt2ArrayPtr() { return const_cast<KyPnt2*>(getConstPnt2ArrayPtr()); }
    const KyPnt2* getConstPnt2ArrayPtr() const;
    /// (0, 0) for an index out of range or a map of another type.
    KyVec2 getPnt2Value(int index) const;
    /// Returns the new value's index, or -1 for a map of another type.
    int appendPnt2Value(const KyVec2& value);
    void setDefaultPnt2Value(const KyVec2& value) { m_default = value; }

private:
    int componentCount() const { return m_type == FLOAT2_MAP ? 2 : 1; }

    MapType m_type;
    std::vector<float> m_floats;
    KyVec2 m_default{0.0f, 0.0f};
};

using KyMapPtr = KyTSharedPointer<KyMap>;

/// A map whose values belong to the vertices of a mesh, as seen from each facet corner or polyline point.
class KyVertexMap : public KyMap
{
    Q_OBJECT
public:
    using KyMap::KyMap;
};

/// The texture coordinates of a mesh.
class KyUVSet : public KyVertexMap
{
    Q_OBJECT
public:
    KyUVSet() : KyVertexMap(FLOAT2_MAP) {}
};

using KyUVSetPtr = KyTSharedPointer<KyUVSet>;
