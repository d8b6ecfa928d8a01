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

#include "include/DeviceMacros.h"

// The sums need no exact zeros: they keep the device's fused products.
#pragma OPENCL FP_CONTRACT ON

/// A volume's sums, or one work item's part of them. The move's xyz: mass times change, its w: mass; the velocity's
/// xyz: mass times change, its w: mass times the square distance from the upright through the origin. The turn's x and
/// y: mass times the place across the upright (x, z); its z and w: mass times the turn about the upright of the change
/// of place and of velocity.
typedef struct {
    float4 move;
    float4 velocity;
    float4 turn;
} OwnSkinSums;

/// The work group's rows of local memory for the sums.
typedef struct {
    __local float4* move;
    __local float4* velocity;
    __local float4* turn;
} GroupSums;

/// What the work item's share of the volume's cells adds to its sums.
FORCE_INLINE OwnSkinSums sumCellsOfItem(int first, int end, __global const float* d_cellWeight,
                                        __global const float* d_cellMass, __global const float4* d_cellPosition,
                                        __global const float4* d_ownSkinMove, __global const float4* d_ownSkinVelocity)
{
    const int item = get_local_id(0), items = get_local_size(0);
    OwnSkinSums sums = {(float4)(0.0f), (float4)(0.0f), (float4)(0.0f)};
    for (int i = first + item; i < end; i += items) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        const float mass = d_cellMass[i];
        const float3 at = d_cellPosition[i].xyz, moved = d_ownSkinMove[i].xyz, sped = d_ownSkinVelocity[i].xyz;
        sums.move += (float4)(mass * moved, mass);
        sums.velocity += (float4)(mass * sped, mass * (at.x * at.x + at.z * at.z));
        sums.turn += mass * (float4)(at.x, at.z, at.z * moved.x - at.x * moved.z, at.z * sped.x - at.x * sped.z);
    }
    return sums;
}

/// The sums of the whole work group, which its first item adds up in order and every item then reads.
FORCE_INLINE OwnSkinSums sumOverGroup(OwnSkinSums sums, GroupSums group)
{
    const int item = get_local_id(0), items = get_local_size(0);
    group.move[item] = sums.move;
    group.velocity[item] = sums.velocity;
    group.turn[item] = sums.turn;
    barrier(CLK_LOCAL_MEM_FENCE);
    if (item == 0) {
        for (int k = 1; k < items; ++k) {
            sums.move += group.move[k];
            sums.velocity += group.velocity[k];
            sums.turn += group.turn[k];
        }
        group.move[0] = sums.move;
        group.velocity[0] = sums.velocity;
        group.turn[0] = sums.turn;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    return (OwnSkinSums){group.move[0], group.velocity[0], group.turn[0]};
}

/// What every simulated cell of the volume gives back: the mean change of place and of velocity across gravity, and
/// the turns about the upright through `centre`, each per unit of the cell's arm across the upright.
typedef struct {
    float3 move;
    float3 velocity;
    float2 centre;
    float turnOfMove;
    float turnOfVelocity;
} Balance;

FORCE_INLINE Balance balanceOf(OwnSkinSums sums)
{
    const float mass = sums.move.w;
    Balance balance;
    // The velocity has already carried the cell one sub-frame on, so its share of the place goes back as well.
    balance.velocity = sums.velocity.xyz / mass;
    balance.move = sums.move.xyz / mass + balance.velocity;
    balance.velocity.y = 0.0f;
    balance.move.y = 0.0f;
    // About the upright through the centre of mass: the turns of the changes less those of their sums there, over the
    // volume's moment about it.
    balance.centre = sums.turn.xy / mass;
    const float moment = sums.velocity.w - mass * dot(balance.centre, balance.centre);
    balance.turnOfVelocity = 0.0f;
    balance.turnOfMove = 0.0f;
    if (moment > 0.0f) {
        const float2 centre = balance.centre;
        balance.turnOfVelocity = (sums.turn.w - (centre.y * sums.velocity.x - centre.x * sums.velocity.z)) / moment;
        balance.turnOfMove =
            (sums.turn.z - (centre.y * sums.move.x - centre.x * sums.move.z)) / moment + balance.turnOfVelocity;
    }
    return balance;
}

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
    const int first = d_volumeFirstCell[volume], end = first + d_volumeCellCount[volume];
    const OwnSkinSums sums = sumOverGroup(
        sumCellsOfItem(first, end, d_cellWeight, d_cellMass, d_cellPosition, d_ownSkinMove, d_ownSkinVelocity),
        (GroupSums){d_moveSums, d_velocitySums, d_turnSums});
    if (!(sums.move.w > 0.0f))
        return;
    const Balance balance = balanceOf(sums);
    const int item = get_local_id(0), items = get_local_size(0);
    for (int i = first + item; i < end; i += items) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        const float2 arm = (float2)(d_cellPosition[i].x, d_cellPosition[i].z) - balance.centre;
        const float3 across = (float3)(arm.y, 0.0f, -arm.x);
        d_cellPosition[i].xyz -= balance.move + balance.turnOfMove * across;
        d_cellVelocity[i].xyz -= balance.velocity + balance.turnOfVelocity * across;
    }
}
