/*
 * Feeds the importers small hair, skinning, raw and collision files built in memory, and checks
 * the strand assets and shapes that come out. Damaged input is made from a good file, by
 * overwriting a few bytes at a known offset or by cutting it at every possible length. The tests
 * of damaged hair and skinning files load the good one first, because a failed load must also
 * clear what an earlier one left. Follow hairs are tested on two fixed guides, which the skinning
 * tests share.
 */
#include "hairsim/FollowHairs.h"
#include "hairsim/HairAssetFiles.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "kycore/properties/KySimpleElementData.h"
#include "kycore/scene/KyFacetShape.h"
#include "StrandFixtures.h"
#include "support/HairFiles.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QTemporaryFile>

namespace KyMobrixSimulation {
namespace {

using Manager = KyDynamicsStrandMgr;

using HairFiles::bytesOf;
using HairFiles::hairFile;

// Overwrites without shifting, so later offsets stay valid, and works on its own copy, so one good
// file serves for many bad ones.
QByteArray patched(QByteArray bytes, int offset, const QByteArray& patch)
{
    return bytes.replace(offset, patch.size(), patch);
}

// `file` is taken by value because QBuffer needs a pointer to an array that is not const.
bool loadStrands(KyHairStrandAsset& asset, QByteArray file)
{
    QBuffer stream(&file);
    return stream.open(QIODevice::ReadOnly) && loadHairAssetFile(asset, stream);
}

// The reference lasts only as long as the shape does. A shape of another type ends in
// std::bad_cast.
const KyFacetMesh& meshOf(const Manager::ShapePtr& shape)
{
    return *dynamic_cast<KyFacetShape&>(*shape).getFacetMesh();
}

TEST(HairFile, StrandsAreFilledUpWithCopiesOfTheLast)
{
    // A full block still gets another one: the total is (n & ~127) + 128, so 3 becomes 128 and 128
    // becomes 256.
    for (const auto& [strands, total] : {std::pair{3, 128}, {128, 256}}) {
        KyHairStrandAsset asset;
        ASSERT_TRUE(loadStrands(asset, hairFile(strands)));
        EXPECT_EQ(asset.sourceStrandCount, strands);
        ASSERT_EQ(asset.numTotalStrands, total);
        // Point k of strand s lies at (s, k, 0). The last strand is a copy of strand n - 1, so its
        // x shows which one was repeated.
        EXPECT_THAT(asset.strand(1)[2], IsFloat4(float4{1, 2, 0, 1}));
        EXPECT_THAT(asset.strand(total - 1)[1], IsFloat4(float4{float(strands - 1), 1, 0, 0}));
        EXPECT_EQ(asset.strandUV[total - 1].x, float(strands - 1));
    }
}

TEST(HairFile, CutOffAndCorruptFilesAreRefused)
{
    const QByteArray good = hairFile(2);
    // The header holds the version at 0, strands at 4, points at 8, and the offsets of positions
    // at 12 and of UVs at 16. Some counts pass only if their product wraps in 32 bits: 0x10000 *
    // 0x10000 gives 0, -1 * -1 gives 1, and 0x10000000 points of 16 bytes give 0. The last patch
    // leaves 15 bytes for two UVs that take 16.
    QByteArrayList bad = {
        patched(good, 0, bytesOf(3.9f)),   patched(good, 0, bytesOf(NAN)),
        patched(good, 4, bytesOf(0)),      patched(good, 4, bytesOf(-1)),
        patched(good, 8, bytesOf(1)),      patched(good, 4, bytesOf(0x10000, 0x10000)),
        patched(good, 4, bytesOf(-1, -1)), patched(good, 4, bytesOf(1, 0x10000000)),
        patched(good, 12, bytesOf(-16)),   patched(good, 16, bytesOf(good.size() - 15)),
    };
    for (int size = 0; size < good.size(); ++size)
        bad << good.left(size);

    for (const QByteArray& file : bad) {
        KyHairStrandAsset asset;
        ASSERT_TRUE(loadStrands(asset, good));
        EXPECT_FALSE(loadStrands(asset, file)) << bad.indexOf(file);
        EXPECT_TRUE(!asset.positions && asset.numTotalVertices == 0);
    }
}

/// One strand of many points would be copied to 128 strands: what it asks for is bounded by the file's size.
TEST(HairFile, AFewStrandsOfManyPointsAreRefusedBeyondWhatTheFileCanAskFor)
{
    // UVs start at byte 160 with 8 bytes a strand, and positions of 16 bytes a point follow. The
    // file is padded to its full length, so only the limit on memory can refuse it.
    const auto longStrands = [](int strands, int points) {
        const int positions = 160 + strands * 8;
        return bytesOf(4.0f, strands, points, positions, 160).leftJustified(positions + strands * points * 16, '\0');
    };
    const struct {
        int strands, points;
        // At 96 bytes a vertex, one strand of 4096 points copied to 128 takes 48 MB. That is far
        // more than 16 times its 64 KB file and still loads, so the ratio alone refuses nothing.
        // With 8192 points it is 96 MB and refused; 127 strands of 1024 need only 12 MB.
        bool loads;
    } cases[] = {{1, 4096, true}, {1, 8192, false}, {127, 1024, true}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.points);
        const LogCapture log;
        KyHairStrandAsset asset;
        EXPECT_EQ(loadStrands(asset, longStrands(one.strands, one.points)), one.loads);
        EXPECT_EQ(log.count("of 8192 vertices would take 96 MB, more than 16 times the file's size"),
                  one.loads ? 0 : 1);
    }
}

TEST(HairFile, BecomesAShapeOfPolylines)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(hairFile(3));
    // Closing flushes the data so that the loader can read it by name; the file itself stays until
    // `file` is destroyed.
    file.close();

    Manager::ShapePtr shape;
    ASSERT_EQ(Manager::loadStrandShapeFromFile(file.fileName(), shape), KY_NO_ERROR);
    const KyFacetMesh& mesh = meshOf(shape);
    EXPECT_EQ(shape->getName(), "hairmesh");
    EXPECT_NE(shape->findMaterial("hair"), nullptr);
    EXPECT_EQ(mesh.getNumPolylines(), (3 & ~127) + 128) << "filled up to the next multiple of 128";
    EXPECT_EQ(mesh.getPolylineVertexIndices(1), QVector<int>({4, 5, 6, 7}));
    EXPECT_EQ(mesh.getVertex(6), KyVec3(1, 2, 0));
    EXPECT_EQ(mesh.getUVs()->getPnt2Value(mesh.getConstPolylineUVIndices()[6]), KyVec2(1, 0.5f));

    // One byte short is enough to fail, and the shape from the load before is reset. `mesh` must
    // not be used from here on.
    EXPECT_EQ(Manager::loadStrandShapeFromBytes(hairFile(3).chopped(1), shape), KY_OPERATION_FAILED_ERROR);
    EXPECT_EQ(shape, nullptr);
    EXPECT_EQ(Manager::loadStrandShapeFromFile(file.fileName() + "?", shape), KY_FILE_NOT_FOUND_ERROR);
    // A directory exists but cannot be read as a file, so it gives another error than the missing
    // path above.
    EXPECT_EQ(Manager::loadStrandShapeFromFile("/", shape), KY_BAD_FILE_ERROR);

    KyDynamicsHairAssetData empty;
    EXPECT_EQ(Manager::createHairMeshShape(shape, empty), KY_ILLEGAL_ARGUMENT_ERROR);
    empty.take();
    EXPECT_EQ(Manager::createHairMeshShape(shape, empty), KY_ILLEGAL_ARGUMENT_ERROR);
}

/// Two guides: one straight up from the origin, and one whose root segment is zero.
KyHairStrandAsset twoGuides()
{
    KyHairStrandAsset asset;
    EXPECT_TRUE(allocateGuideStrands(asset, 2, 4));
    for (int k = 0; k < 4; ++k) {
        // Integer division on purpose: w is 0, 0, 1, 1 along the strand. The same k / 2 in the
        // next line puts the second guide's first two points in one place.
        asset.strand(0)[k] = {0, float(k), 0, float(k / 2)};
        asset.strand(1)[k] = {50, float(k / 2), 0, 1};
    }
    return asset;
}

TEST(FollowHairs, SpreadAcrossTheirGuideAndReplaceEarlierOnes)
{
    KyHairStrandAsset asset = twoGuides();
    // Five wide follow hairs that the next call has to replace: 2 * (1 + 2) = 6 strands remain,
    // and none may lie further out than the new radius allows.
    ASSERT_TRUE(generateFollowHairs(asset, 5, 0.0f, 9.0f));
    ASSERT_TRUE(generateFollowHairs(asset, 2, 1.0f, 0.5f));
    // Neither refused count may change the asset, which is why its size is checked only after both
    // calls.
    EXPECT_FALSE(generateFollowHairs(asset, 0, 1.0f, 0.5f));
    EXPECT_FALSE(generateFollowHairs(asset, INT_MAX, 1.0f, 0.5f));
    ASSERT_EQ(asset.numTotalStrands, 6);
    EXPECT_EQ(asset.numFollowStrandsPerGuide, 2);

    const KyHairStrandAsset guides = twoGuides();
    for (int strand = 0; strand < 6; ++strand) {
        SCOPED_TRACE(strand);
        const float3 offset = xyz(asset.followRootOffsets[strand]);
        // w holds the index of the strand's guide: 0 for strands 0 to 2, and 3 for strands 3 to 5.
        // The guides themselves have a zero offset.
        EXPECT_EQ(asset.followRootOffsets[strand].w, float(strand / 3 * 3));
        EXPECT_EQ(length(offset) > 0.0f, strand % 3 != 0);
        // The offset has two perpendicular parts of at most 0.5 each, hence the square root of
        // two.
        EXPECT_LE(length(offset), 0.5f * std::sqrt(2.0f));
        // The first guide runs along y, so offsets across it have no y. The second has no root
        // direction to test against.
        EXPECT_TRUE(strand >= 3 || offset.y == 0.0f);
        // With 1 as the third argument, the offset widens towards the tip: at point 3 of 4 it is 1
        // + 3/4 = 1.75 times the root's.
        EXPECT_THAT(asset.strand(strand)[3], IsFloat4(guides.strand(strand / 3)[3] + withW(offset * 1.75f, 0.0f)));
    }
}

class SkinningFile : public testing::Test, public KyHairBoneMapper
{
protected:
    // Only "head" is known. The -1 for "tail" ends up as bone 0 in the skinning data.
    std::int32_t boneIndexForName(const char* name) override { return QByteArray(name) == "head" ? 7 : -1; }

    bool load(QByteArray file)
    {
        QBuffer stream(&file);
        return stream.open(QIODevice::ReadOnly) && loadSkinningFile(asset, *this, stream);
    }

    KyHairStrandAsset asset = twoGuides();
    // The bone count comes first, then each bone's index, name length and name without a
    // terminator. After the strand count, each strand has its guide's number and four pairs of
    // bone and weight.
    const QByteArray good = bytesOf(2, 0, 4) + "tail" + bytesOf(1, 4) + "head" + bytesOf(2) +
                            bytesOf(0, 0, 1.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f) +
                            bytesOf(1, 1, 0.4f, 0, 0.3f, 1, 0.2f, 0, 0.1f);
};

TEST_F(SkinningFile, GivesEachGuideItsBones)
{
    ASSERT_TRUE(generateFollowHairs(asset, 1, 0, 1));
    ASSERT_TRUE(load(good));
    ASSERT_EQ(asset.skinningData.size(), 4U);
    // With one follow hair each, the guides are strands 0 and 2, so the file's guide 1 lands in
    // entry 2. Its bones 1, 0, 1, 0 become 7, 0, 7, 0, and the follow hair in entry 3 keeps zero
    // weights.
    EXPECT_THAT(asset.skinningData[2].boneIndex, IsFloat4(float4{7, 0, 7, 0}));
    EXPECT_THAT(asset.skinningData[2].boneWeight, IsFloat4(float4{0.4f, 0.3f, 0.2f, 0.1f}));
    EXPECT_THAT(asset.skinningData[3].boneWeight, IsFloat4(float4{}));
}

TEST_F(SkinningFile, CutOffAndCorruptFilesAreRefused)
{
    // Offset 0 is the bone count, 8 the first name's length, and 36 the first bone the first guide
    // refers to. With two bones, 2 and -1 lie just outside the valid range on either side.
    QByteArrayList bad = {patched(good, 0, bytesOf(-1)), patched(good, 0, bytesOf(INT_MAX)),
                          patched(good, 8, bytesOf(-4)), patched(good, 8, bytesOf(INT_MAX)),
                          patched(good, 36, bytesOf(2)), patched(good, 36, bytesOf(-1))};
    for (int size = 0; size < good.size(); ++size)
        bad << good.left(size);
    for (const QByteArray& file : bad) {
        ASSERT_TRUE(load(good));
        EXPECT_FALSE(load(file)) << bad.indexOf(file);
        EXPECT_FALSE(asset.skinningData);
    }
}

TEST(RawHairData, ShapeCarriesTheTextThatRebuildsItsAsset)
{
    const float values[] = {1, 2, 3, 0, 4, 5, 6, 1};
    const Manager::ShapePtr shape = Manager::createShapeFromRawHairData(8, values, 4);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(meshOf(shape).getVertex(1), KyVec3(4, 5, 6));

    const QString text = shape->findDataItem("hair_source")->getSettings()->getStringValue("raw_data");
    // Two 32-bit counts and eight floats, two hex digits a byte, little-endian: 8, 4, then 1.0f.
    EXPECT_EQ(text.size(), (2 + 8) * 4 * 2);
    EXPECT_TRUE(text.startsWith("08000000"
                                "04000000"
                                "0000803f"));
    const KyDynamicsHairAssetData rebuilt = Manager::rawHairAssetFromHex(text);
    ASSERT_TRUE(rebuilt.hasPositions());
    EXPECT_THAT(rebuilt.asset()->positions[1], IsFloat4(float4{4, 5, 6, 1}));
    // The last point has no segment after it; its rest length is this huge value.
    EXPECT_EQ(rebuilt.asset()->restLengths[1], 1e38f);
}

TEST(RawHairData, BadDataGivesAnEmptyAsset)
{
    const LogCapture log;
    const QByteArray values(12 * sizeof(float), '\0');
    // Twelve floats follow whatever the header says, so each case below differs from the good 12
    // and 3 in its header or by damage to the text.
    const auto text = [&](int count, int stride) { return QString((bytesOf(count, stride) + values).toHex()); };
    ASSERT_TRUE(Manager::rawHairAssetFromHex(text(12, 3)).hasPositions());

    // 24 promises more floats than follow, and 0x40000002 floats of 4 bytes wrap to 8 in 32 bits.
    // Fourteen digits are 7 bytes, too few for both counts. The "x" needs a check of its own,
    // because QByteArray::fromHex skips characters that are not hex digits.
    for (const QString& bad :
         {text(12, 5), text(12, 0), text(4, 1), text(8, 2), text(12, -3), text(9, 3), text(3, 3), text(0, 3),
          text(24, 3), text(0x40000002, 3), text(12, 3).left(14), text(6, 3).replace(20, 1, "x")}) {
        const KyDynamicsHairAssetData asset = Manager::rawHairAssetFromHex(bad);
        EXPECT_TRUE(asset.asset() && !asset.hasPositions()) << qPrintable(bad);
    }
    EXPECT_EQ(log.count("Stride does not match values given"), 5);
    EXPECT_EQ(log.count("Number of items must be power of two"), 2);
    EXPECT_EQ(Manager::createShapeFromRawHairData(6, nullptr, 3), nullptr);
}

const QByteArray threeVertices = "numOfVertices 3\n0 0 0 0\n1 1.5 0 0\n2 0 0 -2\n";

TEST(CollisionMeshText, BecomesAShapeOfTriangles)
{
    // A comment, a blank line and a bone section are passed over. The huge triangle count must not
    // decide how much is read or reserved, as only one row follows. In that row the first number
    // is the triangle's own index, and the 9 at its end is ignored.
    QByteArray text =
        "# numOfVertices 0\n\nnumOfBones 1\n0 root\n" + threeVertices + "numOfTriangles 2000000000\n0  0 1 2 9";
    Manager::ShapePtr shape;
    ASSERT_EQ(Manager::loadCollisionMeshFromBytes(text.replace("\n", "\r\n"), shape), KY_NO_ERROR);
    EXPECT_EQ(shape->getName(), "collisionmesh");
    EXPECT_EQ(meshOf(shape).getVertices(), std::vector<KyVec3>({{0, 0, 0}, {1.5f, 0, 0}, {0, 0, -2}}));
    EXPECT_EQ(meshOf(shape).getFacetVertexIndices(0), QVector<int>({0, 1, 2}));
    EXPECT_NE(shape->findMaterial(meshOf(shape).getMaterialGroup(0)->getName()), nullptr);

    // Vertices without a triangle section still make a shape, and it gets a material as well.
    ASSERT_EQ(Manager::loadCollisionMeshFromBytes(threeVertices, shape), KY_NO_ERROR);
    EXPECT_NE(shape->findMaterial("collisionmesh"), nullptr);

    // Tabs separate tokens as spaces do, alone or mixed with them.
    const QByteArray tabbed =
        "numOfVertices\t3\n0\t0 0\t0\n1\t\t1.5\t0\t0\n2 \t0\t0\t-2\nnumOfTriangles\t1\n0\t0\t1\t2";
    ASSERT_EQ(Manager::loadCollisionMeshFromBytes(tabbed, shape), KY_NO_ERROR);
    EXPECT_EQ(meshOf(shape).getVertices(), std::vector<KyVec3>({{0, 0, 0}, {1.5f, 0, 0}, {0, 0, -2}}));
    EXPECT_EQ(meshOf(shape).getFacetVertexIndices(0), QVector<int>({0, 1, 2}));
}

TEST(CollisionMeshText, FormatErrorsGiveNoShape)
{
    // Each ending follows text that loads by itself, as the test above shows, so the ending alone
    // causes the refusal. Three vertices allow indices 0 to 2, which 3 and -1 just miss, and "nan"
    // is a word that many number parsers accept.
    for (const char* ending :
         {"numOfVertices 0", "3 1 2", "3 1 x 2", "3 1 nan 2", "numOfTriangles  1", "numOfTriangles\t 1",
          "numOfTriangles many", "numOfTriangles 1\n0 0 1", "numOfTriangles 1\n0 0 1 3", "numOfTriangles 1\n0 0 -1 2",
          "numOfTriangles 1\n0 0 1 2.5"}) {
        Manager::ShapePtr shape;
        EXPECT_EQ(Manager::loadCollisionMeshFromBytes(threeVertices + ending, shape), KY_BAD_FILE_ERROR) << ending;
        EXPECT_EQ(shape, nullptr);
    }
}

} // namespace
} // namespace KyMobrixSimulation
