/// Sets the past position of each listed vertex that has a weight to its current one, moved out along the normal;
/// w stays. Vectors are four floats a vertex. No bounds test: the caller checks the range and the indices.
__kernel void setPast(__global const float* currentPosition, __global float* pastPosition, __global const float* weight,
                      __global const int* simIndex, int startIndex, __global const float* normal,
                      __global const float* collisionOffset, __global const float* velocity)
{
    const int i = simIndex[get_global_id(0) + startIndex];
    if (weight[i] > 0.0f)
        vstore3(vload4(i, currentPosition).xyz + vload4(i, normal).xyz * collisionOffset[i], 0, pastPosition + 4 * i);
}
