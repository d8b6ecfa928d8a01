#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyShape.h"

#include <QPointer>

/// How the last remap carried roots from a surface's base mesh to its evaluated mesh, so that the hair generators can
/// carry theirs the same way.
struct KyTriCorrespondence {
    /// Forgets everything but the revision.
    void reset()
    {
        const qint64 kept = revision;
        *this = {};
        revision = kept;
    }

    /// Whether there is a correspondence to build on.
    bool isUsable() const { return revision > 0 && baseMesh && (subdivisionLevel < 1 || !firstLevelOffsets.isEmpty()); }

    qint64 revision = 0;            ///< Counts the remaps.
    int graftFacetOffset = 0;       ///< Where the target's facets start in the welded mesh.
    QVector<int> originalToWeldMap; ///< For each facet of the target, its place after that start; empty without a weld.
    int subdivisionLevel = 0;
    QVector<int> firstLevelOffsets; ///< One for each facet of `baseMesh`; empty at level 0.
    QPointer<KyShape> targetShape;
    QPointer<KyShape> graftShape; ///< The shape that is followed, if it can weld grafts.
    KyFacetMeshPtr baseMesh;      ///< Welded but not subdivided, in model space.
};
