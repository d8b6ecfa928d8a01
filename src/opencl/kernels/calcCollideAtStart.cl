// Flags the ends of every edge that passes through a face before anything has moved, and that face's corners.

FORCE_INLINE bool touchesFace(float3 point, const CollisionPoint* corners)
{
    return check_point_triangle_proximity_with_hit_data(point, corners[0].m_v, corners[1].m_v, corners[2].m_v)
               .distance <= c_smallOffset;
}

/// Where the crossing is degenerate only the ends decide, so an edge exactly through the face's border is missed.
FORCE_INLINE bool directCollideEdgeWithFacet(const CollisionEdgeData* edge, const CollisionFaceData* face)
{
    if (!boxesOverlap(edgeBox(edge), face->m_faceBox))
        return false;
    const CollisionPoint* corners = face->m_corners;
    const float3 x = edge->m_ends[0].m_v, y = edge->m_ends[1].m_v;
    const SegmentIntersection crossing =
        triangle_intersects_segment(corners[0].m_v, corners[1].m_v, corners[2].m_v, x, y);
    return crossing.degenerate ? touchesFace(x, corners) || touchesFace(y, corners) : crossing.intersects;
}

__kernel void calcCollideAtStart(int edgeCount, int leafOffset, __global const int4* findices,
                                 __global const int* excludeVertIndicies, __global const float* faceFriction,
                                 __global const int* faceCollisionLayer, __global const float* faceCollisionOffsets,
                                 __global const int2* eindices, __global const float* vertCollisionOffsets,
                                 __global const float* vertMass, __global const float* vertexWeight,
                                 __global const float* vertFriction, __global const int* vertCollisionLayer,
                                 __global const float4* nodesMinLeft, __global const float4* nodesMaxRight,
                                 __global const int2* childIndicies, __global const float4* velocity,
                                 __global const float4* pastPositions, __global const int* k_visFlags,
                                 __global const int* vertexParentObjectIds, __global int* vertEnableCollideForOther)
{
    if (get_global_id(0) >= edgeCount)
        return;
    const int2 ends = eindices[get_global_id(0)];
    const int flags = k_visFlags[ends.x] | k_visFlags[ends.y];
    if (!testCanCollide(flags))
        return;

    const Tree faceTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    const VertexColumns vertices = {velocity,     pastPositions,        pastPositions, vertMass,
                                    vertexWeight, vertCollisionOffsets, vertFriction};
    const int ignoredObject = testCanSelfCollide(flags) ? -1 : vertexParentObjectIds[ends.x];
    CollisionEdgeData edge;
    initEdgeData(&edge, vertices, ends, false);

    int stack[TREE_STACK_SIZE];
    DescendingWalk walk = beginDescendingWalk(faceTree, stack);
    for (int leaf; (leaf = nextDescendingLeaf(&walk, edgeBox(&edge)));) {
        const int f = leafItem(faceTree, leaf);
        const int4 corners = findices[f];
        if (isCornerOf(ends.x, corners) || isCornerOf(ends.y, corners) || ends.x == excludeVertIndicies[f] ||
            ends.y == excludeVertIndicies[f] || decodeObjectID(corners.w) == ignoredObject)
            continue;

        CollisionFaceData face;
        initFaceData(&face, vertices, corners, faceCollisionOffsets[f], faceFriction[f], true);
        updateFaceBounds(&face);
        if (directCollideEdgeWithFacet(&edge, &face)) {
            markEnds(vertEnableCollideForOther, ends);
            markCorners(vertEnableCollideForOther, corners);
        }
    }
}
