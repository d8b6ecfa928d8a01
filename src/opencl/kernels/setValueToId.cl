// Numbers the entries of an array from 0.

__kernel void setValueToId(int count, __global int* values)
{
    const int i = get_global_id(0);
    if (i < count)
        values[i] = i;
}
