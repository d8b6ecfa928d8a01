// Finds the children of every internal node from the sorted codes. Unless `always` is set, only when the mark after
// the codes says that they differ from those that the hierarchy was last built from; else it stands as it is.

__kernel void buildLBVHFromMortonCodes(unsigned int numLeafs, __global const uint* mortonCodes,
                                       __global int2* childIndicies, __global int* leafNodeSpan,
                                       __global int* parentIndicies, int always)
{
    const uint node = get_global_id(0);
    if (node < numLeafs - 1 && (always || mortonCodes[numLeafs] != 0))
        leafNodeSpan[node] = buildNodeFromMortonCodes(node, numLeafs, mortonCodes, childIndicies, parentIndicies);
}
