/// Enables the items that were in a contact, disables the others, and clears the contact marks.
__kernel void MarkCollideEnable(__global int* enable, __global int* enableByOther, int itemCount)
{
    const int i = get_global_id(0);
    if (i >= itemCount)
        return;
    enable[i] = enableByOther[i] != 0;
    enableByOther[i] = 0;
}
