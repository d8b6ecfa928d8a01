/*
 * Gathers bounds in single precision on top of Imath's box: the first point included in an empty
 * box becomes both corners, and later points or boxes can only enlarge it.
 */
#pragma once

#include "kycore/math/KyVec3.h"

#include <Imath/ImathBox.h>

/// An axis-aligned box; the default one is empty.
class KyBox3
{
public:
    KyBox3() = default;
    KyBox3(const KyVec3& min, const KyVec3& max) : m_box(min, max) {}

    KyVec3 getMin() const { return m_box.min; }
    KyVec3 getMax() const { return m_box.max; }
    KyVec3 getCenter() const { return m_box.center(); }
    KyVec3 getSize() const { return m_box.size(); }
    // A box around a single point is not empty, though its size is zero.
    bool isEmpty() const { return m_box.isEmpty(); }

    void include(const KyVec3& point) { m_box.extendBy(point); }
    void include(const KyBox3& other) { m_box.extendBy(other.m_box); }

private:
    Imath::Box3f m_box;
};
