/// The engine's device test. No bounds test: launch it over exactly the arrays' length.
__kernel void simpleAdd(__global const int* A, __global const int* B, __global int* C)
{
    const int i = get_global_id(0);
    C[i] = A[i] + B[i];
}
