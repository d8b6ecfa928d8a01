/*
 * Compares the device and CPU box trees with a brute-force search over boxes worked out from the
 * same points. The fixture fills vertices, faces, edges and cells from one seeded random source.
 * upload() has to put them on the device before a tree is built, and moveDynamicVertices() later
 * changes host and device alike, so the expected boxes stay in step with the trees. Device trees
 * are walked by a probe kernel, CPU trees by a recursive descent on the host. Separate tests cover
 * trees too small to build and the Morton codes.
 */
#include "ProbeKernel.h"

#include "kycore/geometry/KyIndexList.h"
#include "opencl/GpuBVHTrees.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/KyFacetMeshBVHTree.h"
#include "opencl/SceneBounds.h"
#include "support/Meshes.h"

#include <gtest/gtest.h>

#include <random>

#include "opencl/kernels/kymortoncode.cl"

using namespace KyMobrixSimulation;

namespace {

using Box = float8;
using Items = std::vector<int>;

// Random fills a cube, Flat gives the scene no height, and Duplicates puts every point at one of
// two places, so that many items coincide.
enum class Layout { Random, Flat, Duplicates };

constexpr int groupSize = 128;
constexpr int queryCount = 40;
// Serves both as the items' collision offset or radius and as the default growth in itemBoxes. The
// two uses must stay equal, or the expected boxes no longer match those of the trees.
constexpr float margin = 0.25f;

Box grown(Box box, float by)
{
    return {box.lo - float4{by, by, by, 0}, box.hi + float4{by, by, by, 0}};
}

Box boxAround(const std::vector<float4>& points, float by)
{
    // Both corners start at the first point, so `points` must not be empty.
    Box box{points[0], points[0]};
    for (const float4 point : points)
        box = {DeviceBuiltins::min(box.lo, point), DeviceBuiltins::max(box.hi, point)};
    return grown(box, by);
}

bool overlap(const Box& a, const Box& b)
{
    // The comparisons are strict, so boxes that merely touch do not overlap.
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y && a.lo.z < b.hi.z &&
           b.lo.z < a.hi.z;
}

Items bruteForce(const std::vector<Box>& boxes, const Box& query)
{
    Items found;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (overlap(boxes[i], query))
            found.push_back(int(i));
    }
    return found;
}

// Descends from `node` and skips a whole subtree once its box misses the query. Items are appended
// in the order of the tree, so the caller sorts them before comparing.
void collect(const IndexCpuBVHTree& tree, int node, const Box& query, Items& found)
{
    const KyFloat3wIdx& lo = tree.nodesMinLeft[node];
    const KyFloat3wIdx& hi = tree.nodesMaxRight[node];
    if (!overlap({{lo.m_x, lo.m_y, lo.m_z}, {hi.m_x, hi.m_y, hi.m_z}}, query))
        return;
    // Nodes are numbered with the internal ones first; from internalCount on they are leaves,
    // whose lower corner carries the index of the item.
    if (node >= int(tree.internalCount)) {
        found.push_back(lo.m_idx);
        return;
    }
    collect(tree, tree.childIndicies[node].x, query, found);
    collect(tree, tree.childIndicies[node].y, query, found);
}

/// Counts, for each query and item, the visits of one walk in the ones and those of the other in the tens.
constexpr const char* countVisits = R"(
__kernel void probe(int leafOffset, __global const float4* lower, __global const float4* upper,
                    __global const int2* children, __global const float4* queries, __global int* visits)
{
    const int query = get_global_id(0);
    const Tree tree = {leafOffset, lower, upper, children};
    const Box box = {queries[2 * query].xyz, queries[2 * query + 1].xyz};
    int stack[TREE_STACK_SIZE];
    DescendingWalk descending = beginDescendingWalk(tree, stack);
    for (int leaf; (leaf = nextDescendingLeaf(&descending, box));)
        visits[query * (leafOffset + 1) + leafItem(tree, leaf)] += 1;
    PairWalk pairs = beginPairWalk(tree, stack);
    for (int leaf; (leaf = nextPairLeaf(&pairs, box));)
        visits[query * (leafOffset + 1) + leafItem(tree, leaf)] += 10;
})";

/// As many vertices as faces, edges and cells. Item i starts at vertex i; the second half of all of them is static.
class Trees : public testing::TestWithParam<std::tuple<Layout, int>>
{
protected:
    Trees()
    {
        // The first query reaches 100 from its point while all coordinates lie within 10 of the
        // origin, so it covers every item. The others are small enough to test the pruning.
        for (int i = 0; i < queryCount; ++i)
            queries.push_back(boxAround({randomPoint()}, i == 0 ? 100.0f : 1.5f));

        vertices.vertexCount = faces.triangleCount = cells.cellCount = count;
        vertices.dynamicVertexCount = faces.dynamicTriangleCount = edges.dynamicEdgeCount = dynamicCount;
        vertices.resize();
        faces.resize();
        for (int i = 0; i < count; ++i) {
            const int word = itemWord(0, i < dynamicCount);
            // Past and current positions start out equal. Only the current ones are moved later,
            // so swept boxes stay as small as unswept ones until the first refit.
            vertices.currentPosition[i] = vertices.pastPosition[i] = randomPoint();
            vertices.weight[i] = i < dynamicCount ? 1 : 0;
            vertices.collisionOffset[i] = faces.faceCollisionOffset[i] = margin;
            // Near the end the corners repeat, as later() stops at the last vertex: with two items
            // the triangles are 0, 1, 1 and 1, 1, 1. The trees have to hold such collapsed items
            // too.
            faces.triangles[i] = {i, later(i, 1), later(i, 2), word};
            faces.faceList.host.push_back(i);
            edges.collisionEdges.host.push_back({i, later(i, 1)});
            edges.groupAndFlags.host.push_back(word);
        }
        cells.cellPosition.host = vertices.currentPosition.host;
        cells.sphereRadius.assign(count, margin);
        cells.cellParent.assign(count, 0);
    }

    int later(int vertex, int steps) const { return std::min(vertex + steps, count - 1); }

    float4 randomPoint()
    {
        // All three coordinates are drawn whatever the layout, so each point uses up the same
        // share of the random sequence.
        std::uniform_real_distribution<float> coordinate(-10, 10);
        const float4 point{coordinate(random), coordinate(random), coordinate(random), 0};
        switch (std::get<Layout>(GetParam())) {
        case Layout::Flat: return {point.x, 3, point.z, 0};
        // About a quarter of the draws exceed 5 and land at x = 4; the rest land at 0.
        case Layout::Duplicates: return {point.x > 5 ? 4.0f : 0.0f, 1, 1, 0};
        default: return point;
        }
    }

    void upload()
    {
        uploadSceneObjects(objects, device.context);
        uploadVertexData(vertices, device.context);
        uploadTriangleData(faces, device.context);
        uploadEdgeData(edges, device.context);
        uploadArrays(device.context, cells.cellPosition, cells.sphereRadius, cells.cellParent);
    }

    // Gives the dynamic half new positions and leaves the static half and all past positions
    // alone. Vertex i and cell i share one point. The host arrays change as well, because
    // itemBoxes() and the final scene box are worked out from them.
    void moveDynamicVertices()
    {
        for (int i = 0; i < dynamicCount; ++i)
            cells.cellPosition[i] = vertices.currentPosition[i] = randomPoint();
        vertices.currentPosition.write(device.queue);
        cells.cellPosition.write(device.queue);
    }

    /// The box of each item that has so many vertices.
    std::vector<Box> itemBoxes(int cornerCount, bool swept, float by = margin) const
    {
        std::vector<Box> boxes;
        for (int i = 0; i < count; ++i) {
            std::vector<float4> points;
            for (int corner = 0; corner < cornerCount; ++corner) {
                points.push_back(vertices.currentPosition[later(i, corner)]);
                // Without `swept` this adds the current corner a second time, which does not
                // change the box.
                points.push_back((swept ? vertices.pastPosition : vertices.currentPosition)[later(i, corner)]);
            }
            boxes.push_back(boxAround(points, by));
        }
        return boxes;
    }

    // Runs both walks of the kernel for every query. The kernel takes the leaf count as
    // internalCount + 1, since a binary tree has one leaf more than it has internal nodes, so its
    // rows are `count` entries long like those of `expected`.
    void expectBruteForce(const char* name, const IndexGpuBVHTree& tree, const std::vector<Box>& boxes)
    {
        const cl::Buffer visits = createBuffer<int>(device.context, queryCount * count);
        runProbe(countVisits, queryCount, tree.internalCount, tree.nodesMinLeft, tree.nodesMaxRight, tree.childIndicies,
                 createBufferFromVector(device.context, queries), visits);
        std::vector<int> expected(size_t(queryCount) * count);
        for (int query = 0; query < queryCount; ++query) {
            // An item that overlaps must be visited exactly once by each walk, 1 + 10 = 11, and
            // any other item not at all. A 1 would mean that the pair walk missed it, a 12 that
            // the descending walk met it twice.
            for (const int item : bruteForce(boxes, queries[query]))
                expected[query * count + item] = 11;
        }
        EXPECT_EQ(readBuffer<int>(device.queue, visits), expected) << name;
        expectTightBoxes(name, tree);
    }

    /// Each internal node's box is exactly the union of its children's.
    void expectTightBoxes(const char* name, const IndexGpuBVHTree& tree)
    {
        const std::vector<float4> lower = readBuffer<float4>(device.queue, tree.nodesMinLeft);
        const std::vector<float4> upper = readBuffer<float4>(device.queue, tree.nodesMaxRight);
        const std::vector<int2> children = readBuffer<int2>(device.queue, tree.childIndicies);
        // Counts the faulty nodes, so that a broken tree reports one failure and not one for each
        // node. The search alone would not notice an oversized parent box: it costs time but hides
        // no leaf.
        int loose = 0;
        for (int node = 0; node < tree.internalCount; ++node) {
            const float4 a = DeviceBuiltins::min(lower[children[node].x], lower[children[node].y]);
            const float4 b = DeviceBuiltins::max(upper[children[node].x], upper[children[node].y]);
            loose += a.x != lower[node].x || a.y != lower[node].y || a.z != lower[node].z || b.x != upper[node].x ||
                     b.y != upper[node].y || b.z != upper[node].z;
        }
        EXPECT_EQ(loose, 0) << name;
    }

    // The order of these members matters. dynamicCount is computed from count, and the references
    // at the end are bound to data hung into `objects`, which therefore has to be declared before
    // them.
    const int count = std::get<int>(GetParam());
    const int dynamicCount = count / 2;
    std::mt19937 random{7};
    std::vector<Box> queries;
    SolverDevice& device = solverDevice();
    KyDynamicsSceneObjects objects;
    KyDynamicsVertexData& vertices = *(objects.vertexData = QSharedPointer<KyDynamicsVertexData>::create());
    KyDynamicsTriangleData& faces = *(objects.triangleData = QSharedPointer<KyDynamicsTriangleData>::create());
    KyDynamicsEdgeData& edges = *(objects.edgeData = QSharedPointer<KyDynamicsEdgeData>::create());
    KyDynamicsVolumeData& cells = *(objects.volumeData = QSharedPointer<KyDynamicsVolumeData>::create());
};

} // namespace

TEST_P(Trees, OnTheDeviceFindWhatBruteForceFindsAfterBuildsAndRefits)
{
    upload();
    VertexGpuBVHTree vertexTree(count, device.context, groupSize);
    FaceGpuBVHTree faceTree(count, device.context, groupSize);
    EdgeGpuBVHTree edgeTree(count, device.context, groupSize);
    CellGpuBVHTree cellTree(count, device.context, groupSize);
    // Small groups leave more nodes whose leaves lie in several groups.
    FaceGpuBVHTree smallGroupTree(count, device.context, 4);

    // The refit round moves the points first, so old hierarchies must take new boxes. The last
    // build then starts from those moved points with trees that have already been used.
    for (const bool isBuild : {true, false, true}) {
        SCOPED_TRACE(isBuild ? "build" : "refit");
        if (isBuild) {
            // The bounds come before the builds, which order their leaves by codes relative to the
            // scene box. They are needed again in the last round, as the points have moved since
            // the first.
            computeMeshSceneBounds(objects, device.queue);
            computeCellSceneBounds(objects, device.queue);
            vertexTree.build(objects, device.factory, device.queue, true);
            faceTree.build(objects, device.factory, device.queue, true);
            edgeTree.build(objects, device.factory, device.queue);
            cellTree.build(objects, device.factory, device.queue, true);
            smallGroupTree.build(objects, device.factory, device.queue, true);
        } else {
            moveDynamicVertices();
            vertexTree.refit(objects, device.factory, device.queue);
            faceTree.refit(objects, device.factory, device.queue);
            edgeTree.refit(objects, device.factory, device.queue);
            cellTree.refit(objects, device.factory, device.queue);
            smallGroupTree.refit(objects, device.factory, device.queue);
        }
        // The number is how many consecutive vertices make up an item. Cells alone are not swept:
        // their boxes surround just the current position.
        expectBruteForce("vertices", vertexTree, itemBoxes(1, true));
        expectBruteForce("faces", faceTree, itemBoxes(3, true));
        expectBruteForce("edges", edgeTree, itemBoxes(2, true));
        expectBruteForce("cells", cellTree, itemBoxes(1, false));
        expectBruteForce("faces in small groups", smallGroupTree, itemBoxes(3, true));
    }

    const std::vector<float4> sceneBox = readBuffer<float4>(device.queue, objects.meshSceneBox);
    // Taken from the current positions with no margin, static vertices included. Both lengths are
    // at least zero, so a sum of 0 means that both corners match exactly.
    const Box expected = boxAround(vertices.currentPosition.host, 0);
    EXPECT_EQ(length(sceneBox[0] - expected.lo) + length(sceneBox[1] - expected.hi), 0);
}

TEST_P(Trees, BuildTheHierarchyOfTheLastSortWhenASortHadNoBuildOfItsOwn)
{
    upload();
    VertexGpuBVHTree vertexTree(count, device.context, groupSize);
    computeMeshSceneBounds(objects, device.queue);
    vertexTree.build(objects, device.factory, device.queue, true);
    vertexTree.build(objects, device.factory, device.queue, true); // the same codes: the hierarchy stands
    expectBruteForce("unmoved", vertexTree, itemBoxes(1, true));

    moveDynamicVertices();
    computeMeshSceneBounds(objects, device.queue);
    // The second sort finds the codes of the first, but the hierarchy is older than both.
    vertexTree.sortLeaves(objects, device.factory, device.queue);
    vertexTree.sortLeaves(objects, device.factory, device.queue);
    // Passing false builds on the leaves as sortLeaves() left them, without another sort.
    vertexTree.build(objects, device.factory, device.queue, false);
    expectBruteForce("moved", vertexTree, itemBoxes(1, true));
    // A stale hierarchy would still find all, but in another order.
    VertexGpuBVHTree freshTree(count, device.context, groupSize);
    // The new tree has no earlier call to remember, so its child links are those that the moved
    // points call for.
    freshTree.build(objects, device.factory, device.queue, true);
    EXPECT_EQ(readBuffer<int2>(device.queue, vertexTree.childIndicies),
              readBuffer<int2>(device.queue, freshTree.childIndicies));
}

TEST_P(Trees, OnTheCpuFindWhatBruteForceFindsInTheMeshAndInASubset)
{
    std::vector<KyVec3> points;
    std::vector<std::vector<int>> quads;
    KyIndexList oddFacets;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(vertices.currentPosition[i].x, vertices.currentPosition[i].y,
                            vertices.currentPosition[i].z);
        quads.push_back({i, later(i, 1), later(i, 2), later(i, 3)});
        // With two items the only odd facet would make a tree of a single leaf, which is refused.
        // The list then stays empty and the whole mesh is tested twice.
        if (i % 2 == 1 && count > 3)
            oddFacets.addIndex(i);
    }
    const KyFacetMeshPtr mesh = Meshes::polygons(points, quads);
    // The CPU tree knows nothing of collision offsets or past positions, so its boxes are expected
    // around the four current corners with only a tiny growth.
    const std::vector<Box> boxes = itemBoxes(4, false, 1e-5f);

    // An empty list stands for all facets of the mesh.
    for (const KyIndexList& subset : {KyIndexList(), oddFacets}) {
        KyFacetMeshBVHTree tree(mesh, &subset);
        tree.build(true);
        for (const Box& query : queries) {
            Items found;
            collect(tree, 0, query, found);
            std::sort(found.begin(), found.end());
            Items expected = bruteForce(boxes, query);
            // A tree over a subset still reports facet numbers of the whole mesh, so dropping the
            // even ones from the full result gives what it should find.
            if (!subset.isEmpty())
                expected.erase(std::remove_if(expected.begin(), expected.end(), [](int i) { return i % 2 == 0; }),
                               expected.end());
            ASSERT_EQ(found, expected);
        }
    }
}

// Two items make the smallest tree allowed, with one internal node; 129 is one more than
// groupSize; 1500 and 700 spread over several groups.
INSTANTIATE_TEST_SUITE_P(, Trees,
                         testing::Values(std::tuple(Layout::Random, 2), std::tuple(Layout::Random, 1500),
                                         std::tuple(Layout::Flat, 129), std::tuple(Layout::Duplicates, 700)));

// One leaf would leave no internal node to serve as the root. The device trees throw an OpenCL
// error, the CPU tree a standard exception.
TEST(Tree, OfFewerThanTwoLeavesIsRefused)
{
    for (const int count : {0, 1})
        EXPECT_THROW(FaceGpuBVHTree(count, solverDevice().context, groupSize), cl::Error);
    EXPECT_THROW(KyFacetMeshBVHTree(Meshes::gridSheet(1, 1, 1, 1)), std::invalid_argument);
}

TEST(MortonCode, InterleavesTheAxesClampsToTheBoxAndPutsStaticItemsLast)
{
    using CollisionFunctions::morton3DNormalized;
    const Box unit{{0, 0, 0}, {1, 1, 1}};
    // Each axis gets ten bits, so 0.5 becomes 512, which is bit 9 alone. Interleaved, bit 9 of x
    // lands at 3 * 9 + 2 = 29 and that of y at 28.
    EXPECT_EQ(morton3DNormalized(0.5f, 0, 0, KY_IS_DYNAMIC, unit), 1U << 29);
    EXPECT_EQ(morton3DNormalized(0, 0.5f, 0, KY_IS_DYNAMIC, unit), 1U << 28);
    // Clamped to the box, z takes all ten of its bits, every third bit from bit 0; x and y none.
    EXPECT_EQ(morton3DNormalized(-7, NAN, 7, KY_IS_DYNAMIC, unit), 0x09249249U);
    // Without the dynamic flag, bit 31 is set. It lies above the 30 bits of the position, so every
    // static item sorts behind all dynamic ones.
    EXPECT_EQ(morton3DNormalized(0, 0, 0, 0, unit), 1U << 31);
    // The box has no extent in y, yet this must not disturb the code: y adds no bits, even for a
    // point outside, and x counts as usual.
    EXPECT_EQ(morton3DNormalized(0.5f, 3, 0, KY_IS_DYNAMIC, {{0, 2, 0}, {1, 2, 1}}), 1U << 29) << "a flat box";
}
