/// One item a vertex of the group. Blends its position and velocity towards the means over its neighbours.
__kernel void VolSmoothSurface(int nValues, __global const int* d_smoothingIndex,
                               __global const float4* d_currentPositionBeforeSmooth,
                               __global const float4* d_currentVelocityBeforeSmooth, __global float4* d_currentPosition,
                               __global float4* d_currentVelocity, __global const int* d_vertToFaceMembersOffsets,
                               __global const int* d_vertToFaceMembersIndicies, __global const float* d_smoothingWeight)
{
    const int item = get_global_id(0);
    if (item >= nValues)
        return;
    const int i = d_smoothingIndex[item];
    const int first = d_vertToFaceMembersOffsets[i];
    const int last = d_vertToFaceMembersOffsets[i + 1];
    if (first == last)
        return;

    float4 positionSum = 0.0f;
    float4 velocitySum = 0.0f;
    for (int k = first; k < last; ++k) {
        const int neighbour = d_vertToFaceMembersIndicies[k];
        positionSum += d_currentPositionBeforeSmooth[neighbour];
        velocitySum += d_currentVelocityBeforeSmooth[neighbour];
    }

    const float share = 1.0f / (float)(last - first);
    const float weight = d_smoothingWeight[i];
    d_currentPosition[i] = mix(d_currentPosition[i], positionSum * share, weight);
    d_currentVelocity[i] = mix(d_currentVelocity[i], velocitySum * share, weight);
}
