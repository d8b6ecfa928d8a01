/// One item a vertex. Blends its animated position to the start and the end of sub-frame `iterationInfo.x` (from 1)
/// of `iterationInfo.y`, and moves it along when its weight is 0.
__kernel void UpdateUnmorphedPositions(int totalVertCount, __global float4* d_simPosition,
                                       __global const float4* d_lumoraPosition, __global float4* d_interpolatedPosition,
                                       __global float4* d_simPositionPast, __global float4* d_lumoraPositionPast,
                                       __global float4* d_interpolatedPositionPast,
                                       __global const float* d_dynamicsStrength, int2 iterationInfo,
                                       __global float4* d_velocity)
{
    const int i = get_global_id(0);
    if (i >= totalVertCount)
        return;
    const float4 from = (float4)(d_lumoraPositionPast[i].xyz, 0.0f);
    const float4 to = (float4)(d_lumoraPosition[i].xyz, 0.0f);
    const float share = 1.0f / (float)iterationInfo.y;
    const float4 start = from + (to - from) * ((float)(iterationInfo.x - 1) * share);
    const float4 end = from + (to - from) * ((float)iterationInfo.x * share);
    d_interpolatedPositionPast[i] = start;
    d_interpolatedPosition[i] = end;

    if (d_dynamicsStrength[i] == 0.0f) {
        d_velocity[i] = end - start;
        d_simPositionPast[i] = start;
        d_simPosition[i] = end;
    }

    // Fully simulated vertices advance too: hair takes the blended position as the shape it strives for.
    if (iterationInfo.x == iterationInfo.y)
        d_lumoraPositionPast[i] = to;
}
