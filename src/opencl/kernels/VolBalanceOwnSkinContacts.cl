// Takes from each volume's cells the momentum across gravity that the contacts of its skin with its own skin have
// handed them in this sub-frame.
//
// Such a contact pushes its two sides apart alike, but each cell takes the mean change of the collided skin that it
// carries, so the cells of the two sides take the push unequally: a vertex that meets a face moves the one cell it
// rides on by all of its push, while the face's corners spread theirs over more cells. Nothing outside the body
// answers what is left over, which would push the body across the floor and gain it energy. So every simulated cell
// of the volume gives back the mass-weighted mean of what those contacts changed in the places and velocities of its
// cells: each contact still pushes its two sides apart where it acts, the shift strains no link, and the body as a
// whole is not moved.
//
// What is left over along gravity (y) stays: the floor that carries the body answers it, while shifting every cell
// along gravity in each sub-frame would press the cells that rest on the floor into it or lift them off it, and a
// body on thin legs would bob on them.
//
// One work group sums each volume.

__kernel void VolBalanceOwnSkinContacts(int volumeCount, __global const int* d_volumeFirstCell,
                                        __global const int* d_volumeCellCount, __global const float* d_cellWeight,
                                        __global const float* d_cellMass, __global const float4* d_ownSkinMove,
                                        __global const float4* d_ownSkinVelocity, __global float4* d_cellPosition,
                                        __global float4* d_cellVelocity, __local float4* d_moveSums,
                                        __local float4* d_velocitySums)
{
    const int volume = get_group_id(0);
    if (volume >= volumeCount)
        return;
    const int item = get_local_id(0), items = get_local_size(0);
    const int first = d_volumeFirstCell[volume], end = first + d_volumeCellCount[volume];

    // xyz: mass times change; the w of the move: mass.
    float4 move = (float4)(0.0f), velocity = (float4)(0.0f);
    for (int i = first + item; i < end; i += items) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        const float mass = d_cellMass[i];
        move += (float4)(mass * d_ownSkinMove[i].xyz, mass);
        velocity.xyz += mass * d_ownSkinVelocity[i].xyz;
    }
    d_moveSums[item] = move;
    d_velocitySums[item] = velocity;
    barrier(CLK_LOCAL_MEM_FENCE);
    if (item == 0) {
        for (int k = 1; k < items; ++k) {
            move += d_moveSums[k];
            velocity += d_velocitySums[k];
        }
        d_moveSums[0] = move;
        d_velocitySums[0] = velocity;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    const float mass = d_moveSums[0].w;
    if (!(mass > 0.0f))
        return;
    // The velocity has already carried the cell one sub-frame on, so its share of the place goes back as well.
    float3 meanVelocity = d_velocitySums[0].xyz / mass;
    float3 meanMove = d_moveSums[0].xyz / mass + meanVelocity;
    meanVelocity.y = 0.0f;
    meanMove.y = 0.0f;
    for (int i = first + item; i < end; i += items) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        d_cellPosition[i].xyz -= meanMove;
        d_cellVelocity[i].xyz -= meanVelocity;
    }
}
