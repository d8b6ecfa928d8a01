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

/// The two launches of a sub-frame, in this order.
#define c_measuresCells 0
#define c_advancesCells 1

/// What the collisions did to the skin that a cell carries; a weight of 0 when none of it collided.
typedef struct {
    float3 change;  ///< of position, in cm
    float3 normal;  ///< the sum of the contacts' normals
    float friction; ///< the mean friction coefficient of the contacts with other objects
    float weight;
} CarriedSkin;

/// The skin's own contacts, which the cells take apart from the rest.
typedef struct {
    __global const int* kinds;     ///< the vertices' `contactKinds`
    __global const float4* change; ///< the vertices' `ownContactChange`
    __global const float4* normal; ///< the vertices' `ownContactNormal`
} OwnContacts;

/// A lattice crushed flat can place its skin far from anywhere a collision may put it back. A cell takes at most its
/// own sphere radius of such a change in one sub-frame: whole, it would throw the lattice about. Without the skin's own
/// contacts, the skin that met only its own skin is left out, and the rest counts for what the other contacts did.
FORCE_INLINE CarriedSkin collisionsOfCarriedSkin(int cell, float reach, __global const int* d_skinStart,
                                                 __global const int* d_skinVertex, __global const float* d_skinWeight,
                                                 __global const int* d_collidedLastUpdate,
                                                 __global const float4* d_vertPosition,
                                                 __global const float4* d_skinPlacement,
                                                 __global const float4* d_contactNormal, OwnContacts own,
                                                 bool withoutOwnContacts)
{
    CarriedSkin sum = {(float3)(0.0f), (float3)(0.0f), 0.0f, 0.0f};
    for (int k = d_skinStart[cell]; k < d_skinStart[cell + 1]; ++k) {
        const int v = d_skinVertex[k];
        if (!d_collidedLastUpdate[v])
            continue;
        float3 change = d_vertPosition[v].xyz - d_skinPlacement[v].xyz, normal = d_contactNormal[v].xyz;
        if (withoutOwnContacts) {
            if (stepContactKinds(own.kinds[v]) == CK_OWN_OBJECT)
                continue;
            change -= own.change[v].xyz;
            normal -= own.normal[v].xyz;
        }
        const float weight = d_skinWeight[k];
        sum.change += weight * change;
        sum.normal += weight * normal;
        sum.friction += weight * d_contactNormal[v].w;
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

/// The cell's velocity once a collision has pushed it by `push` along `n`: the push stops the cell's approach, but it
/// never throws the cell off. The skin meets a collider as often because the lattice's own springs press it there as
/// because the cell moves toward it, and a push taken whole as velocity would send the cell off at the speed of that
/// press, so that a body on slender legs would bob on them, rock and rise above where it was dropped.
FORCE_INLINE float3 stopApproach(float3 velocity, float3 n, float push)
{
    const float approach = dotF3(velocity, n);
    return velocity + (min(approach + push, max(approach, 0.0f)) - approach) * n;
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

/// A simulated cell's share of its volume's sums: its mass times its velocity, and its mass.
FORCE_INLINE float8 shareOfVolume(float3 velocity, float mass)
{
    return (float8)(mass * velocity, mass, 0.0f, 0.0f, 0.0f, 0.0f);
}

/// A touching cell's share of its volume's contact: its mass times its motion along the face once its own brake is
/// taken, its mass, its mass times its normal, and its mass times the friction that its own brake leaves of what its
/// push allows. A push is a change of velocity along the normal in cm a step, the measure that the skin's own response
/// bounds its friction by.
FORCE_INLINE float8 shareOfContact(const CarriedSkin* skin, const CellContact* contact, float mass)
{
    const float3 brake = brakeOfCell(skin, contact);
    const float3 sliding = alongFace(contact->velocity, contact->normal) - brake;
    const float left = max(skin->friction * max(contact->push, 0.0f) - lengthF3(brake), 0.0f);
    return (float8)(mass * sliding, mass, mass * contact->normal, mass * left);
}

/// The brake that every cell of a volume takes, from the sums of its cells' shares.
FORCE_INLINE float3 brakeOfVolume(float8 volume, float8 contact)
{
    if (!(contact.s3 > 0.0f) || !(squareDistanceF3(contact.s456) > 0.0f))
        return (float3)(0.0f);
    const float3 sliding = alongFace(volume.s012 / volume.s3, normalizeF3(contact.s456));
    const float3 brake = frictionBrake(sliding, contact.s7 / volume.s3, 1.0f, 1.0f);
    const float size = lengthF3(brake);
    if (!(size > 0.0f))
        return brake;
    const float stillSliding = max(dotF3(contact.s012 / contact.s3, brake / size), 0.0f);
    return size > stillSliding ? brake * (stillSliding / size) : brake;
}

__kernel void VolUpdateCellPositions(
    int numCells, __global float4* d_cellPosition, __global float4* d_cellVelocity, __global float4* d_cellPastPosition,
    __global const float* d_cellWeight, __global const float4* d_cellSurfaceUVW, __global const int* d_nearestFace,
    __global const int4* d_fIndices, __global const float4* d_vertPosition, __global const float4* d_vertVelocity,
    float gravity, __global const int* d_collidedLastUpdate, __global const int* d_nearestSurfaceVert,
    __global const float4* d_skinPlacement, __global const int* d_skinStart, __global const int* d_skinVertex,
    __global const float* d_skinWeight, __global const float* d_cellSphereRadius,
    __global const float4* d_contactNormal, __global const int* d_contactKinds,
    __global const float4* d_ownContactChange, __global const float4* d_ownContactNormal,
    __global float4* d_ownSkinMove, __global float4* d_ownSkinVelocity, __global const float* d_cellMass,
    __global const int* d_cellParent, int numObjects, int phase, __global float8* d_volumeFriction)
{
    const int i = get_global_id(0);
    if (i >= numCells)
        return;
    float3 position = d_cellPosition[i].xyz;
    float3 velocity = d_cellVelocity[i].xyz;
    const OwnContacts own = {d_contactKinds, d_ownContactChange, d_ownContactNormal};
    // Each of the two sums follows the cells' shares of it.
    __global const float8* const volumeSums = d_volumeFriction + numCells;
    __global float8* const contactShares = d_volumeFriction + numCells + numObjects;
    __global const float8* const contactSums = contactShares + numCells;
    if (phase == c_measuresCells) {
        d_volumeFriction[i] = contactShares[i] = (float8)(0.0f);
        if (!(d_cellWeight[i] > 0.0f))
            return;
        const float mass = d_cellMass[i];
        const CarriedSkin others =
            collisionsOfCarriedSkin(i, d_cellSphereRadius[i], d_skinStart, d_skinVertex, d_skinWeight,
                                    d_collidedLastUpdate, d_vertPosition, d_skinPlacement, d_contactNormal, own, true);
        if (!(others.weight > 0.0f) || !(squareDistanceF3(others.normal) > 0.0f)) {
            d_volumeFriction[i] = shareOfVolume(velocity, mass);
            return;
        }
        const CellContact contact = contactOfCell(&others, velocity);
        d_volumeFriction[i] = shareOfVolume(contact.velocity, mass);
        contactShares[i] = shareOfContact(&others, &contact, mass);
        return;
    }
    d_cellPastPosition[i] = (float4)(position, 0.0f);
    float3 ownSkinMove = (float3)(0.0f), ownSkinVelocity = (float3)(0.0f);

    if (d_cellWeight[i] > 0.0f) {
        const CellMotion before = {position, velocity};
        const CarriedSkin skin =
            collisionsOfCarriedSkin(i, d_cellSphereRadius[i], d_skinStart, d_skinVertex, d_skinWeight,
                                    d_collidedLastUpdate, d_vertPosition, d_skinPlacement, d_contactNormal, own, false);
        CellMotion after = takeCarriedSkin(before, &skin);
        const float3 brake = brakeOfVolume(volumeSums[d_cellParent[i]], contactSums[d_cellParent[i]]);
        if (skin.weight > 0.0f) {
            const CarriedSkin others = collisionsOfCarriedSkin(i, d_cellSphereRadius[i], d_skinStart, d_skinVertex,
                                                               d_skinWeight, d_collidedLastUpdate, d_vertPosition,
                                                               d_skinPlacement, d_contactNormal, own, true);
            const CellMotion withoutOwn = takeCarriedSkin(before, &others);
            ownSkinVelocity = after.velocity - withoutOwn.velocity;
            ownSkinMove = withinApproach(after.position - withoutOwn.position, ownSkinVelocity);
            after.position = withoutOwn.position + ownSkinMove;
        }
        velocity = after.velocity - brake;
        position = after.position + velocity;
        velocity.y -= gravity;
    } else if (d_nearestFace[i] >= 0) {
        const int3 face = d_fIndices[d_nearestFace[i]].xyz;
        velocity = interpolate(loadTriangle(d_vertVelocity, face), d_cellSurfaceUVW[i].xyz);
        position = fromFaceCoordinates(loadTriangle(d_vertPosition, face), d_cellSurfaceUVW[i]);
    } else {
        position = d_vertPosition[d_nearestSurfaceVert[i]].xyz;
        velocity = d_vertVelocity[d_nearestSurfaceVert[i]].xyz;
    }

    d_cellPosition[i] = (float4)(position, 0.0f);
    d_cellVelocity[i] = (float4)(velocity, 0.0f);
    d_ownSkinMove[i] = (float4)(ownSkinMove, 0.0f);
    d_ownSkinVelocity[i] = (float4)(ownSkinVelocity, 0.0f);
}
