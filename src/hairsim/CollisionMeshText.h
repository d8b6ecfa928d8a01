#pragma once

#include "kycore/geometry/KyFacetMesh.h"

class QIODevice;

namespace KyMobrixSimulation {

/// Reads a finished triangle mesh from text of this form, tokens separated by spaces or tabs, or gives null for a
/// format error:
///
///     # a comment
///     numOfVertices 3
///     0 0.0 0.0 0.0       a number that is not used, then x, y and z
///     ...
///     numOfTriangles 1    with exactly one space or tab
///     0 0 1 2             a number that is not used, then three vertices counted from 0
///
/// The counts only reserve room. Further tokens on a line, and lines that begin with any other word, are ignored.
KyFacetMeshPtr readCollisionMeshText(QIODevice& stream);

} // namespace KyMobrixSimulation
