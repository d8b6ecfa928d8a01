// The two ways to visit the leaves of a tree that overlap a box. Both are used like this:
//
//     int stack[TREE_STACK_SIZE];
//     DescendingWalk walk = beginDescendingWalk(tree, stack);
//     for (int leaf; (leaf = nextDescendingLeaf(&walk, box));)
//
// The order is part of the result, since each collision response sees what the ones before it did.

#ifndef KY_TREE_WALK_H
#define KY_TREE_WALK_H

#include "Boxes.h"

/// A tree is at most 32 levels of code bits and 31 of index bits deep.
#define TREE_STACK_SIZE 64

/// Node 0 is the root; the nodes from `leafOffset` on are leaves.
typedef struct {
    int leafOffset;
    __global const float4* nodesMinLeft;
    __global const float4* nodesMaxRight;
    __global const int2* childIndicies;
} Tree;

FORCE_INLINE int leafItem(Tree tree, int leaf)
{
    return as_int(tree.nodesMinLeft[leaf].w);
}
FORCE_INLINE int leafWord(Tree tree, int leaf)
{
    return as_int(tree.nodesMaxRight[leaf].w);
}

FORCE_INLINE bool nodeOverlaps(Tree tree, int node, Box box)
{
    return checkOverlap_f3(box.lower, box.upper, tree.nodesMinLeft[node].xyz, tree.nodesMaxRight[node].xyz);
}

/// Right subtree first, so from the last leaf to the first. The box may change on the way.
typedef struct {
    Tree tree;
    int* top;
} DescendingWalk;

FORCE_INLINE DescendingWalk beginDescendingWalk(Tree tree, int* stack)
{
    stack[0] = 0; // The root is nobody's child, so it can mark the end.
    stack[1] = tree.childIndicies[0].x;
    stack[2] = tree.childIndicies[0].y;
    return (DescendingWalk){tree, stack + 3};
}

/// The next leaf that overlaps the box, or 0 at the end.
FORCE_INLINE int nextDescendingLeaf(DescendingWalk* walk, Box box)
{
    int node = *--walk->top;
    while (node > 0) {
        if (!nodeOverlaps(walk->tree, node, box)) {
            node = *--walk->top;
        } else if (node < walk->tree.leafOffset) {
            const int2 children = walk->tree.childIndicies[node];
            *walk->top++ = children.x;
            node = children.y;
        } else {
            break;
        }
    }
    return node;
}

/// Both children of a node at once: its leaves come before its subtrees, and left before right.
typedef struct {
    Tree tree;
    int* top;
    int node;        ///< The internal node to open next; negative at the end.
    int waitingLeaf; ///< The second of two overlapping leaves, or 0.
} PairWalk;

FORCE_INLINE PairWalk beginPairWalk(Tree tree, int* stack)
{
    stack[0] = -1;
    return (PairWalk){tree, stack + 1, 0, 0};
}

/// The next leaf that overlaps the box, or 0 at the end.
FORCE_INLINE int nextPairLeaf(PairWalk* walk, Box box)
{
    int leaf = walk->waitingLeaf;
    walk->waitingLeaf = 0;
    while (!leaf && walk->node >= 0) {
        const int2 children = walk->tree.childIndicies[walk->node];
        if (nodeOverlaps(walk->tree, children.y, box)) {
            if (children.y < walk->tree.leafOffset)
                *walk->top++ = children.y;
            else
                leaf = children.y;
        }
        if (nodeOverlaps(walk->tree, children.x, box)) {
            if (children.x < walk->tree.leafOffset) {
                *walk->top++ = children.x;
            } else {
                walk->waitingLeaf = leaf;
                leaf = children.x;
            }
        }
        walk->node = *--walk->top;
    }
    return leaf;
}

/// Where a pair walk over the whole tree meets the leaf `node`, counted from 0. The walk opens the internal nodes in
/// pre-order, the left subtree first, and gives the leaves of each node as it opens it, the left before the right. The
/// leaves of an internal node run from its own slot to its `leafNodeSpan`, one more than the internal nodes under it.
FORCE_INLINE int pairWalkRank(int node, int leafOffset, __global const int2* childIndicies,
                              __global const int* leafNodeSpan, __global const int* parentIndicies)
{
    const int parent = parentIndicies[node];
    const int side = childIndicies[parent].y == node;
    int openedBefore = 0;
    for (int child = parent, above; (above = parentIndicies[child]) >= 0; child = above) {
        const int left = childIndicies[above].x;
        openedBefore += 1;
        if (left != child && left < leafOffset)
            openedBefore += abs(leafNodeSpan[left] - left);
    }
    return 2 * openedBefore + side;
}

#endif
