// Finds the children of every internal node from the sorted codes.

__kernel void buildLBVHFromMortonCodes(unsigned int numLeafs, __global const uint* mortonCodes,
                                       __global int2* childIndicies, __global int* leafNodeSpan,
                                       __global int* parentIndicies)
{
    const uint node = get_global_id(0);
    if (node < numLeafs - 1)
        leafNodeSpan[node] = buildNodeFromMortonCodes(node, numLeafs, mortonCodes, childIndicies, parentIndicies);
}
