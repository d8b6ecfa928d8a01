/// Hands the vertices that wind or a collision moved back to the hair, which keeps its velocity as the difference
/// between its position and its previous one. A damping of 1 stops them.
__kernel void UpdateStrandsFromCollision(int vCount, int vStart, float damping, __global const float4* currentPositions,
                                         __global const float4* velocities, __global const int* collided,
                                         __global float4* hairPositions, __global float4* hairPreviousPositions)
{
    const int i = get_global_id(0);
    if (i >= vCount || collided[vStart + i] < 1)
        return;

    const float3 position = currentPositions[vStart + i].xyz;
    hairPositions[i].xyz = position;
    hairPreviousPositions[i].xyz = position - (1.0f - damping) * velocities[vStart + i].xyz;
}
