/// One item a spring. Each spring end owns its result slot, so a plain store replaces the last iteration's force.
__kernel void SpringSim(int numEdges, __global const int2* edgeIndicies, __global const int* resultPlace1,
                        __global const int* resultPlace2, __global const float4* currentPosition,
                        __global const float4* velocity, __global float4* resultPosition,
                        __global const float* stiffness, __global const float* restLengths,
                        __global const float* damping, __global const float* buckleRatio,
                        __global const float* buckleStiffnessPercent, __global const int* springType,
                        __global const int* d_surfaceEdgeIndex)
{
    const int item = get_global_id(0);
    if (item >= numEdges)
        return;
    const int i = d_surfaceEdgeIndex[item];
    const int2 ends = edgeIndicies[i];
    const float4 force = calcSpringSim(currentPosition[ends.x] - currentPosition[ends.y],
                                       velocity[ends.x] - velocity[ends.y], springType[i], restLengths[i], stiffness[i],
                                       damping[i], buckleRatio[i], buckleStiffnessPercent[i]);
    resultPosition[resultPlace1[i]] = force;
    resultPosition[resultPlace2[i]] = -force;
}
