/// One item a simulated spring. Moves the rest length that the spring kernel reads to `share` (0 to 1) of the way from
/// the shape's length to the scaled one on a scale of ratios, and to the scaled one itself at a share of 1: an equal
/// step of the share shortens a spring by the same factor, however far it has come.
__kernel void ApproachEdgeRests(int numEdges, __global const float* shapeLength, __global const float* scaledLength,
                                float share, __global float* restLength)
{
    const int i = get_global_id(0);
    if (i >= numEdges)
        return;
    const float shape = shapeLength[i];
    const float scaled = scaledLength[i];
    restLength[i] = share < 1.0f ? shape * pow(scaled / shape, share) : scaled;
}
