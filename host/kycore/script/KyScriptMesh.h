#pragma once

#include "kycore/geometry/KyFacetMesh.h"

class QScriptValue;

/// The mesh that a script describes as {vertices, uvs, faces, lines, material, faceGroup, groups}: points as arrays,
/// one UV a vertex, faces and lines as arrays of vertex indices. Each of the `groups` has its own faces, lines,
/// material and faceGroup. All but the vertices is optional. Throws KyIOError.
KyFacetMeshPtr kyMeshFromScript(const QScriptValue& description);
