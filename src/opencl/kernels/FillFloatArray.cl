__kernel void FillFloatArray(__global float* tgtArray, int itemCount, float value)
{
    const int i = get_global_id(0);
    if (i < itemCount)
        tgtArray[i] = value;
}
