#pragma once

#include "kycore/base/KyTypes.h"

/// A small read-only mesh that is built into the library.
struct EmbeddedMesh {
    /// A triangle has -1 in both fourth places.
    struct Facet {
        int vertices[4];
        int uvs[4];
    };

    int vertexCount;
    const KyPnt3* vertices;
    int facetCount;
    const Facet* facets;
    int uvCount;
    const KyPnt2* uvs;
};

/// Null for an unknown name. The only mesh is "fan", which stands for a wind node.
const EmbeddedMesh* findEmbeddedMesh(const char* name);
