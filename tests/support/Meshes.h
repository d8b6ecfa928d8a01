#pragma once

#include "kycore/geometry/KyFacetMesh.h"

#include <vector>

/// Finished meshes for tests and benchmarks: centimetres, Y up, UVs in the unit square, one material group.
namespace Meshes {

inline const QString defaultMaterial = QStringLiteral("Default");

/// `columns` (along X) by `rows` (along Z) quads, level and facing +Y. Vertex (column, row) has the index
/// `row * (columns + 1) + column`; vertex 0 is at the lowest X and Z.
KyFacetMeshPtr gridSheet(int columns, int rows, float width, float depth, const KyVec3& centre = KyVec3(0, 0, 0),
                         const QString& material = defaultMaterial);

/// The same outline and vertex numbering, but with the inner vertices scattered and each cell cut into two triangles
/// along a random diagonal. The same seed gives the same mesh.
KyFacetMeshPtr irregularSheet(int columns, int rows, float width, float depth, const KyVec3& centre = KyVec3(0, 0, 0),
                              unsigned seed = 1, const QString& material = defaultMaterial);

/// A closed sphere facing outwards: `segments` around and half as many from pole to pole, triangles at the poles.
KyFacetMeshPtr ball(float radius, const KyVec3& centre = KyVec3(0, 0, 0), int segments = 24,
                    const QString& material = defaultMaterial);

/// A closed box facing outwards, each side `divisions` by `divisions` quads.
KyFacetMeshPtr box(const KyVec3& size, const KyVec3& centre = KyVec3(0, 0, 0), int divisions = 1,
                   const QString& material = defaultMaterial);

/// The given faces of three or more corners. UVs are the vertices' X and Z across the bounding box.
KyFacetMeshPtr polygons(const std::vector<KyVec3>& vertices, const std::vector<std::vector<int>>& faces,
                        const QString& material = defaultMaterial);

/// One polyline for each list of points, vertices in that order. A line's UV is its root's X and Z across the
/// bounding box.
KyFacetMeshPtr polylines(const std::vector<std::vector<KyVec3>>& lines, const QString& material = defaultMaterial);

/// A straight, evenly divided strand of `pointCount` points from each root to root + `reach`.
KyFacetMeshPtr strands(const std::vector<KyVec3>& roots, const KyVec3& reach, int pointCount,
                       const QString& material = defaultMaterial);

} // namespace Meshes
