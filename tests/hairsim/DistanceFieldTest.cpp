/*
 * Runs the kernels that build a signed distance field around triangles and push strand vertices
 * out of it. The DistanceField constructor uploads the mesh, binds the buffers and runs the three
 * construction kernels, so a finished object can be read by at() or used by collide(). Grid points
 * lie 0.5 cm apart, which lets the tests state distances worked out by hand.
 */
#include "hairsim/DistanceFieldParameters.h"
#include "hairsim/HairSimulatorData.h"
#include "StrandRig.h"

namespace KyMobrixSimulation {
namespace {

const KyStrandEngineInterface& engine = strandEngine();

/// A grid of 6 x 10 x 6 points, half a centimetre apart from the origin on, around some triangles and one strand.
class DistanceField
{
public:
    // Grid points too far from every triangle keep this value, and collision must not use it as a
    // distance.
    static constexpr float unreached = 1e10f;
    static constexpr float margin = 0.25f;

    explicit DistanceField(const std::vector<KyVec3>& corners, const Polyline& strand = straightStrand(4))
        : m_rig({strand}), m_scope(m_rig.manager, m_rig.simulator.data().context)
    {
        const int pointCount = m_rig.asset.vertexCount();
        // These repeat the grid described above. The 360 floats of m_field are 6 * 10 * 6, so a
        // change of size has to be made in both places and in at().
        m_constants = {{}, 0.5f, 6, 10, 6, 0, 0.0f, margin, pointCount, pointCount, 0, 0, 0};
        std::vector<StandardVertex> vertices;
        std::vector<std::uint32_t> indices;
        for (const KyVec3& corner : corners) {
            // The index is taken before the vertex is added, so corner i gets index i. Triangles
            // share no vertices, and every three corners in a row form one.
            indices.push_back(vertices.size());
            vertices.push_back({StrandFunctions::toFloat3(corner), {}});
        }
        m_indices.reset(engine.createIndexBuffer(m_rig.manager, indices.size(), indices.data(), "body"));
        m_vertices.reset(engine.createReadOnlyBuffer(m_rig.manager, sizeof(StandardVertex), vertices.size(), "", ""));
        m_field.reset(engine.createReadWriteBuffer(m_rig.manager, sizeof(float), 360, "", ""));
        EXPECT_TRUE(uploadToBuffer(context(), vertices.data(), m_vertices->byteSize(), m_vertices.get()));

        // The set holds the address of m_constants, so the object must stay where it was built for
        // as long as the set is bound.
        m_set = {{m_indices.get()}, {m_field.get(), m_vertices.get()}, &m_constants, sizeof(m_constants)};
        engine.bind(context(), m_rig.manager.layout(HairLayout::DistanceFieldConstruction), &m_set);
        // The three kernels run in this order over the same field, and only after the last one
        // does it hold distances that can be read.
        dispatch("InitializeSignedDistanceField", 3);
        dispatch("ConstructSignedDistanceField", 1);
        dispatch("FinalizeSignedDistanceField", 3);
    }

    float at(int x, int y, int z)
    {
        // x runs fastest, then y, then z; the last point (5, 9, 5) is entry 359. The check in at()
        // covers only the whole buffer: x = 6 would quietly read the next row.
        return readBuffer<float>(context().queue, m_field->memory).at((z * 10 + y) * 6 + x);
    }

    std::vector<float4> collide(const char* kernel)
    {
        const KyHairStrandObject::DynamicState& hair = m_rig.strands().dynamic;
        // This binds the strand's points. The field itself is reached through m_set, which the
        // constructor has already bound.
        engine.bind(context(), m_rig.manager.layout(HairLayout::DistanceFieldCollision), hair.collisionSet);
        dispatch(kernel, 1);
        const std::vector<float4> points = m_rig.positions();
        const std::vector<float4> previous = m_rig.read(hair.previousPositions);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // If the previous position stayed behind, the push would count as speed in the next
            // step. Vertices that were not pushed must match too, as nothing here has set the
            // strand moving.
            EXPECT_THAT(previous[i], IsFloat4(points[i])) << "a pushed vertex stops";
            EXPECT_EQ(points[i].w, m_rig.asset.strandPositions()[i].w);
        }
        return points;
    }

private:
    KyHairComputeContext& context() { return m_rig.manager.context(); }

    void dispatch(const char* kernel, int groupCount)
    {
        KyHairComputePipeline* pipeline = engine.createComputePipeline(m_rig.manager, kernel);
        // A failed assertion returns from this function only, before the missing pipeline is used.
        // The test itself goes on.
        ASSERT_NE(pipeline, nullptr);
        engine.dispatchHairKernel(context(), pipeline, groupCount);
        engine.destroyComputePipeline(m_rig.manager, pipeline);
    }

    // Members are created in this order and destroyed in reverse. The scope needs the rig's
    // manager, and the buffers have to go while both still exist.
    StrandRig m_rig;
    KyDynamicsStrandMgr::ContextScope m_scope;
    ConstBuffer_SDF m_constants;
    std::unique_ptr<KyHairGpuBuffer> m_indices, m_vertices, m_field;
    KyHairBindSet m_set;
};

/// A triangle that faces up and spans the whole grid.
std::vector<KyVec3> floorAt(float y)
{
    // The order of the corners makes the triangle face up. Swapping two of them would turn the
    // signs of all distances.
    return {{-9, y, -9}, {-9, y, 30}, {30, y, -9}};
}

TEST(DistanceFieldKernels, FieldHoldsSignedDistancesInABandAroundTheMesh)
{
    // The point (1, 4, 1) lies at (0.5, 2, 0.5), 1 cm above the triangle. (3, 3, 3) is at 1.5 on
    // each axis: 0.5 above the plane and sqrt(0.5) sideways from the edge x + z = 2, which makes
    // sqrt(0.75). (1, 5, 1), 1.5 cm above, is outside the band.
    DistanceField field({{0, 1, 0}, {0, 1, 2}, {2, 1, 0}});
    EXPECT_FLOAT_EQ(field.at(1, 4, 1), 1.0f);
    EXPECT_FLOAT_EQ(field.at(1, 1, 1), -0.5f);
    EXPECT_FLOAT_EQ(field.at(3, 3, 3), std::sqrt(0.75f)) << "beside the long edge";
    EXPECT_FLOAT_EQ(field.at(5, 1, 0), -std::sqrt(0.5f)) << "beyond a corner";
    EXPECT_EQ(field.at(1, 5, 1), DistanceField::unreached);
}

TEST(DistanceFieldKernels, NearestTriangleWinsAndOutsideWinsATie)
{
    std::vector<KyVec3> corners = floorAt(1);
    for (const std::vector<KyVec3>& more : {floorAt(2), std::vector(3, KyVec3(1, 4, 1))})
        corners.insert(corners.end(), more.begin(), more.end());
    DistanceField field(corners);
    EXPECT_NEAR(field.at(0, 2, 0), 0.0f, 1e-5f);
    // This point at y = 1.5 is 0.5 above the lower floor and 0.5 below the upper one. The positive
    // distance wins, so a point between two layers counts as outside.
    EXPECT_FLOAT_EQ(field.at(0, 3, 0), 0.5f);
    EXPECT_FLOAT_EQ(field.at(0, 6, 0), 1.0f);
    EXPECT_FLOAT_EQ(field.at(2, 9, 2), 0.5f) << "a triangle without area is a point";
}

TEST(DistanceFieldKernels, HairIsPushedToTheMargin)
{
    // The floor is at y = 1 and the margin is 0.25, so a pushed vertex ends at y = 1.25 with x and
    // z unchanged. The fourth vertex is only 0.1 above the floor and is pushed; the fifth, at 0.5,
    // stays.
    const Polyline strand = {
        {0.6f, 0.9f, 0.6f},  {0.7f, 0.9f, 0.6f}, // the roots
        {0.8f, 0.49f, 0.8f},                     // deep inside, at the far side of its cell
        {1.1f, 1.1f, 1.1f},                      // within the margin
        {1.1f, 1.5f, 1.1f},                      // clear
        {-0.2f, 0.9f, 1.0f},                     // below the grid's origin
        {2.1f, 0.9f, 1.0f},                      // in its highest two layers
        {1.0f, 2.2f, 1.0f},                      // next to an unreached point
    };
    // The second number is the first vertex that the kernel may move: the "_forward" kernel leaves
    // the two roots alone, though they lie below the floor.
    for (const auto& [kernel, firstMoved] :
         {std::pair{"CollideHairVerticesWithSdf", 0}, {"CollideHairVerticesWithSdf_forward", 2}}) {
        // Each kernel gets a new field and strand, so that the second does not start from points
        // the first has pushed.
        const std::vector<float4> points = DistanceField(floorAt(1), strand).collide(kernel);
        for (int i = 0; i < 8; ++i) {
            // Vertices 5 and 6 are below the floor as well but stay where they are, since they lie
            // outside the part of the grid in which distances can be looked up.
            const bool moved = i >= firstMoved && i < 4;
            const KyVec3 expected(strand[i].x, moved ? 1.0f + DistanceField::margin : strand[i].y, strand[i].z);
            EXPECT_THAT(points[i], IsAt(expected, 1e-4f)) << kernel << ' ' << i;
        }
    }
}

} // namespace
} // namespace KyMobrixSimulation
