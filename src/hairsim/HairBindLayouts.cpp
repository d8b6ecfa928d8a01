/*
 * Holds one constant table that tells, for each bind layout, which buffer names it offers to
 * kernels, which constant block goes with it and which stage uses it. The names are matched by
 * position: the dispatcher looks up a kernel argument's name in a layout and takes the buffer at
 * the same index of the bind set. Reordering names therefore means reordering the sets that are
 * bound with them.
 */
#include "hairsim/HairBindLayouts.h"

#include "hairsim/DistanceFieldParameters.h"
#include "hairsim/KyHairStrandObject.h"

namespace KyMobrixSimulation {

// The array has one row for each enumerator, 14 in all. A surplus row does not compile, but a
// forgotten one does: the rows after it move up, and the last becomes an empty description. The
// two equal rows for reading fragment depths must both stay for the same reason. The table is
// built on the first call and lasts until the program ends, so callers may keep the reference.
const KyHairLayoutDescription& hairLayoutDescription(HairLayout layout)
{
    using Stage = HairShaderStage;

    // In the order of HairLayout: read-only names, read-write names, constant block, stage.
    static const KyHairLayoutDescription descriptions[hairLayoutCount] = {
        {{"g_HairThicknessCoeffs", "g_HairStrandTexCd", "g_txHairColor"},
         {},
         {"strandShadeParameters", sizeof(StrandShadeParameters), {"g_NumVerticesPerStrand"}},
         Stage::StrandDrawing},
        {{"g_GuideHairVertexPositions", "g_GuideHairVertexTangents"}, {}, {}, Stage::StrandDrawing},
        {{},
         {"g_HairVertexPositions", "g_HairVertexPositionsPrev", "g_HairVertexPositionsPrevPrev",
          "g_HairVertexTangents"},
         {},
         Stage::Compute},
        {{"g_TrimeshVertexIndices"},
         {"g_SignedDistanceField", "collMeshVertexPositions"},
         {"strandSDFCollisionParameters",
          sizeof(ConstBuffer_SDF),
          {"g_Origin", "g_CellSize", "g_NumCellsX", "g_NumCellsY", "g_NumCellsZ", "g_MaxMarchingCubesVertices",
           "g_MarchingCubesIsolevel", "g_CollisionMargin", "g_NumHairVerticesPerStrand", "g_NumTotalHairVertices",
           "pad1", "pad2", "pad3"}},
         Stage::Compute},
        {{"g_InitialHairPositions", "g_GlobalRotations", "g_HairRestLengthSRV", "g_HairStrandType",
          "g_HairRefVecsInLocalFrame", "g_FollowHairRootOffset", "g_BoneSkinningData"},
         {},
         {"strandSimParameters",
          sizeof(strandSimParameters),
          {"g_Wind", "g_Wind1", "g_Wind2", "g_Wind3", "g_Shape", "g_GravTimeTip", "g_SimInts", "g_Counts", "g_VSP",
           "g_BoneSkinningMatrix"}},
         Stage::Compute},
        {{}, {"g_HairVertices", "g_PrevHairVertices"}, {}, Stage::Compute},
        {{"g_BoneSkinningData", "initialVertexPositions"}, {"collMeshVertexPositions"}, {}, Stage::Compute},
        {{"g_MarchingCubesEdgeTable", "g_MarchingCubesTriangleTable"},
         {"g_MarchingCubesTriangleVertices", "g_MarchingCubesTriangleIndices", "g_NumMarchingCubesVertices"},
         {},
         Stage::Compute},
        {{}, {"tRWFragmentListHead", "LinkedListUAV"}, {}, Stage::Fragment},
        {{"tFragmentListHead", "LinkedListSRV"}, {}, {}, Stage::Fragment},
        {{}, {"RWFragmentDepthsTexture"}, {}, Stage::Fragment},
        {{"FragmentDepthsTexture"}, {}, {}, Stage::Fragment},
        {{"FragmentDepthsTexture"}, {}, {}, Stage::Fragment},
        {{"FragmentDepthsTexture", "FragmentColorsTexture", "tAccumInvAlpha"}, {}, {}, Stage::Fragment},
    };
    // The index is not checked, so the value must be a real enumerator. SimulationParameters, for
    // example, is 4 and picks the fifth row, the one with strandSimParameters.
    return descriptions[int(layout)];
}

} // namespace KyMobrixSimulation
