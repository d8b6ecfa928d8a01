// The Morton code of the centre of each listed face, halfway through its step.

__kernel void calcMortonCodes(int facetCount, __global uint* values, __global const int4* findices,
                              __global const float4* vertPos, __global const float4* pastVertPos,
                              __global const float8* sceneMinMax, __global const int* indices)
{
    const int i = get_global_id(0);
    if (i >= facetCount)
        return;
    const int4 face = findices[indices[i]];
    const float4 centre = (vertPos[face.x] + vertPos[face.y] + vertPos[face.z] + pastVertPos[face.x] +
                           pastVertPos[face.y] + pastVertPos[face.z]) /
                          6.0f;
    values[i] = morton3DNormalized(centre.x, centre.y, centre.z, face.w, *sceneMinMax);
}
