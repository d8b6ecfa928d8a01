/*
 * Pushes the roots of hairs below a surface, either by moving them or by putting a new point
 * before them. Both ways share one projection, which drops a point onto the plane of its hair's
 * triangle and goes on by the depth. Moving edits vertices alone. Adding rebuilds every line in a
 * copy, reading the old lines from the untouched hair, and reports how vertices and lines map to
 * the new mesh.
 */
#include "hairfollow/SinkRoots.h"

#include "hairfollow/RootRemap.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/math/KyFastMath.h"

#include <numeric>
#include <optional>

namespace {

// `line` indexes `target.roots` directly, so there must be a root for each polyline.
std::optional<KyVec3> sink(const KyVec3& point, int line, const SinkTarget& target)
{
    const KyTriBaryPnt& root = target.roots[line];
    if (!isOnMesh(root, target.surface))
        return std::nullopt;
    const auto corner = [&](int k) {
        return target.surface.getFacetsPtr()[root.facet()].triangleVertex(root.half(), k);
    };
    const KyVec3 normal =
        KyFastMath::crossProduct(target.surface.getVerticesPtr(), corner(0), corner(1), corner(2)).normalized();
    // Signed, so points above and below the plane both land on it. With the plane y = 0, its
    // normal upwards and a depth of 0.1, the point (3, 2, 1) sinks to (3, -0.1, 1).
    const float height = (point - target.surface.getVertex(corner(0))).dot(normal);
    const KyVec3 sunk = point - normal * height - normal * target.depth;
    return normal != KyVec3() && sunk.isFinite() ? std::optional(sunk) : std::nullopt;
}

/// Gives `copy` UVs of its own and no lines, with room for the longer ones. The UVs that it had are the result.
KyMapPtr clearLines(KyFacetMesh& copy, int lineCount, int segmentCount)
{
    // Holding the old set keeps it readable after the copy has switched to its own, to which the
    // new roots' values are appended.
    const KyMapPtr uvs = copy.getUVs();
    const KyUVSetPtr own = new KyUVSet;
    own->copyFrom(*uvs);
    own->preSize(own->getNumValues() + lineCount);

    // Opens the edit that the caller closes once the lines are back.
    copy.beginEdit();
    copy.setUVList(own);
    copy.removeAllPolylines();
    copy.preSizePolylines(lineCount, segmentCount + lineCount);
    copy.preSizeVertexArray(copy.getNumVertices() + lineCount);
    return uvs;
}

} // namespace

void sinkRootsInPlace(KyFacetMesh& hair, const SinkTarget& target)
{
    hair.beginEdit();
    const int* offsets = hair.getConstPolylineIndexOffsets();
    KyVec3* vertices = hair.editVertices();
    for (int line = 0; line < hair.getNumPolylines(); ++line) {
        if (offsets[line + 1] - offsets[line] < 2)
            continue;
        const int* points = hair.getConstPolylineVertexIndices() + offsets[line];
        // Sinking the second point, not the root, puts both on one line along the normal. A second
        // point 2 cm above the plane and a depth of 0.1 give a segment of 2.1 cm.
        if (const std::optional<KyVec3> sunk = sink(vertices[points[1]], line, target))
            vertices[points[0]] = *sunk;
    }
    hair.finishEdit();
}

void sinkRootsWithNewRootPoint(const KyFacetMesh& hair, KyFacetMesh& copy, const SinkTarget& target,
                               KyIndexChangeSet& changes)
{
    const KyMapPtr uvValues = clearLines(copy, hair.getNumPolylines(), hair.getNumPolylineSegments());
    std::vector<int> vertexMap(hair.getNumVertices());
    // Old vertices keep their indices, since new ones are only added, so the map starts as the
    // identity.
    std::iota(vertexMap.begin(), vertexMap.end(), 0);
    std::vector<int> lineMap(hair.getNumPolylines(), -1);

    const int* offsets = hair.getConstPolylineIndexOffsets();
    for (int line = 0; line < hair.getNumPolylines(); ++line) {
        const int pointCount = offsets[line + 1] - offsets[line];
        if (pointCount < 2)
            continue;
        const int* vertices = hair.getConstPolylineVertexIndices() + offsets[line];
        const int* uvs = hair.getConstPolylineUVIndices() + offsets[line];
        // `addPolyline` is given neither group nor material, so both are made active first.
        copy.activateFaceGroup(hair.getConstPolylineGroupIndices()[line]);
        copy.activateMaterial(hair.getConstPolylineMaterialIndices()[line]);
        lineMap[line] = copy.addPolyline(0, nullptr, nullptr, hair.getConstPolylineFlags()[line]);
        if (const std::optional<KyVec3> sunk = sink(hair.getVertex(vertices[0]), line, target)) {
            vertexMap[vertices[0]] = -1;
            // Has to come before the old points to be the line's start. It gets a UV entry of its
            // own with the old root's value.
            copy.addSegmentToLastPolyline(copy.addVertex(*sunk),
                                          copy.getUVs()->appendPnt2Value(uvValues->getPnt2Value(uvs[0])));
        }
        for (int point = 0; point < pointCount; ++point)
            copy.addSegmentToLastPolyline(vertices[point], uvs[point]);
    }
    copy.finishEdit();

    changes.addChangeMap(KyIndexChangeSet::Vertices, std::move(vertexMap), copy.getNumVertices());
    // Needed only when short hairs were dropped. Lines of 3, 1 and 2 points give the map 0, -1, 1.
    if (copy.getNumPolylines() != hair.getNumPolylines())
        changes.addChangeMap(KyIndexChangeSet::Polylines, std::move(lineMap), copy.getNumPolylines());
}
