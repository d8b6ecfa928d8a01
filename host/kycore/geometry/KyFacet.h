#pragma once

#include <cstdint>

/// A triangle or a quad, counter-clockwise seen from the front.
///
/// A polygon of n > 4 corners is stored as n - 2 consecutive fan triangles (C0, Ck, Ck+1). Each of them has
/// `m_vertIdx[3]` = -(first + 2), `first` being the index of the first, and the first has `m_edges[3]` = -n.
struct KyFacet {
    /// Bits of a facet's flag byte, which the mesh keeps beside the record.
    enum Flag : std::uint8_t { Hidden = 0x2 };

    std::uint16_t m_materialIdx = 0;
    std::uint16_t m_faceGroupIdx = 0;
    int m_vertIdx[4] = {-1, -1, -1, -1}; ///< The fourth is negative, not always -1, for a triangle.
    int m_uvwIdx[4] = {-1, -1, -1, -1};  ///< Negative where the corner has no UV.
    int m_normIdx[4] = {-1, -1, -1, -1}; ///< Equal to the vertex indices; the mesh fills them in.
    int m_edges[4] = {-1, -1, -1, -1};   ///< Edge k joins corners k and k + 1; `finishEdit` fills them in.
    int m_cageIdx = -1;                  ///< The facet this one came from; free for the maker of the mesh to set.

    bool isQuad() const { return m_vertIdx[3] >= 0; }
    bool isTri() const { return m_vertIdx[3] < 0; }
    int cornerCount() const { return isQuad() ? 4 : 3; }
    int triangleCount() const { return isQuad() ? 2 : 1; }
    /// Half 0 is corners (0, 1, 2), half 1 of a quad corners (0, 2, 3).
    static int cornerOfHalf(int half, int k) { return k == 0 ? 0 : k + half; }
    int triangleVertex(int half, int k) const { return m_vertIdx[cornerOfHalf(half, k)]; }

    bool isPolygonFan() const { return m_vertIdx[3] < -1; }
    /// Only for a fan triangle.
    int firstFanFacet() const { return -m_vertIdx[3] - 2; }
    /// -1 makes it a plain triangle.
    void setFirstFanFacet(int first) { m_vertIdx[3] = -(first + 2); }
    /// Only for the first fan triangle of a polygon.
    int polygonCornerCount() const { return -m_edges[3]; }
};
static_assert(sizeof(KyFacet) == 18 * sizeof(std::int32_t));

/// A side of one or more facets. Quad diagonals are not edges; the sides of fan triangles are.
struct KyEdge {
    int m_vertIdx[2];  ///< In the direction that the first facet runs along it.
    int m_facetIdx[2]; ///< The second is -1 on a boundary. Of more than two facets, the lowest two.
    int m_slot[2];     ///< Which side of each facet it is: slot k joins corners k and k + 1.

    bool isBoundary() const { return m_facetIdx[1] < 0; }
};
