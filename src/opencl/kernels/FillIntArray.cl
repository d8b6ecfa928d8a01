__kernel void FillIntArray(__global int* tgtArray, int itemCount, int value)
{
    const int i = get_global_id(0);
    if (i < itemCount)
        tgtArray[i] = value;
}
