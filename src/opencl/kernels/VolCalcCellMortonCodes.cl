// The Morton code of each cell. Every cell counts as dynamic.

__kernel void VolCalcCellMortonCodes(int cellCount, __global uint* values, __global const float4* cellPosition,
                                     __global const float8* sceneMinMax)
{
    const int i = get_global_id(0);
    if (i >= cellCount)
        return;
    const float4 position = cellPosition[i];
    values[i] = morton3DNormalized(position.x, position.y, position.z, KY_IS_DYNAMIC, *sceneMinMax);
}
