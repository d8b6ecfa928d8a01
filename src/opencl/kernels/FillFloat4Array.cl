__kernel void FillFloat4Array(__global float4* tgtArray, int itemCount, float4 value)
{
    const int i = get_global_id(0);
    if (i < itemCount)
        tgtArray[i] = value;
}
