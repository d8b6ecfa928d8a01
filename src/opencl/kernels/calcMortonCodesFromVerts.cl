// The Morton code of each vertex, halfway through its step.

__kernel void calcMortonCodesFromVerts(int itemCount, __global uint* values, __global const float* vertWeights,
                                       __global const float4* vertPos, __global const float4* pastVertPos,
                                       __global const float8* sceneMinMax)
{
    const int i = get_global_id(0);
    if (i >= itemCount)
        return;
    const float4 centre = (vertPos[i] + pastVertPos[i]) * 0.5f;
    values[i] =
        morton3DNormalized(centre.x, centre.y, centre.z, vertWeights[i] > 0.0f ? KY_IS_DYNAMIC : 0, *sceneMinMax);
}
