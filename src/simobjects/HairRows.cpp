/*
 * Supplies the table builders with what is particular to hair: solver settings, pins and flags,
 * mass and area, collision segments and springs. Apart from the settings, this work walks the
 * strands through forEachStrand, which turns a group's local vertices into table rows and finds
 * where the padding begins. Segments stop at the last real point, while springs and weights also
 * cover the padding.
 */
#include "simobjects/HairRows.h"

#include "simobjects/KyDynamicsHairGroup.h"
#include "simobjects/KyDynamicsSurfaceParams.h"

namespace KyMobrixSimulation {

namespace {

constexpr float strandWidth = 0.01f;
/// Area and mass of a point that has no length of strand to carry.
constexpr float tokenAmount = 0.0001f;

/// The rows of one strand.
struct Strand {
    int firstRow;
    int rowCount;
    int pointCount;   ///< the leading rows, which are no padding
    int firstSideRow; ///< of `rowCount - 1` side vertices; -1 without them
};

// Counts a strand's points up to the first local vertex without a source, which
// mapHairPointsToSource leaves at -1. A strand of 3 points padded to 5 gives rowCount 5 and
// pointCount 3.
template <class Visit>
void forEachStrand(const PlacedObject& object, const KyDynamicsHairGroup& group, Visit visit)
{
    for (int strand = 0; strand < group.strands; ++strand) {
        const int root = group.pointVertex(strand, 0);
        int pointCount = 0;
        while (pointCount < group.pointsPerStrand && object.record.sourceIndex(root + pointCount) >= 0)
            ++pointCount;
        visit(Strand{object.firstRow + root, group.pointsPerStrand, pointCount,
                     group.asset.hasVertexList() ? object.firstRow + group.sideVertex(strand, 0) : -1});
    }
}

template <class Visit>
void forEachStrand(const PlacedObject& object, Visit visit)
{
    for (const auto& group : object.record.hairGroups)
        forEachStrand(object, *group, visit);
}

// Adds to the area and mass already in the rows, so these must start at 0. For three points with
// segments of 2 and 4 and a density of 1, the shares are 0.01 and 0.02, giving 0.01, 0.03 and
// 0.02; the ends then take over the middle's 0.03.
void weighStrand(const Strand& strand, KyDynamicsVertexData& v)
{
    const auto copyRow = [&](int from, int to) {
        v.vertArea[to] = v.vertArea[from];
        v.vertMass[to] = v.vertMass[from];
    };
    const int root = strand.firstRow;
    const int tip = root + strand.pointCount - 1;
    for (int a = root; a < tip; ++a) {
        const float share = length(v.restPosition[a + 1] - v.restPosition[a]) * strandWidth * 0.5f;
        for (const int row : {a, a + 1}) {
            v.vertArea[row] += share;
            v.vertMass[row] += share * v.massDensity[row];
        }
    }

    // The ends weigh as much as their neighbours, and the padding as much as the tip.
    if (tip > root)
        copyRow(root + 1, root);
    // Goes upwards so that a padding row copies one that is already settled. A strand of one point
    // has no segment, so its root gets the token amount and passes it on.
    for (int row = root; row < root + strand.rowCount; ++row) {
        if (row >= tip && row > root)
            copyRow(row - 1, row);
        // The negated test also catches NaN.
        if (!(v.vertMass[row] > 0))
            v.vertArea[row] = v.vertMass[row] = tokenAmount;
    }
    // A side vertex takes the values of the point that starts its segment.
    for (int k = 0; strand.firstSideRow >= 0 && k < strand.rowCount - 1; ++k)
        copyRow(root + k, strand.firstSideRow + k);
}

/// Every side vertex makes a triangle with its own segment, is braced to the far ends of the segments next to it, and
/// is joined to the next side vertex.
template <class Visit>
void visitSideSprings(const Strand& strand, const Visit& visit)
{
    // With 4 rows there are 3 side vertices. Each gets two stretch springs, but only k = 0 and 1
    // have a next segment for the shear and bend springs, so 12 springs are visited in all.
    for (int k = 0; k < strand.rowCount - 1; ++k) {
        const int point = strand.firstRow + k;
        const int side = strand.firstSideRow + k;
        visit(point, side, KY_STRETCH_TYPE);
        visit(point + 1, side, KY_STRETCH_TYPE);
        if (k + 2 < strand.rowCount) {
            visit(point, side + 1, KY_SHEAR_TYPE);
            visit(point + 2, side, KY_SHEAR_TYPE);
            visit(side, side + 1, KY_BEND_TYPE);
        }
    }
}

} // namespace

// Must run before createHairSimulationObjects, which hands these values to the solver. The sample
// rate and collision damping stay on the group because they go there through setters of their own.
void setHairGroupSettings(KyDynamicsHairGroup& group, const KyDynamicsSurfaceParams& surface, float gravity)
{
    group.sampleRate = surface.hairSampleRate;
    group.collisionResponseDamping = surface.collisionResponseDamping;

    KyHairSimulationSettings& settings = group.settings;
    settings.vspCoeff = surface.velocityShockPropagation;
    settings.vspAccelThreshold = surface.velocityShockPropagationThreshold;
    settings.hairConstraintIterations = surface.hairConstraintIterations;
    settings.localStiffness = surface.localShapeConstraintStiffness;
    settings.localTipStiffness = surface.localShapeConstraintTipStiffness;
    settings.localStiffnessBias = surface.localShapeConstraintStiffnessBias;
    settings.localStiffnessGain = surface.localShapeConstraintStiffnessGain;
    settings.localShapeIterations = surface.localShapeConstraintIterations;
    settings.stretchStiffness = surface.stretch;
    settings.globalStiffness = surface.globalShapeConstraintStiffness;
    settings.globalRange = surface.globalShapeRange;
    settings.lengthIterations = surface.lengthConstraintsIterations;
    settings.damping = surface.damping;
    settings.gravity = gravity;
    settings.tipSeparation = surface.hairTipSeparation;
}

void markStrandRows(const PlacedObject& object, const KyDynamicsHairGroup& group, KyDynamicsVertexData& vertices)
{
    const int firstRow = object.firstRow + group.vertexOffset;
    // Rows without a mesh index lose all their flags; the others keep theirs and gain the wind
    // flag.
    for (int row = firstRow; row < firstRow + group.vertexCount(); ++row)
        vertices.visFlags[row] = vertices.meshIndex[row] < 0 ? 0 : vertices.visFlags[row] | VF_WIND_BY_TANGENT;
    // Must follow the loop above, which would otherwise give the roots the wind flag again.
    forEachStrand(object, group, [&](const Strand& strand) {
        std::fill_n(&vertices.weight[strand.firstRow], STRAND_PINNED_VERTICES, 0.0f);
        vertices.visFlags[strand.firstRow] = 0;
    });
}

void computeHairMassAndArea(const PlacedObject& object, KyDynamicsVertexData& vertices)
{
    forEachStrand(object, [&](const Strand& strand) { weighStrand(strand, vertices); });
}

void forEachHairSegment(const PlacedObject& object, const std::function<void(int, int)>& visit)
{
    if (!object.isSim)
        return;
    forEachStrand(object, [&](const Strand& strand) {
        for (int row = strand.firstRow + 1; row < strand.firstRow + strand.pointCount; ++row)
            visit(row - 1, row);
    });
}

void forEachHairSpring(const PlacedObject& object, const std::function<void(int, int, SpringType)>& visit)
{
    if (object.record.hairKind() != SpringHair)
        return;
    forEachStrand(object, [&](const Strand& strand) {
        // For 5 rows and a distance of 2 this joins 0-2, 1-3 and 2-4. Padding rows are joined too,
        // as the bound is rowCount.
        const auto joinPointsApart = [&](int distance, SpringType type) {
            for (int row = strand.firstRow + distance; row < strand.firstRow + strand.rowCount; ++row)
                visit(row - distance, row, type);
        };
        joinPointsApart(1, KY_STRETCH_TYPE);
        if (strand.firstSideRow >= 0) {
            visitSideSprings(strand, visit);
        } else {
            // Without side vertices, springs that skip one or two points take over the bracing.
            joinPointsApart(2, KY_BEND_TYPE);
            joinPointsApart(3, KY_SHEAR_TYPE);
        }
    });
}

} // namespace KyMobrixSimulation
