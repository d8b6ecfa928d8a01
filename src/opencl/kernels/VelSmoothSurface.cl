/// One item a vertex of the group. Blends its velocity towards the mean over itself and its neighbours, and repeats
/// the step's move with that velocity.
__kernel void VelSmoothSurface(int nValues, __global const int* d_smoothingIndex,
                               __global const float4* d_currentVelocityBeforeSmooth,
                               __global const int* d_vertToFaceMembersOffsets,
                               __global const int* d_vertToFaceMembersIndicies, __global const float* d_smoothingWeight,
                               __global const float4* d_pastSimPosition, __global float4* d_currentPosition,
                               __global float4* d_currentVelocity)
{
    const int item = get_global_id(0);
    if (item >= nValues)
        return;
    const int i = d_smoothingIndex[item];
    const int first = d_vertToFaceMembersOffsets[i];
    const int last = d_vertToFaceMembersOffsets[i + 1];

    const float4 own = d_currentVelocity[i];
    float4 sum = own;
    for (int k = first; k < last; ++k)
        sum += d_currentVelocityBeforeSmooth[d_vertToFaceMembersIndicies[k]];

    const float4 smoothed = mix(own, sum * (1.0f / (float)(last - first + 1)), d_smoothingWeight[i]);
    d_currentVelocity[i] = smoothed;
    d_currentPosition[i] = d_pastSimPosition[i] + smoothed;
}
