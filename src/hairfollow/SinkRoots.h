#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyTriBaryPnt.h"

/// Where hairs are sunk to. A point sinks by being projected onto the plane of its hair's triangle and then moved
/// `depth` against the normal. Hairs that are unbound, or whose triangle has no area, are left as they are.
struct SinkTarget {
    const KyFacetMesh& surface;
    const QVector<KyTriBaryPnt>& roots; ///< One for each polyline.
    float depth;                        ///< Centimetres.
};

/// Moves each root to where the hair's second point sinks. Hairs of fewer than two points are left alone.
void sinkRootsInPlace(KyFacetMesh& hair, const SinkTarget& target);

/// Rebuilds the lines of `copy`, a copy of `hair` with two-component UVs, so that each starts with a new point where
/// its old root sinks. Hairs of fewer than two points are dropped. `changes` reports the old roots as removed,
/// although they stay as second points, so that morphs and weights made for roots no longer apply to them.
void sinkRootsWithNewRootPoint(const KyFacetMesh& hair, KyFacetMesh& copy, const SinkTarget& target,
                               KyIndexChangeSet& changes);
