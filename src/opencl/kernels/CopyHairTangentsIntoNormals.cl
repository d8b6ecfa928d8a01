/// A hair vertex has no normal; the wind reads the strand's direction in its place.
__kernel void CopyHairTangentsIntoNormals(int vCount, int vStart, __global float4* normals,
                                          __global const float4* hairTangents)
{
    const int i = get_global_id(0);
    if (i < vCount)
        normals[vStart + i] = hairTangents[i];
}
