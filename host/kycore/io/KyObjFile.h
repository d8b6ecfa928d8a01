#pragma once

#include "kycore/geometry/KyFacetMesh.h"

/// Reads a Wavefront OBJ file: `v`, `vt`, `f` and `l` in their order, `usemtl` as material groups and `g` as face
/// groups. Other statements are skipped. Throws KyIOError.
KyFacetMeshPtr kyReadObj(const QString& path);

/// Writes the same statements, with nine digits. Throws KyIOError, and then leaves an existing file as it was.
void kyWriteObj(const QString& path, const KyFacetMesh& mesh);
