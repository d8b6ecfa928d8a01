/// One item a spring. A rest length is never below the collision offset, or a cloth at rest would push itself apart;
/// `extendedEdge` gets the true length of a spring that had to be raised, else 0. `shapeLength` gets the rest length
/// that the spring would have without its ends' scale, which is where a run's springs start.
__kernel void SetEdgeRests(int numEdges, __global const float4* vertPos, __global const int2* indicies,
                           __global float* restLength, __global const float* scale,
                           __global const float* collisionOffset, __global float* extendedEdge,
                           __global float* shapeLength)
{
    const float clearance = 1e-5f;

    const int i = get_global_id(0);
    if (i >= numEdges)
        return;
    const int a = indicies[i].x;
    const int b = indicies[i].y;
    const float shortest = max(collisionOffset[a], collisionOffset[b]) + clearance;

    // Measured exactly as the spring kernel measures, so that a mesh in its rest shape feels no force.
    const float4 offset = vertPos[a] - vertPos[b];
    const float length = sqrt(dot(offset, offset));
    const float scaled = length * ((scale[a] + scale[b]) * 0.5f);
    restLength[i] = max(scaled, shortest);
    extendedEdge[i] = scaled < shortest ? scaled : 0.0f;
    shapeLength[i] = max(length, shortest);
}
