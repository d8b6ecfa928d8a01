// Advances the cells by one sub-frame. A simulated cell flies freely, unless skin that it carries has just collided:
// that is how collisions reach the lattice. Any other cell follows its bone.
//
// A cell takes the collisions of the skin vertices that ride on it, each by the cell's weight in the vertex's place,
// averaged over those that collided. The correction has to move the skin that needed it: handed to cells that carry
// other skin, it would leave that skin in the floor, and the same push would come back in every sub-frame as a steady
// force where nothing holds the skin.
//
// In every mode the skin's collisions put it back onto the faces it met, an inelastic contact, so the cell takes the
// mean push that they gave its skin, along the mean normal of their contacts, as a change of position, and of velocity
// as far as it stops the cell's approach (see stopApproach). Placing the cell where the skin puts it would undo the
// lattice's own deformation. A cell whose collided skin found no contact normal, where only vertices met its faces or
// only edges met, takes the whole change as a push along itself.
//
// Friction brakes a touching cell's own motion along its face by as much of its skin's change along the face as acts
// against that motion, in place and in velocity, and never more than all of it; that holds feet where they stand. It
// takes only that part of the skin's change: a skin vertex below its cells moves along the floor unlike them whenever
// the lattice turns, so the friction that stops the skin would push the cells on. Those brakes alone would turn the
// cells' motion against each other, as the lattice takes the body's weight, into a push of the whole body: so every
// cell of the volume then takes one brake of the volume's centre of mass along the mean face of its contacts, by the
// friction that the pushes of its contacts allow and the cells' own brakes leave, never more than stops that sliding,
// and never more than the touching cells as a whole, once braked, still slide the same way. A volume whose friction
// exceeds its sliding stays where it is; one that rocks or tips over its feet keeps its way. Every cell takes the
// same brake, so that it turns the volume about no axis: a brake that spared some cells, such as feet that already
// stand, would act on the others alone, off the centre of mass, and spin the body about the upright.
//
// The skin's velocity after its collisions is no measure for the cell: pressed into a face by the lattice's own
// springs, it holds the speed of that press. What a cell sinks below a collider's face is stopped there by the guard
// for the cells.
//
// Each cell also notes what the contacts of its skin with its own skin alone changed in its place and velocity: the
// difference from what it takes without them, where the skin that met only its own skin counts for nothing and the
// rest for what the other contacts moved it, along their normals. Those contacts move a cell only as far as they stop
// its approach (see withinApproach). VolBalanceOwnSkinContacts evens what they change out over the volume. The brake
// of the volume as a whole counts only the contacts with other objects, which alone hold it against the world, and
// the volume's motion as those contacts leave it.

#include "include/ContactKinds.h"
#include "include/FaceCoordinates.h"
#include "include/Friction.h"
#include "include/InelasticContact.h"
#include "include/VolumeFriction.h"

/// What the collisions did to the skin that a cell carries; a weight of 0 when none of it collided.
typedef struct {
    float3 change;  ///< of position, in cm
    float3 normal;  ///< the sum of the contacts' normals
    float friction; ///< the mean friction coefficient of the contacts with other objects
    float weight;
} CarriedSkin;

/// The skin that rides on the cells, where the cells placed it and what its collisions did to it.
typedef struct {
    __global const int* start;            ///< `skinStart`
    __global const int* vertex;           ///< `skinVertex`
    __global const float* weight;         ///< `skinWeight`
    __global const int* collided;         ///< the vertices' `collidedLastUpdate`
    __global const float4* position;      ///< the vertices' present positions
    __global const float4* placement;     ///< `skinPlacement`
    __global const float4* contactNormal; ///< the vertices' `contactNormal`
    __global const int* kinds;            ///< the vertices' `contactKinds`
    __global const float4* ownChange;     ///< the vertices' `ownContactChange`, of the skin's own contacts
    __global const float4* ownNormal;     ///< the vertices' `ownContactNormal`, of the skin's own contacts
} SkinTable;

/// A lattice crushed flat can place its skin far from anywhere a collision may put it back. A cell takes at most its
/// own sphere radius of such a change in one sub-frame: whole, it would throw the lattice about. Without the skin's own
/// contacts, the skin that met only its own skin is left out, and the rest counts for what the other contacts did.
FORCE_INLINE CarriedSkin collisionsOfCarriedSkin(const SkinTable* skin, int cell, float reach, bool withoutOwnContacts)
{
    CarriedSkin sum = {(float3)(0.0f), (float3)(0.0f), 0.0f, 0.0f};
    for (int k = skin->start[cell]; k < skin->start[cell + 1]; ++k) {
        const int v = skin->vertex[k];
        if (!skin->collided[v])
            continue;
        float3 change = skin->position[v].xyz - skin->placement[v].xyz, normal = skin->contactNormal[v].xyz;
        if (withoutOwnContacts) {
            if (stepContactKinds(skin->kinds[v]) == CK_OWN_OBJECT)
                continue;
            change -= skin->ownChange[v].xyz;
            normal -= skin->ownNormal[v].xyz;
        }
        const float weight = skin->weight[k];
        sum.change += weight * change;
        sum.normal += weight * normal;
        sum.friction += weight * skin->contactNormal[v].w;
        sum.weight += weight;
    }
    if (sum.weight > 0.0f) {
        sum.change /= sum.weight;
        sum.friction /= sum.weight;
        const float size = lengthF3(sum.change);
        if (size > reach)
            sum.change *= reach / size;
    }
    return sum;
}

/// The contact of a cell whose collided skin found a contact normal: the normal, the push along it, and the cell's
/// velocity once the push has stopped its approach.
typedef struct {
    float3 normal;
    float push;
    float3 velocity;
} CellContact;

FORCE_INLINE CellContact contactOfCell(const CarriedSkin* skin, float3 velocity)
{
    const float3 n = normalizeF3(skin->normal);
    const float push = dotF3(skin->change, n);
    return (CellContact){n, push, stopApproach(velocity, n, push)};
}

FORCE_INLINE float3 alongFace(float3 motion, float3 normal)
{
    return motion - dotF3(motion, normal) * normal;
}

/// What friction takes of a touching cell's own motion along its face. The skin's own response has already bounded its
/// friction by the contact's coefficient times the push, so the cell takes the part of the skin's change against its
/// motion as is, and never more than all of that motion.
FORCE_INLINE float3 brakeOfCell(const CarriedSkin* skin, const CellContact* contact)
{
    const float3 motion = alongFace(contact->velocity, contact->normal);
    const float speed = lengthF3(motion);
    if (!(speed > 0.0f))
        return (float3)(0.0f);
    return frictionBrake(motion, -dotF3(skin->change, motion) / speed, 1.0f, 1.0f);
}

/// A simulated cell's place and velocity once it has taken what the collisions did to the skin that it carries.
typedef struct {
    float3 position;
    float3 velocity;
} CellMotion;

FORCE_INLINE CellMotion takeCarriedSkin(CellMotion cell, const CarriedSkin* skin)
{
    if (!(skin->weight > 0.0f))
        return cell;
    if (squareDistanceF3(skin->normal) > 0.0f) {
        const CellContact contact = contactOfCell(skin, cell.velocity);
        const float3 brake = brakeOfCell(skin, &contact);
        cell.position += contact.push * contact.normal;
        cell.position -= brake;
        cell.velocity = contact.velocity - brake;
    } else {
        cell.position += skin->change;
        if (squareDistanceF3(skin->change) > 0.0f)
            cell.velocity = stopApproach(cell.velocity, normalizeF3(skin->change), lengthF3(skin->change));
    }
    return cell;
}

/// The move that the skin's contacts with its own skin give a cell, kept within the approach that they stop, which is
/// `stopped`, their change of its velocity. Where the lattice itself holds its skin pressed into its own skin, as where
/// a leg crushed in a landing lies against the body, such a contact pushes the same cells apart in every sub-frame
/// with nothing to stop; the lattice pulls them back and turns each push into speed, a steady force inside the body
/// that grows with the Subframes and can throw the body across the floor. A contact that stops an approach still
/// moves the cell as far as it stops it.
FORCE_INLINE float3 withinApproach(float3 move, float3 stopped)
{
    const float most = lengthF3(stopped), size = lengthF3(move);
    return size > most ? move * (most / size) : move;
}

/// A simulated cell's share of its volume's motion: its mass times its velocity, and its mass.
FORCE_INLINE FrictionShare shareOfVolume(float3 velocity, float mass)
{
    return (FrictionShare){(float4)(mass * velocity, mass), (float4)(0.0f)};
}

/// A touching cell's share of its volume's contact: its mass times its motion along the face once its own brake is
/// taken, its mass, its mass times its normal, and its mass times the friction that its own brake leaves of what its
/// push allows. A push is a change of velocity along the normal in cm a step, the measure that the skin's own response
/// bounds its friction by.
FORCE_INLINE FrictionShare shareOfContact(const CarriedSkin* skin, const CellContact* contact, float mass)
{
    const float3 brake = brakeOfCell(skin, contact);
    const float3 sliding = alongFace(contact->velocity, contact->normal) - brake;
    const float left = max(skin->friction * max(contact->push, 0.0f) - lengthF3(brake), 0.0f);
    return (FrictionShare){(float4)(mass * sliding, mass), (float4)(mass * contact->normal, mass * left)};
}

/// The brake that every cell of a volume takes, from the sums of its cells' shares.
FORCE_INLINE float3 brakeOfVolume(FrictionShare volume, FrictionShare contact)
{
    if (!(contact.momentum.w > 0.0f) || !(squareDistanceF3(contact.normal.xyz) > 0.0f))
        return (float3)(0.0f);
    const float3 sliding = alongFace(volume.momentum.xyz / volume.momentum.w, normalizeF3(contact.normal.xyz));
    const float3 brake = frictionBrake(sliding, contact.normal.w / volume.momentum.w, 1.0f, 1.0f);
    const float size = lengthF3(brake);
    if (!(size > 0.0f))
        return brake;
    const float stillSliding = max(dotF3(contact.momentum.xyz / contact.momentum.w, brake / size), 0.0f);
    return size > stillSliding ? brake * (stillSliding / size) : brake;
}

/// A cell's way through the sub-frame, and what its skin's contacts with its own skin alone changed in it.
typedef struct {
    CellMotion motion;
    float3 ownSkinMove;
    float3 ownSkinVelocity;
} CellStep;

/// A simulated cell takes its carried skin's collisions, the brake of its volume, and gravity, and moves on.
FORCE_INLINE CellStep stepOfSimulatedCell(const SkinTable* skinTable, int cell, float reach, CellMotion before,
                                          float3 brake, float gravity)
{
    CellStep step = {before, (float3)(0.0f), (float3)(0.0f)};
    const CarriedSkin skin = collisionsOfCarriedSkin(skinTable, cell, reach, false);
    CellMotion after = takeCarriedSkin(before, &skin);
    if (skin.weight > 0.0f) {
        const CarriedSkin others = collisionsOfCarriedSkin(skinTable, cell, reach, true);
        const CellMotion withoutOwn = takeCarriedSkin(before, &others);
        step.ownSkinVelocity = after.velocity - withoutOwn.velocity;
        step.ownSkinMove = withinApproach(after.position - withoutOwn.position, step.ownSkinVelocity);
        after.position = withoutOwn.position + step.ownSkinMove;
    }
    step.motion.velocity = after.velocity - brake;
    step.motion.position = after.position + step.motion.velocity;
    step.motion.velocity.y -= gravity;
    return step;
}

/// Where a cell that follows its bone is: on its nearest face of the mesh, or else at its nearest vertex.
FORCE_INLINE CellMotion motionOnBone(int cell, __global const int* d_nearestFace, __global const int4* d_fIndices,
                                     __global const float4* d_cellSurfaceUVW, __global const int* d_nearestSurfaceVert,
                                     __global const float4* d_vertPosition, __global const float4* d_vertVelocity)
{
    if (d_nearestFace[cell] >= 0) {
        const int3 face = d_fIndices[d_nearestFace[cell]].xyz;
        return (CellMotion){fromFaceCoordinates(loadTriangle(d_vertPosition, face), d_cellSurfaceUVW[cell]),
                            interpolate(loadTriangle(d_vertVelocity, face), d_cellSurfaceUVW[cell].xyz)};
    }
    const int vertex = d_nearestSurfaceVert[cell];
    return (CellMotion){d_vertPosition[vertex].xyz, d_vertVelocity[vertex].xyz};
}

/// Writes each cell's shares of its volume's sums; every volume's shares are summed before VolAdvanceCells reads them.
__kernel void VolMeasureCells(int numCells, __global const float4* d_cellVelocity, __global const float* d_cellWeight,
                              __global const float* d_cellMass, __global const float* d_cellSphereRadius,
                              __global const int* d_skinStart, __global const int* d_skinVertex,
                              __global const float* d_skinWeight, __global const int* d_collidedLastUpdate,
                              __global const float4* d_vertPosition, __global const float4* d_skinPlacement,
                              int numObjects, __global FrictionShare* d_volumeFriction,
                              __global const float4* d_contactNormal, __global const int* d_contactKinds,
                              __global const float4* d_ownContactChange, __global const float4* d_ownContactNormal)
{
    const int i = get_global_id(0);
    if (i >= numCells)
        return;
    const FrictionRows rows = frictionRowsOf(numCells, numObjects);
    __global FrictionShare* const motionShare = d_volumeFriction + rows.motionShares + i;
    __global FrictionShare* const contactShare = d_volumeFriction + rows.contactShares + i;
    *motionShare = *contactShare = (FrictionShare){(float4)(0.0f), (float4)(0.0f)};
    if (!(d_cellWeight[i] > 0.0f))
        return;
    const SkinTable skinTable = {d_skinStart,        d_skinVertex,      d_skinWeight,    d_collidedLastUpdate,
                                 d_vertPosition,     d_skinPlacement,   d_contactNormal, d_contactKinds,
                                 d_ownContactChange, d_ownContactNormal};
    const float3 velocity = d_cellVelocity[i].xyz;
    const float mass = d_cellMass[i];
    const CarriedSkin others = collisionsOfCarriedSkin(&skinTable, i, d_cellSphereRadius[i], true);
    if (!(others.weight > 0.0f) || !(squareDistanceF3(others.normal) > 0.0f)) {
        *motionShare = shareOfVolume(velocity, mass);
        return;
    }
    const CellContact contact = contactOfCell(&others, velocity);
    *motionShare = shareOfVolume(contact.velocity, mass);
    *contactShare = shareOfContact(&others, &contact, mass);
}

/// Moves every cell on by one sub-frame, once VolMeasureCells has measured and the launcher summed its volume.
__kernel void VolAdvanceCells(
    int numCells, __global float4* d_cellPosition, __global float4* d_cellVelocity, __global float4* d_cellPastPosition,
    __global const float* d_cellWeight, __global const float* d_cellSphereRadius, __global const int* d_skinStart,
    __global const int* d_skinVertex, __global const float* d_skinWeight, __global const int* d_collidedLastUpdate,
    __global const float4* d_vertPosition, __global const float4* d_skinPlacement, float gravity,
    __global const float4* d_contactNormal, __global const int* d_contactKinds,
    __global const float4* d_ownContactChange, __global const float4* d_ownContactNormal, int numObjects,
    __global const FrictionShare* d_volumeFriction, __global const int* d_cellParent, __global float4* d_ownSkinMove,
    __global float4* d_ownSkinVelocity, __global const float4* d_vertVelocity, __global const float4* d_cellSurfaceUVW,
    __global const int* d_nearestFace, __global const int4* d_fIndices, __global const int* d_nearestSurfaceVert)
{
    const int i = get_global_id(0);
    if (i >= numCells)
        return;
    const CellMotion before = {d_cellPosition[i].xyz, d_cellVelocity[i].xyz};
    d_cellPastPosition[i] = (float4)(before.position, 0.0f);
    CellStep step = {before, (float3)(0.0f), (float3)(0.0f)};
    if (d_cellWeight[i] > 0.0f) {
        const SkinTable skinTable = {d_skinStart,        d_skinVertex,      d_skinWeight,    d_collidedLastUpdate,
                                     d_vertPosition,     d_skinPlacement,   d_contactNormal, d_contactKinds,
                                     d_ownContactChange, d_ownContactNormal};
        const FrictionRows rows = frictionRowsOf(numCells, numObjects);
        const int volume = d_cellParent[i];
        const float3 brake =
            brakeOfVolume(d_volumeFriction[rows.motionSums + volume], d_volumeFriction[rows.contactSums + volume]);
        step = stepOfSimulatedCell(&skinTable, i, d_cellSphereRadius[i], before, brake, gravity);
    } else {
        step.motion = motionOnBone(i, d_nearestFace, d_fIndices, d_cellSurfaceUVW, d_nearestSurfaceVert, d_vertPosition,
                                   d_vertVelocity);
    }
    d_cellPosition[i] = (float4)(step.motion.position, 0.0f);
    d_cellVelocity[i] = (float4)(step.motion.velocity, 0.0f);
    d_ownSkinMove[i] = (float4)(step.ownSkinMove, 0.0f);
    d_ownSkinVelocity[i] = (float4)(step.ownSkinVelocity, 0.0f);
}
