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
// The same holds for the turn about the upright that they leave over: a contact where a leg meets the body pushes the
// leg's few cells by more than the body's many, off the centre, and nothing outside the body answers that turn either,
// which would spin the body about the upright as it lands. So every cell also gives back its share of the mean turn
// about the upright through the centre of mass, as a rigid turn of the whole volume.
//
// What is left over along gravity (y) stays, and so does any tipping: the floor that carries the body answers them,
// while shifting every cell along gravity in each sub-frame would press the cells that rest on the floor into it or
// lift them off it, and a body on thin legs would bob on them.
//
// One work group sums each volume.

__kernel void VolBalanceOwnSkinContacts(int volumeCount, __global const int* d_volumeFirstCell,
                                        __global const int* d_volumeCellCount, __global const float* d_cellWeight,
                                        __global const float* d_cellMass, __global const float4* d_ownSkinMove,
                                        __global const float4* d_ownSkinVelocity, __global float4* d_cellPosition,
                                        __global float4* d_cellVelocity, __local float4* d_moveSums,
                                        __local float4* d_velocitySums, __local float4* d_turnSums)
{
    const int volume = get_group_id(0);
    if (volume >= volumeCount)
        return;
    const int item = get_local_id(0), items = get_local_size(0);
    const int first = d_volumeFirstCell[volume], end = first + d_volumeCellCount[volume];

    // The move's xyz: mass times change, its w: mass; the velocity's xyz: mass times change, its w: mass times the
    // square distance from the upright through the origin. The turn's x and y: mass times the place across the
    // upright (x, z); its z and w: mass times the turn about the upright of the change of place and of velocity.
    float4 move = (float4)(0.0f), velocity = (float4)(0.0f), turn = (float4)(0.0f);
    for (int i = first + item; i < end; i += items) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        const float mass = d_cellMass[i];
        const float3 at = d_cellPosition[i].xyz, moved = d_ownSkinMove[i].xyz, sped = d_ownSkinVelocity[i].xyz;
        move += (float4)(mass * moved, mass);
        velocity += (float4)(mass * sped, mass * (at.x * at.x + at.z * at.z));
        turn += mass * (float4)(at.x, at.z, at.z * moved.x - at.x * moved.z, at.z * sped.x - at.x * sped.z);
    }
    d_moveSums[item] = move;
    d_velocitySums[item] = velocity;
    d_turnSums[item] = turn;
    barrier(CLK_LOCAL_MEM_FENCE);
    if (item == 0) {
        for (int k = 1; k < items; ++k) {
            move += d_moveSums[k];
            velocity += d_velocitySums[k];
            turn += d_turnSums[k];
        }
        d_moveSums[0] = move;
        d_velocitySums[0] = velocity;
        d_turnSums[0] = turn;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    move = d_moveSums[0];
    velocity = d_velocitySums[0];
    turn = d_turnSums[0];
    const float mass = move.w;
    if (!(mass > 0.0f))
        return;
    // The velocity has already carried the cell one sub-frame on, so its share of the place goes back as well.
    float3 meanVelocity = velocity.xyz / mass;
    float3 meanMove = move.xyz / mass + meanVelocity;
    meanVelocity.y = 0.0f;
    meanMove.y = 0.0f;
    // About the upright through the centre of mass: the turns of the changes less those of their sums there, over the
    // volume's moment about it.
    const float2 centre = turn.xy / mass;
    const float moment = velocity.w - mass * dot(centre, centre);
    float turnOfVelocity = 0.0f, turnOfMove = 0.0f;
    if (moment > 0.0f) {
        turnOfVelocity = (turn.w - (centre.y * velocity.x - centre.x * velocity.z)) / moment;
        turnOfMove = (turn.z - (centre.y * move.x - centre.x * move.z)) / moment + turnOfVelocity;
    }
    for (int i = first + item; i < end; i += items) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        const float2 arm = (float2)(d_cellPosition[i].x, d_cellPosition[i].z) - centre;
        const float3 across = (float3)(arm.y, 0.0f, -arm.x);
        d_cellPosition[i].xyz -= meanMove + turnOfMove * across;
        d_cellVelocity[i].xyz -= meanVelocity + turnOfVelocity * across;
    }
}
