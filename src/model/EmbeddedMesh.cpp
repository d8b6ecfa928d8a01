/*
 * Holds the geometry of the built-in fan mesh as constant data and hands it out by name. Facets
 * index the vertex and UV tables by position, so reordering a table means renumbering the facets.
 * The returned mesh points into static arrays, so callers neither free it nor outlive it.
 */
#include "model/EmbeddedMesh.h"

#include <cstring>
#include <iterator>

namespace {

constexpr EmbeddedMesh::Facet quad(int a, int b, int c, int d)
{
    // The second group holds UV indices; each corner uses entry 0, the single one in fanUVs.
    return {{a, b, c, d}, {0, 0, 0, 0}};
}

constexpr EmbeddedMesh::Facet triangle(int a, int b, int c)
{
    return {{a, b, c, -1}, {0, 0, 0, -1}};
}

// Vertices 0 to 7 are the corners of the hub, and 8 to 23 belong to the fins.
constexpr KyPnt3 fanVertices[] = {
    {1.56573f, 5.1043f, 6.85732f},     {1.56573f, -1.56573f, 6.85732f},   {-5.1043f, -1.56573f, 6.85732f},
    {-5.1043f, 5.1043f, 6.85732f},     {3.32303f, 6.86161f, -3.32732f},   {3.32303f, -3.32303f, -3.32732f},
    {-6.86161f, -3.32303f, -3.32732f}, {-6.86161f, 6.86161f, -3.32732f},  {-7.01342f, 15.6213f, -3.59549f},
    {-1.76929f, 1.76929f, -5.22642f},  {-15.6213f, 7.01342f, -6.85732f},  {-14.5001f, 14.5001f, -5.22642f},
    {-9.7713f, 3.31537f, -6.44959f},   {-3.31537f, 9.7713f, -4.00322f},   {5.9337f, -0.892776f, -4.00322f},
    {3.57067f, 7.92619f, -6.44959f},   {15.6213f, 6.42908f, -5.22642f},   {9.6983f, 11.1434f, -6.85732f},
    {12.849f, -0.615179f, -3.59547f},  {-11.1435f, -9.6983f, -3.59547f},  {0.615179f, -12.849f, -6.85732f},
    {-6.42909f, -15.6213f, -5.22642f}, {0.892769f, -5.93372f, -6.44959f}, {-7.92619f, -3.57067f, -4.00322f},
};

constexpr EmbeddedMesh::Facet fanFacets[] = {
    // The hub.
    quad(0, 1, 2, 3), quad(4, 7, 6, 5), quad(0, 4, 5, 1), quad(1, 5, 6, 2), quad(2, 6, 7, 3), quad(4, 0, 3, 7),
    // The three fins, which meet in vertex 9.
    triangle(10, 11, 8), triangle(9, 12, 13), quad(12, 10, 8, 13), triangle(16, 18, 17), quad(18, 14, 15, 17),
    triangle(14, 9, 15), triangle(9, 22, 23), quad(22, 20, 19, 23), triangle(20, 21, 19)};

constexpr KyPnt2 fanUVs[] = {{0, 0}};

// The counts come from the arrays themselves, so they follow when a row is added.
constexpr EmbeddedMesh fan{std::size(fanVertices), fanVertices, std::size(fanFacets), fanFacets,
                           std::size(fanUVs),      fanUVs};

} // namespace

const EmbeddedMesh* findEmbeddedMesh(const char* name)
{
    // The comparison is case-sensitive, and `name` must not be null.
    return std::strcmp(name, "fan") == 0 ? &fan : nullptr;
}
