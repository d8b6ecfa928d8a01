/// One item a triangle: its unit normal.
__kernel void FaceData(int numFaces, __global const int4* findices, __global const float4* vertPos,
                       __global float4* faceNormal)
{
    const int i = get_global_id(0);
    if (i >= numFaces)
        return;
    const int4 corners = findices[i];
    const float3 a = vertPos[corners.x].xyz;
    faceNormal[i] = (float4)(normalize(cross(vertPos[corners.y].xyz - a, vertPos[corners.z].xyz - a)), 0.0f);
}
