// The Morton code of the middle of each edge, halfway through its step.

__kernel void calcMortonCodesFromEdges(int itemCount, __global uint* values, __global const int2* eindices,
                                       __global const int* groupAndFlags, __global const float4* vertPos,
                                       __global const float4* pastVertPos, __global const float8* sceneMinMax)
{
    const int i = get_global_id(0);
    if (i >= itemCount)
        return;
    const int2 ends = eindices[i];
    const float4 centre = (vertPos[ends.x] + vertPos[ends.y] + pastVertPos[ends.x] + pastVertPos[ends.y]) * 0.25f;
    values[i] = morton3DNormalized(centre.x, centre.y, centre.z, groupAndFlags[i], *sceneMinMax);
}
