/// One item a surface vertex, pinned ones included. The position advances before gravity is added.
__kernel void IntegrateForces(int nSimVerts, __global const int* simVertIndex, __global float4* currentSimPos,
                              __global float4* pastSimPos, __global float4* velocity, float gravity)
{
    const int item = get_global_id(0);
    if (item >= nSimVerts)
        return;
    const int i = simVertIndex[item];
    const float3 p = currentSimPos[i].xyz;
    const float3 v = velocity[i].xyz;
    pastSimPos[i] = (float4)(p, 0.0f);
    currentSimPos[i] = (float4)(p + v, 0.0f);
    velocity[i] = (float4)(v.x, v.y - gravity, v.z, 0.0f);
}
