/*
 * Checks the binary records of curves, guides, meshes and map images, along with copying,
 * resetting and viewing guides. Records are written in two passes, first for the size and then for
 * the bytes. Curve and guide records are read back and compared, then read again cut short or with
 * damaged values. A refused read has to leave its target as it was, so the targets start out
 * filled and are compared with an untouched twin.
 */
#include "BuilderFixture.h"

#include "hairbuilder/RecordIO.h"

namespace {

// The buffer must have its full size beforehand, because serialize gets a bare pointer and no end.
// The record is not const, since writing a guide set also recolours its guides.
template <class Record>
std::vector<std::uint8_t> snapshotOf(Record& record)
{
    std::uint64_t size = 0;
    record.serializedSize(size);
    std::vector<std::uint8_t> bytes(size);
    record.serialize(bytes.data());
    return bytes;
}

// Strand 0 has vertices 0 to 2 and length 1 + 2 = 3, strand 1 has vertices 3 and 4 and length 2.
// Lengths and segments are not filled in here, so a test that finds them after reading knows that
// reading made them.
HBCurveSet twoStrands()
{
    HBCurveSet curves;
    curves.vertices = {V3f(0, 0, 0), V3f(0, 1, 0), V3f(0, 3, 0), V3f(5, 0, 0), V3f(5, 0, 2)};
    curves.vertexOffsets = {0, 3, 5};
    curves.colours.assign(5, V3f(0.5f));
    return curves;
}

// Mesh snapshots and entries are compared by number only, and root frames not at all, so tests
// that care about their contents check them separately.
bool sameGuides(const HBGuideSet& a, const HBGuideSet& b)
{
    return sameBits(a.guides, b.guides) && a.guideMeshIndex == b.guideMeshIndex &&
           a.guideVertexIndex == b.guideVertexIndex && a.meshOrdinals == b.meshOrdinals &&
           a.indexBases == b.indexBases && a.vertexBases == b.vertexBases && a.lineIndices == b.lineIndices &&
           a.meshSnapshots.size() == b.meshSnapshots.size() && a.entries.size() == b.entries.size();
}

/// The guide set of the square with two entries and its segments listed.
HBGuideSet squareGuides()
{
    // The square is built once and copied on each call, as the tests ask for a new set at every
    // cut.
    static const HBGuideSet base = SquareHair().parameters.guides;
    // A copy has no entries.
    HBGuideSet guides = base;
    // One entry with a value and one without, so that records cover both forms.
    guides.entries["shape"] = HBGuideSetEntry{"first", "second", {1, 2, 3}};
    guides.entries["empty"] = std::nullopt;
    for (std::size_t guide = 0; guide < 4; ++guide)
        guides.guides.appendSegments(guide, guides.lineIndices);
    guides.enabled.assign(4, true);
    // Writing recolours the guides. Doing it here already lets a test expect the same colours
    // before and after a snapshot.
    guides.updateColours();
    return guides;
}

} // namespace

TEST(CurveSetSnapshot, RoundTripsWithLengthsAndRefusesDamage)
{
    HBCurveSet curves = twoStrands();
    const std::vector<std::uint8_t> bytes = snapshotOf(curves);
    HBCurveSet read;
    ASSERT_TRUE(read.deserialize(bytes.data(), bytes.data() + bytes.size()));
    EXPECT_TRUE(sameBits(read, curves));
    EXPECT_EQ(read.colours, curves.colours);
    EXPECT_EQ(read.strandLengths, (std::vector<float>{3, 2}));
    // Segments are pairs of vertex numbers within one strand: nothing joins 2 to 3, where the
    // second strand begins.
    EXPECT_EQ(read.lineIndices, (std::vector<std::uint32_t>{0, 1, 1, 2, 3, 4}));

    const HBCurveSet kept = twoStrands();
    // Every proper prefix is tried, the empty one included, so a cut inside a count, a list or
    // between two fields is refused alike.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        HBCurveSet target = kept;
        ASSERT_FALSE(target.deserialize(bytes.data(), bytes.data() + cut)) << cut;
        ASSERT_TRUE(sameBits(target, kept));
    }
    // Offsets must start at 0, rise and end at the vertex count; colours must fit the vertices.
    const auto withOffsets = [&](std::vector<std::uint32_t> offsets, std::size_t colours) {
        // The damage is done before writing, so the record is complete and only a check of the
        // values can refuse it.
        HBCurveSet bad = twoStrands();
        bad.vertexOffsets = std::move(offsets);
        bad.colours.resize(colours, V3f(1));
        return snapshotOf(bad);
    };
    // In turn the offsets start at 1, fall from 4 to 3, end at 6 beyond the 5 vertices, and end at
    // 4 with a vertex left over; the last case has 2 colours for 5 vertices.
    for (const auto& bad : {withOffsets({1, 3, 5}, 5), withOffsets({0, 4, 3, 5}, 5), withOffsets({0, 3, 6}, 5),
                            withOffsets({0, 3, 4}, 5), withOffsets({0, 3, 5}, 2)}) {
        HBCurveSet target = kept;
        EXPECT_FALSE(target.deserialize(bad.data(), bad.data() + bad.size()));
        EXPECT_TRUE(sameBits(target, kept));
    }
}

TEST(GuideSetSnapshot, RoundTripsAndRefusesEveryCut)
{
    HBGuideSet guides = squareGuides();
    const std::vector<V3f> colours = guides.guides.colours;
    const std::vector<std::uint8_t> bytes = snapshotOf(guides);
    // Writing does not store the colours, and colours the guides afresh.
    EXPECT_EQ(guides.guides.colours, colours);

    HBGuideSet read;
    // Reading a guide set moves the caller's position: to the end of the record on success, and
    // not at all on failure.
    const std::uint8_t* position = bytes.data();
    ASSERT_TRUE(read.deserialize(position, bytes.data() + bytes.size()));
    EXPECT_EQ(position, bytes.data() + bytes.size());
    EXPECT_TRUE(sameGuides(read, guides));
    ASSERT_TRUE(read.entries.at("shape").has_value());
    EXPECT_EQ(read.entries.at("shape")->secondText, "second");
    EXPECT_EQ(read.entries.at("shape")->values, (std::vector<std::uint32_t>{1, 2, 3}));
    // A key without a value must come back as such and not vanish.
    EXPECT_FALSE(read.entries.at("empty").has_value());

    const HBGuideSet kept = squareGuides();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // The target is built anew and not copied from the kept set, because a copy would lack the
        // two entries counted below.
        HBGuideSet target = squareGuides();
        const std::uint8_t* start = bytes.data();
        ASSERT_FALSE(target.deserialize(start, bytes.data() + cut)) << cut;
        ASSERT_EQ(start, bytes.data());
        ASSERT_TRUE(sameGuides(target, kept));
        ASSERT_EQ(target.entries.size(), 2u);
    }
}

// Each record has a single value out of place, and the whole set must be refused for it.
TEST(GuideSetSnapshot, IndicesOutOfRangeAreRefused)
{
    const auto corrupted = [](const std::function<void(HBGuideSet&)>& damage) {
        HBGuideSet guides = squareGuides();
        damage(guides);
        return snapshotOf(guides);
    };
    // The square has one mesh with vertices 0 to 3 and four guides with 20 points together. So
    // vertex 4, mesh 1 and point 20 are each one past the end, offsets ending at 19 leave out a
    // point, and cleared index bases no longer match the mesh.
    const std::vector<std::uint8_t> cases[] = {
        corrupted([](HBGuideSet& g) { g.guideVertexIndex[2] = 4; }),
        corrupted([](HBGuideSet& g) { g.guideMeshIndex[0] = 1; }),
        corrupted([](HBGuideSet& g) { g.meshOrdinals[0] = 1; }),
        corrupted([](HBGuideSet& g) { g.lineIndices.back() = 20; }),
        corrupted([](HBGuideSet& g) { g.meshSnapshots[0]->triangleIndices[1] = 4; }),
        corrupted([](HBGuideSet& g) { g.guides.vertexOffsets.back() = 19; }),
        corrupted([](HBGuideSet& g) { g.indexBases.clear(); }),
    };
    const HBGuideSet kept = squareGuides();
    for (const auto& bytes : cases) {
        HBGuideSet target = squareGuides();
        const std::uint8_t* start = bytes.data();
        EXPECT_FALSE(target.deserialize(start, bytes.data() + bytes.size()));
        EXPECT_TRUE(sameGuides(target, kept));
    }
}

TEST(GuideSetSnapshot, OlderFormKeepsRootFramesAndColours)
{
    const HBGuideSet guides = squareGuides();
    // The older form: no version, the curves with their colours, then the root frames, then the entries.
    const auto writeLegacy = [&](HB::RecordWriter writer) {
        writer.word(std::uint32_t(guides.meshSnapshots.size()));
        for (const auto& snapshot : guides.meshSnapshots) {
            writer.word(1);
            writer.record(*snapshot);
        }
        for (const auto* table : {&guides.indexBases, &guides.vertexBases, &guides.meshOrdinals, &guides.guideMeshIndex,
                                  &guides.guideVertexIndex, &guides.lineIndices})
            writer.list(*table);
        writer.record(guides.guides);
        writer.list(guides.rootFrames);
        writer.word(std::uint32_t(guides.entries.size()));
        for (const auto& [key, entry] : guides.entries) {
            writer.text(key);
            writer.word(entry.has_value());
            if (entry) {
                writer.text(entry->firstText);
                writer.text(entry->secondText);
                writer.list(entry->values);
            }
        }
        return writer.size();
    };
    std::vector<std::uint8_t> bytes(writeLegacy(HB::RecordWriter()));
    writeLegacy(HB::RecordWriter(bytes.data()));
    std::uint64_t size = 0;
    // The size computed by the guide set must agree with the record spelled out by hand above.
    guides.legacySerializedSize(size);
    EXPECT_EQ(size, bytes.size());

    HBGuideSet read;
    ASSERT_TRUE(read.deserializeLegacy(bytes.data(), bytes.data() + bytes.size()));
    EXPECT_TRUE(sameGuides(read, guides));
    EXPECT_EQ(read.guides.colours, guides.guides.colours);
    // Root frames are compared here because sameGuides passes over them.
    ASSERT_EQ(read.rootFrames.size(), 4u);
    EXPECT_EQ(read.rootFrames[2], guides.rootFrames[2]);
    HBGuideSet target = squareGuides();
    EXPECT_FALSE(target.deserializeLegacy(bytes.data(), bytes.data() + bytes.size() - 5));
    EXPECT_EQ(target.entries.size(), 2u);
}

TEST(GuideSet, CopiesAndResets)
{
    // Entries and the rest shape stay behind when a set is copied; the curves come along bit for
    // bit.
    HBGuideSet guides = squareGuides();
    guides.storeRestShape();
    const HBGuideSet copy(guides);
    EXPECT_TRUE(copy.entries.empty());
    EXPECT_TRUE(copy.restVertices.empty());
    EXPECT_TRUE(sameBits(copy.guides, guides.guides));
    // Through the reference the set is assigned to itself, which must not empty the curves it is
    // copying from.
    const HBGuideSet& alias = guides;
    guides = alias;
    EXPECT_TRUE(sameBits(guides.guides, copy.guides));

    // The selected guide gets five points 0.5 apart along its normal; a guide without a strand gets them too.
    guides.selectedFlags = {false, true, false, false};
    // Three offsets, 0, 5 and 10, leave guides 2 and 3 without a strand. The vertices are then cut
    // to the last offset left, so the offsets must be shortened first.
    guides.guides.vertexOffsets.resize(3);
    guides.guides.vertices.resize(guides.guides.vertexOffsets.back());
    guides.resetGuides(0.5f, false);
    ASSERT_EQ(guides.guides.strandCount(), 4u);
    // The fifth point lies 4 * 0.5 = 2 above the root. Guide 0 is neither selected nor without a
    // strand, so it keeps its old tip at height 4.
    EXPECT_EQ(guides.guides.vertices[guides.guides.vertexOffsets[1] + 4], V3f(0, 2, 10));
    EXPECT_EQ(guides.guides.vertices[guides.guides.vertexOffsets[3] + 4], V3f(10, 2, 0));
    EXPECT_EQ(guides.guides.vertices[guides.guides.vertexOffsets[0] + 4], V3f(0, 4, 0));
}

TEST(GuideViewing, LocalCurvesAndDepthRangeCopeWithMissingParts)
{
    SquareHair square;
    square.parameters.buildLocalGuideCurves();
    ASSERT_EQ(square.parameters.localGuideSources.size(), 4u);
    // In its root frame, a guide along the normal runs along the frame's second axis.
    EXPECT_NEAR((square.parameters.localGuideVertices[4] - V3f(0, 4, 0)).length(), 0, 1e-5f);
    // Without root frames the local curves are the guides' own points, unchanged.
    square.parameters.guides.rootFrames.clear();
    square.parameters.buildLocalGuideCurves();
    EXPECT_EQ(square.parameters.localGuideVertices[4], square.parameters.guides.guides.vertices[4]);

    float nearest = 0, farthest = 0;
    M44f view;
    // The square reaches from 0 to 10 in z. Moved by -50 it lies at -50 to -40 in view space,
    // hence depths of 40 to 50.
    view.setTranslation(V3f(0, 0, -50));
    square.parameters.guides.updateBoundingBox();
    square.parameters.depthRange(false, view, nearest, farthest);
    EXPECT_NEAR(nearest, 40, 1e-4f);
    EXPECT_NEAR(farthest, 50, 1e-4f);
    HBParameters empty;
    empty.setMeshes({std::make_shared<HBMesh>(), nullptr});
    empty.depthRange(false, view, nearest, farthest);
    // With nothing to measure, the range keeps its starting values, nearest above farthest.
    EXPECT_EQ(nearest, 99999);
    EXPECT_EQ(farthest, 0);
}

// Pins the sizes in bytes, so that a change in layout shows up even where writing and reading
// still agree with each other.
TEST(RecordLayout, SizesAreThoseOfStoredFiles)
{
    HBMesh quad(*makeSquareMesh());
    quad.name = "Untitled Mesh";
    // The sum below counts 13 bytes for the name and 38 for the id, so both lengths have to be
    // fixed first.
    ASSERT_EQ(quad.id.size(), 38u);
    std::uint64_t meshBytes = 0;
    quad.serializedSize(meshBytes);
    EXPECT_EQ(meshBytes, 34u + 13 + 38 + 16 + 4 + 160);

    HBMapImage image(4);
    image.meshId = "abc";
    image.zlibData.assign(100, 7);
    // With the pixels gone, the image data in the record can come only from the compressed bytes,
    // which make up its last 100.
    image.pixels.clear();
    std::uint64_t imageBytes = 0;
    image.serializedSize(imageBytes);
    EXPECT_EQ(imageBytes, 124u);
    std::vector<std::uint8_t> record(imageBytes);
    image.write(record.data());
    EXPECT_EQ(std::vector<std::uint8_t>(record.end() - 100, record.end()), image.zlibData);

    HBGuideSet empty;
    std::uint64_t guideBytes = 0;
    empty.serializedSize(guideBytes);
    EXPECT_EQ(guideBytes, 48u);
}
