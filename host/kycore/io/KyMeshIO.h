#pragma once

#include "kycore/geometry/KyFacetMesh.h"

class IKyJsonIO;
class KyJsonRecord;

/// Writes the members of a mesh's object in a scene file.
void kyWriteMesh(IKyJsonIO& json, const KyFacetMesh& mesh);

/// Throws KyIOError.
KyFacetMeshPtr kyReadMesh(const KyJsonRecord& record);
