/*
 * Checks how polylines become a strand asset and how that asset is read back. Most tests send
 * polylines through buildHairAssetFromGroup, which fills a handle; a KyDynamicsHairSimableAsset
 * then takes the asset out of the handle and gives access to its arrays. There the strands lie one
 * after another, each padded to the same number of points, and many expected indices below rest on
 * that layout. The last tests compute root rotations from a rest surface and a current surface
 * that is bound to the hair.
 */
#include "hairsim/StrandGeometry.h"
#include "hairsim/StrandRootRotations.h"
#include "kycore/geometry/KyLineTriBaryList.h"
#include "StrandFixtures.h"
#include "support/LogCapture.h"

#include <QScopedValueRollback>

namespace KyMobrixSimulation {
namespace {

using namespace StrandFunctions;

TEST(HairGroup, StrandsGetAnEvenLengthOfAtLeastFour)
{
    // The longest strand sets the size for both: 5 points become 6, and 2 become 4. The total
    // counts points before padding, so the strand of one point adds 1 to the longest.
    for (const auto& [longest, expected] : {std::pair{2, 4}, {3, 4}, {4, 4}, {5, 6}, {6, 6}, {7, 8}}) {
        HairGroupCounts counts;
        ASSERT_EQ(measureHairGroupCounts(Meshes::polylines({straightStrand(1), straightStrand(longest)}), 0, counts),
                  0U);
        EXPECT_EQ(counts.strands, 2);
        EXPECT_EQ(counts.pointsPerStrand, expected);
        EXPECT_EQ(counts.totalPoints, longest + 1);
    }
}

TEST(HairGroup, WhatHoldsNoSegmentIsRefused)
{
    const LogCapture log;
    const KyFacetMeshPtr dots = Meshes::polylines({straightStrand(1), straightStrand(1)});
    KyDynamicsHairAssetData handle;
    EXPECT_EQ(buildHairAssetFromGroup(nullptr, 0, handle), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(buildHairAssetFromGroup(dots, -1, handle), KY_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(buildHairAssetFromGroup(dots, 1, handle), KY_OPERATION_FAILED_ERROR);
    EXPECT_EQ(buildHairAssetFromGroup(Meshes::gridSheet(1, 1, 1, 1), 0, handle), KY_OPERATION_FAILED_ERROR);
    // The group exists here, but its longest strand has one point and so no segment. This case has
    // its own error code and logs the count.
    EXPECT_EQ(buildHairAssetFromGroup(dots, 0, handle), KY_TOO_FEW_POINTS_ERROR);
    EXPECT_EQ(log.count("Hair has invalid point count: 1"), 1);
    for (const QString& message : log.messages())
        EXPECT_TRUE(message.startsWith("kydynamicsstrandmgr(")) << message.toStdString();
    EXPECT_FALSE(handle.hasPositions());
}

TEST(HairGroup, ShortStrandsArePaddedAlongTheirLastSegment)
{
    const auto asset = assetOf({straightStrand(3), straightStrand(1, {5, 6, 7}), {}, straightStrand(6)});
    // The w component is 0 for the first two points of a strand, 1 for later points and -1 for
    // padding. The first padding point repeats the last real one, and the next go on by the last
    // segment: 4, then 6 and 8. With one point or none there is no segment to follow, so the
    // padding stays on that point or at the origin.
    const float4 expected[3][6] = {
        {{0, 0, 0, 0}, {2, 0, 0, 0}, {4, 0, 0, 1}, {4, 0, 0, -1}, {6, 0, 0, -1}, {8, 0, 0, -1}},
        {{5, 6, 7, 0}, {5, 6, 7, -1}, {5, 6, 7, -1}, {5, 6, 7, -1}, {5, 6, 7, -1}, {5, 6, 7, -1}},
        {{0, 0, 0, -1}, {0, 0, 0, -1}, {0, 0, 0, -1}, {0, 0, 0, -1}, {0, 0, 0, -1}, {0, 0, 0, -1}},
    };
    ASSERT_EQ(asset.vertexCount(), 4 * 6) << "every strand padded to the longest";
    for (int i = 0; i < 18; ++i)
        EXPECT_THAT(asset.strandPositions()[i], IsFloat4(expected[i / 6][i % 6])) << i;
}

TEST(StrandAsset, FramesAndReferenceVectorsRebuildEveryStrand)
{
    // The longest strand has 8 points, so every strand starts at a multiple of 8. The doubled
    // points make segments of length 0, one at the root and one further along, from which no
    // direction can be taken.
    const auto simable = assetOf({curledStrand(8), straightStrand(8), withPointDoubled(curledStrand(7), 0),
                                  withPointDoubled(curledStrand(7), 3), curledStrand(1), curledStrand(3)});
    const KyHairStrandAsset& asset = simable.strandAsset();
    for (int i = 0; i < asset.numTotalVertices; ++i) {
        SCOPED_TRACE(i);
        // A segment of length 0 passes the direction checks below with any rotation, so only the
        // unit length shows that its frame is still a rotation.
        EXPECT_NEAR(length(asset.globalRotations[i]), 1.0f, 1e-5f);
        EXPECT_TRUE(std::isfinite(length(asset.tangents[i]) + asset.thicknessCoeffs[i]));
        if (i % 8 == 0)
            continue;
        const float3 segment = xyz(asset.positions[i] - asset.positions[i - 1]);
        EXPECT_NEAR(asset.restLengths[i - 1], length(segment), 1e-6f);
        // The reference vector is the segment seen in the frame of the vertex before it, while the
        // vertex's own frame has its X axis along the segment.
        EXPECT_LT(length(MultQuaternionAndVector(asset.globalRotations[i - 1], xyz(asset.refVectors[i])) - segment),
                  1e-4f);
        EXPECT_LT(length(MultQuaternionAndVector(asset.globalRotations[i], {length(segment), 0, 0}) - segment), 1e-4f);
    }
}

TEST(StrandAsset, DrawingDataFollowsTheStrand)
{
    const auto simable =
        assetOf({{{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 4, 0}, {1, 4, 3}}});
    const KyHairStrandAsset& asset = simable.strandAsset();
    EXPECT_EQ(asset.thicknessCoeffs[1], 0.0f) << "shorter than 1 cm";
    // Vertex 5 lies 1 cm along a strand of 1 + 4 + 3 = 8 cm, which gives sqrt(1 - (1/8)^2).
    EXPECT_FLOAT_EQ(asset.thicknessCoeffs[5], std::sqrt(1.0f - 1.0f / 64.0f));
    EXPECT_EQ(asset.restLengths[7], 3.0f) << "the root segment does not count";
    // The unit directions on both sides count equally: X and Y give (1, 1, 0). Unscaled segments
    // would lean towards the longer one, as (1, 4, 0).
    EXPECT_THAT(asset.tangents[5], IsAt(KyVec3(1, 1, 0).normalized(), 1e-6f));
    EXPECT_THAT(asset.tangents[7], IsAt(KyVec3(0, 0, 1), 1e-6f));
    // Each point has two ribbon vertices and each segment six indices. The first strand's three
    // segments fill indices 0 to 17, so 18 starts the second strand, whose points 4 and 5 own
    // ribbon vertices 8 to 11.
    EXPECT_THAT(std::vector(&asset.triangleIndices[18], &asset.triangleIndices[24]),
                testing::ElementsAre(8, 9, 10, 10, 9, 11));
    EXPECT_THAT(asset.skinningData[1].boneWeight, IsFloat4(float4{1, 0, 0, 0}));

    KyVec3 ribbon[2];
    computeRibbonPoints(1, ribbon, &asset.positions[4], &asset.tangents[4]);
    EXPECT_TRUE(ribbon[0].equals({0, 0.05f, 0}, 1e-6f) && ribbon[1].equals({0, -0.05f, 0}, 1e-6f));
}

TEST(StrandAsset, EveryFailedAllocationIsAnError)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture a local
    // variable.
    static int allocationsLeft = 0;
    const QScopedValueRollback scarce(
        strandEngine().allocate, +[](std::size_t size) { return allocationsLeft-- > 0 ? std::malloc(size) : nullptr; });
    const LogCapture log;
    const KyFacetMeshPtr mesh = Meshes::polylines({curledStrand(4)});
    constexpr int arrayCount = 11;
    // Each round grants one allocation more, so every array is in turn the first one refused. The
    // counter then stays below zero and later requests fail too. Success needs exactly arrayCount
    // grants, so the constant has to follow the number of allocations in the build.
    for (int granted = 0; granted <= arrayCount; ++granted) {
        allocationsLeft = granted;
        KyDynamicsHairAssetData handle;
        EXPECT_EQ(buildHairAssetFromGroup(mesh, 0, handle),
                  granted < arrayCount ? KY_OPERATION_FAILED_ERROR : KY_NO_ERROR);
    }
    EXPECT_EQ(log.count("Error processing hair asset"), 7);
    EXPECT_EQ(log.count("Error buidling face bond data"), 1);
}

TEST(SimableAsset, TakesTheAssetOutOfItsHandle)
{
    KyDynamicsHairAssetData handle;
    ASSERT_EQ(buildHairAssetFromGroup(Meshes::polylines({curledStrand(4)}), 0, handle), KY_NO_ERROR);
    // The first object empties the handle. The second gets nothing, yet has to accept
    // buildVertexList and answer with zeros and null pointers.
    const KyDynamicsHairSimableAsset first(handle);
    KyDynamicsHairSimableAsset second(handle);
    second.buildVertexList();

    EXPECT_EQ(first.vertexCount(), 4);
    EXPECT_FALSE(second.isValid());
    EXPECT_EQ(second.vertexCount() + second.strandCount() + second.segmentCount(), 0);
    EXPECT_TRUE(!second.vertexPositions() && !second.rootRotations());
}

TEST(SimableAsset, SideVerticesMakeEquilateralTriangles)
{
    auto asset = assetOf({{{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {1, -1, 0}}, curledStrand(4)});
    asset.buildVertexList();
    ASSERT_EQ(asset.vertexCount(), 8 + 2 * 3) << "the points and a side vertex for each segment";

    const float4* points = asset.vertexPositions();
    // Segment 2 is left out because its ends coincide. Side vertices follow the 8 strand points in
    // segment order: segment 4 is the second of strand 1, so it runs from point 1 * 4 + 1 = 5 to
    // point 6 and has its side vertex at 12.
    for (const int segment : {0, 1, 3, 4, 5}) {
        const float4* ends = points + segment / 3 * 4 + segment % 3;
        for (const int end : {0, 1})
            EXPECT_NEAR(length(xyz(points[8 + segment] - ends[end])), length(xyz(ends[1] - ends[0])), 1e-5f) << segment;
    }
    // The segment of length 0 has no triangle: its side vertex sits 0.001 along X from it.
    EXPECT_THAT(points[10], IsAt(KyVec3(1 + 0.001f, -1, 0), 1e-6f));
}

// Rest and current surface share corners and faces and differ only by a turn, so that turn is the
// rotation expected of a root on a sound triangle.
class RootRotations : public testing::Test
{
protected:
    /// A quad, a triangle and a triangle without area.
    static KyFacetMeshPtr surface(const float4& turn)
    {
        std::vector<KyVec3> corners{{0, 0, 0}, {0, 1, 3}, {4, 0, 3}, {4, 0, 0}, {8, 0, 0}};
        for (KyVec3& corner : corners)
            corner = toVec3(MultQuaternionAndVector(turn, toFloat3(corner))) + KyVec3(7, 8, 9);
        return Meshes::polygons(corners, {{0, 1, 2, 3}, {3, 2, 4}, {0, 3, 4}});
    }

    /// The rotations of strands on the given triangles; they start as (9, 9, 9, 9).
    static std::vector<float4> rotationsOn(const std::vector<int>& triangles, const KyFacetMeshPtr& current)
    {
        const int count = int(triangles.size());
        const KyFacetMeshPtr hair = Meshes::polylines(std::vector(count, straightStrand(2)));
        KyLineTriBaryList binding;
        binding.setPntCount(count);
        for (int i = 0; i < count; ++i)
            binding.getTriBaryArray()[i].triangle = triangles[i];
        // The current surface reaches the computation only through this binding on the hair mesh,
        // while the rest surface is passed as an argument.
        binding.setTriMesh(current);
        binding.addToMesh(*hair);

        std::vector<float4> rotations(count, {9, 9, 9, 9});
        computeStrandRootRotations(surface(IdentityQuaternion()), hair, hair->getMaterialGroup(0), count,
                                   rotations.data());
        return rotations;
    }
};

TEST_F(RootRotations, TurnRestIntoCurrent)
{
    // The angles include turns past 120 degrees, where the trace of the rotation matrix is
    // negative (1 + 2 cos 2.2 is about -0.18), and one near 180 degrees, where w is almost 0.
    for (const float3& axis : {float3{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6f, 0, -0.8f}})
        for (const float angle : {0.0f, 1.5f, 2.2f, -3.1f}) {
            const float4 turn = MakeQuaternion(angle, axis);
            // A quaternion and its negative are the same rotation, so either sign passes.
            for (const float4& rotation : rotationsOn({0, 0, 1, 2}, surface(turn)))
                EXPECT_LT(std::min(length(rotation - turn), length(rotation + turn)), 1e-5f) << angle;
        }
}

TEST_F(RootRotations, RootsOffSoundTrianglesDoNotTurn)
{
    // The quad makes triangles 0 and 1, the next face 2 and the flat one 3. That leaves 4, 6 and
    // 99 past the end and -1 and -7 before the start. The first root is on a sound triangle and
    // does turn, so the loop starts at 1.
    const std::vector<float4> rotations = rotationsOn({0, -1, 3, 4, 6, 99, -7}, surface(MakeQuaternion(1, {0, 1, 0})));
    for (std::size_t i = 1; i < rotations.size(); ++i)
        EXPECT_THAT(rotations[i], IsFloat4(IdentityQuaternion())) << i;
    EXPECT_EQ(rotationsOn({0}, Meshes::gridSheet(1, 1, 1, 1))[0].w, 9.0f) << "another surface changes nothing";
}

} // namespace
} // namespace KyMobrixSimulation
