// Degenerate input that a scene can produce: collapsed hair, lost clump centres, missing sets and short strands.

#include "BuilderFixture.h"

#include "hairbuilder/CurveTweaks.h"
#include "hairbuilder/HBKdTree.h"
#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBRandom.h"
#include "hairbuilder/PerlinNoise.h"

#include <array>
#include <cstdint>

namespace {

// Each ordered comparison with this value is false, so a search that looks for a smaller distance
// finds none.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

bool allFinite(const HBCurveSet& curves)
{
    // An empty set passes too, so a caller that expects hair has to check the strand count
    // separately.
    return std::all_of(curves.vertices.begin(), curves.vertices.end(),
                       [](const V3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); });
}

// Builds a set from one list of points per strand. finishStrand closes a strand after its vertices
// are in, and the lengths are computed once all strands stand.
HBCurveSet strands(const std::vector<std::vector<V3f>>& lines)
{
    HBCurveSet curves;
    for (const auto& line : lines) {
        curves.vertices.insert(curves.vertices.end(), line.begin(), line.end());
        curves.finishStrand();
    }
    curves.updateLengths();
    return curves;
}

/// The additive-feedback generator of degree 31 and separation 3, seeded with 1 by the Park-Miller step and run
/// 310 draws in, written out from its definition.
class ReferenceBsdRandom
{
public:
    ReferenceBsdRandom()
    {
        std::int32_t word = 1;
        state[0] = 1;
        for (std::size_t k = 1; k < state.size(); ++k) {
            const std::int32_t hi = word / 127773, lo = word % 127773;
            // This is 16807 * word modulo 2147483647 without leaving 32 bits, which works because
            // 2147483647 = 127773 * 16807 + 2836. A word of 1 gives 16807.
            word = 16807 * lo - 2836 * hi;
            // A result of zero or below is lifted by the modulus, which keeps the word between 1
            // and 2147483646.
            if (word <= 0)
                word += 2147483647;
            state[k] = std::uint32_t(word);
        }
        // Ten draws for each of the 31 words. Both indices are then back at 3 and 0, where they
        // started.
        for (int draw = 0; draw < 310; ++draw)
            next();
    }

    std::uint32_t next()
    {
        // The unsigned sum wraps modulo 2^32 and stays in the state in full; only the returned
        // number loses its lowest bit.
        state[front] += state[rear];
        const std::uint32_t result = state[front] >> 1;
        // Both indices move by one and wrap at 31, which keeps them 3 apart.
        front = (front + 1) % state.size();
        rear = (rear + 1) % state.size();
        return result;
    }

    std::array<std::uint32_t, 31> state{};

private:
    std::size_t front = 3, rear = 0;
};

/// Classic gradient noise in three dimensions over tables filled from that generator, written out from its
/// definition.
class ReferenceNoise
{
public:
    ReferenceNoise()
    {
        ReferenceBsdRandom random;
        // Gives steps of 1/256 from -1 to 255/256. The remainder becomes an int before 256 is
        // taken off, since the unsigned difference would wrap.
        const auto draw = [&] { return float(int(random.next() % 512) - 256) * (1.0f / 256); };
        for (int i = 0; i < 256; ++i) {
            p[i] = i;
            // Each round consumes six draws, of which the first three are discarded here. Leaving
            // one out would shift all the gradients that follow.
            draw(); // the one-dimensional table
            draw(); // the two-dimensional one
            draw();
            // The components are drawn in separate statements because the order in which
            // constructor arguments are evaluated is not fixed.
            V3f g(draw(), 0, 0);
            g.y = draw();
            g.z = draw();
            const float length = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
            g3[i] = V3f(g.x / length, g.y / length, g.z / length);
        }
        // The partner comes from all 256 entries, not just those up to i, and the shuffle starts
        // only after the gradients have used their draws. Another range or order would give a
        // different table.
        for (int i = 255; i > 0; --i)
            std::swap(p[i], p[random.next() % 256]);
        // The tables are repeated so that a sum of two values up to 255, at most 510, needs no
        // wrapping. For i = 256 and 257 the source entries are those written at i = 0 and 1.
        for (int i = 0; i < 258; ++i) {
            p[256 + i] = p[i];
            g3[256 + i] = g3[i];
        }
    }

    float operator()(const V3f& point) const
    {
        int b0[3], b1[3];
        float r0[3], r1[3], s[3];
        for (int axis = 0; axis < 3; ++axis) {
            // The offset makes truncation act as rounding down for coordinates above -4096: -7.3
            // becomes 4088.7, with cell 4088 and fraction 0.7. As 4096 is a multiple of 256, the
            // masked cell stays the same, here 248.
            const float t = point[axis] + 4096.0f;
            const int whole = int(t);
            b0[axis] = whole & 255;
            // The lattice repeats every 256 cells, so the neighbour of 255 is 0.
            b1[axis] = (b0[axis] + 1) & 255;
            r0[axis] = t - float(whole);
            r1[axis] = r0[axis] - 1;
            // The ease curve 3r² - 2r³, worked out in double and narrowed at the end. It is flat
            // at both ends and gives 0.5 at r = 0.5.
            s[axis] = float(double(r0[axis]) * r0[axis] * (3 - 2 * double(r0[axis])));
        }
        const auto lerp = [](float t, float a, float b) { return a + t * (b - a); };
        const auto at = [&](int index, float x, float y, float z) {
            const V3f& g = g3[std::size_t(index)];
            return x * g.x + y * g.y + z * g.z;
        };
        const int i = p[b0[0]], j = p[b1[0]];
        // The x cell is looked up first and the y cell added before the second lookup. The z cell
        // joins as bz when a gradient is fetched.
        const int b00 = p[i + b0[1]], b10 = p[j + b0[1]], b01 = p[i + b1[1]], b11 = p[j + b1[1]];
        // Blends the four corners of one z plane, along x and then along y; the return below
        // blends the two planes along z.
        const auto layer = [&](int bz, float rz) {
            return lerp(s[1], lerp(s[0], at(b00 + bz, r0[0], r0[1], rz), at(b10 + bz, r1[0], r0[1], rz)),
                        lerp(s[0], at(b01 + bz, r0[0], r1[1], rz), at(b11 + bz, r1[0], r1[1], rz)));
        };
        return lerp(s[2], layer(b0[2], r0[2]), layer(b1[2], r1[2]));
    }

private:
    std::array<int, 514> p{};
    std::array<V3f, 514> g3{};
};

} // namespace

TEST(RandomNumbers, MatchTheStoredSequences)
{
    HBRandom random(0);
    // With seed 0 the product drops out, so the state starts at 0x5A5A5A5A. One step, 0x5A5A5A5A *
    // 1664525 + 1013904223 modulo 2^32, gives this number.
    EXPECT_EQ(random.nexti(), 0xA5CF65F1u);

    ReferenceBsdRandom reference;
    // The reference is held against stored words first, so that an error in it shows here and not
    // just as a mismatch with the library.
    EXPECT_EQ(reference.state[0], 0x991539B1u);
    EXPECT_EQ(reference.state[1], 0x16A5BCE3u);
    EXPECT_EQ(reference.state[2], 0x6774A4CDu);
    EXPECT_EQ(reference.state[3], 0x3E01511Eu);
    EXPECT_EQ(reference.state[30], 0xF3BEC5DAu);
    HB::BsdRandom bsd;
    // Both generators advance once per round, so agreement from the first draw also means that
    // they have the same seed and run-in.
    for (int draw = 0; draw < 8; ++draw)
        EXPECT_EQ(bsd.next(), reference.next()) << draw;

    const ReferenceNoise noise;
    // The points include negative coordinates, and z = 255.9 lies in the last cell before the
    // wrap, where the next plane is 0.
    for (const V3f& at :
         {V3f(0.5f, 0.25f, 0.75f), V3f(10.25f, 3.5f, 99.125f), V3f(-7.3f, 0.01f, 255.9f), V3f(1000.5f, -2.75f, 3.125f)})
        EXPECT_NEAR(HB::perlinNoise3(at), noise(at), 1e-6f) << at;
    // At whole coordinates the offset to the deciding corner is zero, and with it the product with
    // any gradient.
    EXPECT_EQ(HB::perlinNoise3(V3f(3, 4, 5)), 0);
}

// t / ((1 / b - 2)(1 - t) + 1), which outside the unit square can have a divisor of zero or below.
TEST(Bias, GivesTheFormulasValueWhereverThatIsFinite)
{
    // For t = 0.5 and bias 0.25 the divisor is 2 * 0.5 + 1 = 2 and the value 0.25. With bias 1e-6
    // the formula would give about 1e-6, yet exactly 0 is expected, so a negligible bias counts as
    // none.
    const struct {
        float t, bias, value;
    } cases[] = {
        {0.3f, 0.5f, 0.3f}, {0.5f, 0.25f, 0.25f}, {0.5f, 1e-6f, 0}, // straight, sagging, negligible
        {-1, 1, 1},         {2, 0.25f, -2},                         // divisors of -1
        {0, 1, 0},          {1.5f, 0.25f, 0},                       // divisors of 0: no finite value
    };
    for (const auto& c : cases)
        EXPECT_EQ(HB::schlickBias(c.t, c.bias), c.value) << c.t << ", " << c.bias;
}

TEST(KdTree, FindsNearestAndSurvivesBadQueries)
{
    std::vector<V3f> points;
    for (int i = 0; i < 50; ++i)
        points.push_back(V3f(float(i % 7), float(i / 7), float(i % 3) * 0.1f));
    HBKdTree tree;
    // Before it is built, the tree must answer with a null pointer and a count of 0.
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(tree.nearest(V3f(0)), nullptr);
    std::vector<HBKdTree::Neighbour> found;
    EXPECT_EQ(tree.kNearest(V3f(0), 3, found), 0u);

    // Results are pointers into this vector, so it must not grow or move while the tree is in use.
    tree.build(points.data(), points.data() + points.size(), 0);
    const V3f query(3.2f, 4.1f, 0.1f);
    // A plain scan serves as reference. It finds point 31 at (3, 4, 0.1), a squared distance of
    // 0.05 away.
    const V3f* best = &*std::min_element(points.begin(), points.end(), [&](const V3f& a, const V3f& b) {
        return (a - query).length2() < (b - query).length2();
    });
    EXPECT_EQ(tree.nearest(query), best);
    ASSERT_EQ(tree.kNearest(query, 5, found), 5u);
    EXPECT_EQ(found[0].point, best);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    // A query without a usable distance returns the end of the points, unlike the null of an empty
    // tree. In the next line the squares overflow to infinity, with the same outcome.
    EXPECT_EQ(tree.nearest(V3f(notANumber, 0, 0)), points.data() + points.size());
    EXPECT_EQ(tree.nearest(V3f(3e38f, -3e38f, 0)), points.data() + points.size());

    std::vector<std::int64_t> associations;
    ClumpCurveMod::associateClumps(tree, points, std::vector<V3f>{V3f(notANumber), query}, associations);
    // Each root owns candidateCount slots in a row, nearest first, holding indices into the
    // points. The NaN root gets -1 in all of its slots.
    ASSERT_EQ(associations.size(), 2 * ClumpCurveMod::candidateCount);
    for (std::size_t k = 0; k < ClumpCurveMod::candidateCount; ++k)
        EXPECT_EQ(associations[k], -1);
    EXPECT_EQ(associations[ClumpCurveMod::candidateCount], best - points.data());
}

TEST(Clump, DegenerateHairAndClumpsWriteNoNaN)
{
    // The first clump curve starts with two equal points, so its first segment has no direction;
    // the second is a single vertex.
    const HBCurveSet clumpCurves = strands({{V3f(5, 0, 0), V3f(5, 0, 0), V3f(5, 2, 0), V3f(5, 4, 0)}, {V3f(9, 0, 0)}});
    const HBCurveSet before = strands({
        {V3f(0, 0, 0), V3f(0, 0, 0), V3f(0, 0, 0)},               // collapsed
        {V3f(1, 0, 0), V3f(1, 1, 0), V3f(1, 2, 0), V3f(1, 4, 0)}, // to the clump with a zero first segment
        {V3f(2, 0, 0), V3f(2, 4, 0)},                             // to a clump of one vertex
        {V3f(3, 0, 0), V3f(3, 4, 0)},                             // to a clump that does not exist
        {V3f(4, 0, 0), V3f(4, 4, 0)},                             // without a clump
    });
    std::vector<std::int64_t> associations(5 * ClumpCurveMod::candidateCount, -1);
    // With five candidates per strand, slots 0, 5, 10 and 15 are the first of strands 0 to 3.
    // Strand 4 keeps its -1 throughout, and 7 points past the two clump curves.
    associations[0] = associations[5] = 0;
    associations[10] = 1;
    associations[15] = 7;
    for (const float bias : {0.5f, 0.99f, 0.2f}) {
        HBCurveSet hair = before;
        ClumpCurveMod::clump({1}, {bias}, associations, clumpCurves, hair);
        EXPECT_TRUE(allFinite(hair)) << bias;
        for (const std::size_t unchanged : {0, 2, 3, 4}) {
            for (std::uint32_t v = hair.vertexOffsets[unchanged]; v < hair.vertexOffsets[unchanged + 1]; ++v)
                EXPECT_EQ(hair.vertices[v], before.vertices[v]) << unchanged;
        }
        // Strand 1 holds vertices 3 to 6. Its root stays in place, while full clumpiness carries
        // its tip from x = 1 to the clump's x = 5.
        EXPECT_EQ(hair.vertices[3], before.vertices[3]);
        EXPECT_NEAR(hair.vertices[6].x, 5, 1e-5f);
    }
    // Associations that do not fit the hair pull nothing.
    HBCurveSet hair = before;
    ClumpCurveMod::clump({1}, {0.5f}, std::vector<std::int64_t>(3, 0), clumpCurves, hair);
    EXPECT_TRUE(sameBits(hair, before));
}

TEST(Tweaks, DegenerateStrandsAreLeftAlone)
{
    SquareHair square;
    square.useBaseDensity();
    square.distribute();
    const HBRootSet& roots = square.roots();
    // Strand 0 collapsed, strand 1 a single root, the rest straight along the normal.
    std::vector<std::vector<V3f>> lines;
    for (std::size_t root = 0; root < 3; ++root) {
        const V3f r = roots.positions[root];
        if (root == 0)
            lines.push_back({r, r, r});
        else if (root == 1)
            lines.push_back({r});
        else
            lines.push_back({r, r + V3f(0, 1, 0), r + V3f(0, 2, 0)});
    }
    // Strand 0 takes vertices 0 to 2, strand 1 vertex 3 and strand 2 vertices 4 to 6. The indices
    // checked below follow from this.
    const HBCurveSet before = strands(lines);
    // The arrays of a root set run in parallel, so one entry goes into each of them for every
    // root.
    HBRootSet three;
    for (std::size_t root = 0; root < 3; ++root) {
        three.meshIndices.push_back(roots.meshIndices[root]);
        three.baryCoords.push_back(roots.baryCoords[root]);
        three.positions.push_back(roots.positions[root]);
        three.frames.push_back(roots.frames[root]);
        three.uvs.push_back(roots.uvs[root]);
    }

    HBCurveSet hair = before;
    HB::frizzCurves(0, 0, {0.3f}, {0.5f}, three, hair);
    EXPECT_TRUE(allFinite(hair));
    EXPECT_EQ(hair.vertices[1], before.vertices[1]);
    EXPECT_NE(hair.vertices[5], before.vertices[5]);

    hair = before;
    HB::randomRotateCurves({{30}, {30}, {30}}, 0, 0, three, hair);
    EXPECT_TRUE(allFinite(hair));
    EXPECT_EQ(hair.vertices[1], before.vertices[1]);
    // A rotation about the root may move the tip but must keep its distance of 2.
    EXPECT_NEAR((hair.vertices[6] - hair.vertices[4]).length(), 2, 1e-5f);

    // A set with more strands than roots is not this root set's.
    hair = before;
    // This leaves two barycentric entries for three strands, and the mismatch has to leave the
    // hair bit for bit as it was.
    three.baryCoords.pop_back();
    HB::frizzCurves(0, 0, {0.3f}, {0.5f}, three, hair);
    EXPECT_TRUE(sameBits(hair, before));
}

TEST(Builder, MissingSetsAndGuidesGiveNothing)
{
    SquareHair square;
    square.useBaseDensity();
    square.parameters.frizzTipAmount = 0.5f;
    square.parameters.clumpiness1 = 1;
    square.parameters.clumping1CurvesDensity = 0.02f;
    square.addMap("centres", 255);
    square.parameters.clumping1CurvesDensityMap = "centres";
    square.distribute();
    square.builder.buildClumpCurves1(nullptr, false, false);

    // The list has one entry, and it is null. Index 5 lies past its end, and neither case may
    // create a set.
    HBCurveSetList none(1);
    square.builder.tweakCurves(nullptr, 0, none);
    square.builder.tweakCurves(nullptr, 5, none);
    square.builder.applyClumping1(nullptr, 0, none, nullptr, false, true);
    EXPECT_EQ(none[0], nullptr);

    // Without roots in the set, nothing grows. An empty guide counts as length 0 and is never read.
    square.parameters.rootSets[0].reset();
    square.builder.generateCurves(0, nullptr, square.parameters.guides, square.curves, square.fractions);
    EXPECT_TRUE(!square.curves[0] || square.curves[0]->strandCount() == 0);
    // distribute places roots into set 0, so a set has to stand there again first.
    square.parameters.rootSets[0] = std::make_unique<HBRootSet>();
    square.distribute();
    square.setGuide(2, {});
    square.builder.generateCurves(0, nullptr, square.parameters.guides, square.curves, square.fractions);
    ASSERT_TRUE(square.curves[0]);
    EXPECT_EQ(square.curves[0]->strandCount(), 200u);
    EXPECT_TRUE(allFinite(*square.curves[0]));
    // Without a strand for every guide, nothing grows.
    square.parameters.guides.guides.vertexOffsets.pop_back();
    square.builder.generateCurves(0, nullptr, square.parameters.guides, square.curves, square.fractions);
    EXPECT_EQ(square.curves[0]->strandCount(), 0u);

    // Dropping the caches leaves no tree pointing into freed centres.
    square.builder.clearCaches();
    EXPECT_TRUE(square.builder.clumpTree1.empty());
    EXPECT_TRUE(square.builder.levelAssociations.empty());
    // The root sets go as well, so the fixture's roots() must not be called after this.
    EXPECT_TRUE(square.parameters.rootSets.empty());
}

TEST(Builder, MemoryCheckHoldsLargeClearances)
{
    SquareHair square;
    square.useBaseDensity();
    square.builder.memoryLimiting = true;
    // 4096 shifted by 20 is 2^32, which no longer fits 32 bits, so the value is widened before the
    // shift.
    square.builder.memoryClearance = std::uint64_t(4096) << 20;
    // With 5000 MiB available, 904 remain above the clearance and generation runs. The 4000
    // further down fall short of it, and the builder raises the cancel flag itself.
    square.builder.queryAvailableMemory = [] { return std::uint64_t(5000) << 20; };
    square.distribute();
    HBCancelFlag cancel{false};
    square.builder.generateCurves(0, &cancel, square.parameters.guides, square.curves, square.fractions);
    EXPECT_FALSE(cancel);
    ASSERT_TRUE(square.curves[0]);
    EXPECT_EQ(square.curves[0]->strandCount(), 200u);

    square.builder.queryAvailableMemory = [] { return std::uint64_t(4000) << 20; };
    square.builder.generateCurves(0, &cancel, square.parameters.guides, square.curves, square.fractions);
    EXPECT_TRUE(cancel);
}

TEST(Builder, MeshChangesKeepMapsInStep)
{
    SquareHair square;
    square.useBaseDensity();
    HBParameters& p = square.parameters;
    ASSERT_FALSE(p.texelMaps.empty());
    p.setMeshes({p.meshes[0], nullptr, makeSquareMesh(5)});
    EXPECT_TRUE(p.texelMaps.empty());
    // The mesh that was there keeps its flag, while the two new places start disabled.
    EXPECT_EQ(p.meshEnabled, (HBBitList{true, false, false}));
    p.meshEnabled[1] = p.meshEnabled[2] = true;
    square.builder.updateMaps();
    ASSERT_EQ(p.maps.at("density").size(), 3u);
    // An enabled place without a mesh still takes up an entry, so map and mesh indices stay
    // aligned.
    EXPECT_EQ(p.maps.at("density")[1], nullptr);
    ASSERT_NE(p.maps.at("density")[2], nullptr);
    EXPECT_EQ(p.maps.at("density")[2]->faceMask.size(), 2u);
    EXPECT_EQ(p.texelMaps.size(), 3u);

    std::vector<float> scratch;
    EXPECT_EQ(square.builder.rootMapValues("density", nullptr, HBRootSet(), scratch), nullptr);
    // The name itself is taken by the map added above, so the next free one carries a number.
    EXPECT_EQ(square.builder.uniqueMapName("density"), "density (2)");
    EXPECT_EQ(HB::stripNameSuffix("Hair (2) (3)"), "Hair");
}
