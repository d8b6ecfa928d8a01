/*
 * Sets up a small, predictable hair builder for tests: a square growth mesh with one straight
 * guide at each vertex, and parameters with density, clumping curves and scraggle turned off. A
 * test switches on what it needs, then calls build(), which spreads the roots and runs the curve
 * stages in order. referenceRoots works out the expected roots separately from the builder, and
 * sameBits compares two curve sets exactly.
 */
#include "BuilderFixture.h"

#include "kycore/base/KyThreading.h"

// The corners run so that the winding agrees with the upward normal. With one quad and no shared
// corners, every index table is simply 0 to 3, and finalize() comes last because it needs them
// filled.
std::shared_ptr<HBMesh> makeSquareMesh(float height)
{
    auto mesh = std::make_shared<HBMesh>();
    mesh->name = "Scalp";
    for (const V3f& corner : {V3f(0, 0, 0), V3f(0, 0, 10), V3f(10, 0, 10), V3f(10, 0, 0)}) {
        HBVertex vertex;
        vertex.position = corner + V3f(0, height, 0);
        vertex.normal = V3f(0, 1, 0);
        // Maps 0 to 10 onto 0.125 to 0.875, which keeps the square an eighth of the map away from
        // each border.
        vertex.uv = V2f(0.125f + 0.075f * corner.x, 0.125f + 0.075f * corner.z);
        mesh->vertices.push_back(vertex);
    }
    mesh->sourceVertices = {0, 1, 2, 3};
    mesh->vertexCorners = {0, 1, 2, 3};
    mesh->cornerVertices = {0, 1, 2, 3};
    mesh->faceSizes = {4};
    mesh->finalize();
    return mesh;
}

std::unique_ptr<HBMapImage> makeGreyImage(std::uint8_t level, std::uint32_t side)
{
    auto image = std::make_unique<HBMapImage>(side);
    // Each pixel takes four bytes: three of the grey level, then an opaque alpha.
    for (std::size_t pixel = 0; pixel < image->pixels.size(); pixel += 4) {
        std::memset(&image->pixels[pixel], level, 3);
        image->pixels[pixel + 3] = 255;
    }
    return image;
}

SquareHair::SquareHair(float height, int points, V3f direction)
{
    parameters.setMeshes({makeSquareMesh(height)});
    parameters.meshEnabled[0] = true;
    parameters.prepareMaps();
    parameters.rootSets.push_back(std::make_unique<HBRootSet>());
    parameters.mapValueSlots.resize(1);
    parameters.interpolationMode = 0;
    parameters.hairsDensity = 0;
    parameters.clumping1Seed = parameters.clumping2Seed = 0;
    parameters.clumping1CurvesDensity = parameters.clumping2CurvesDensity = 0;
    parameters.scraggle1Mode = parameters.scraggle2Mode = HB::ScraggleNone;
    parameters.partingAngle = 3.1415927f;
    parameters.initGuides(parameters.guides);
    HBCurveSet& guides = parameters.guides.guides;
    for (const HBVertex& vertex : parameters.meshes[0]->vertices) {
        // Point k lies k times the direction from its vertex: three points along (0, 1, 0) from
        // height 0 have heights 0, 1 and 2.
        for (int k = 0; k < points; ++k)
            guides.vertices.push_back(vertex.position + direction * float(k));
        guides.finishStrand();
    }
    // Both calls must follow the last strand, since they work from the finished guides; setGuide
    // repeats them for the same reason.
    guides.updateLengths();
    parameters.guides.storeRestShape();
    builder.noColours = true;
    builder.memoryLimiting = false;
}

void SquareHair::useBaseDensity()
{
    parameters.hairsDensity = 2;
    addMap("density", 255);
    parameters.hairsDensityMap = "density";
}

// Replaces whatever the key held, so a reference from an earlier call with the same key should not
// be used afterwards.
HBMapImage& SquareHair::addMap(const std::string& key, std::uint8_t level)
{
    HBMapImageList& images = parameters.maps[key];
    images.clear();
    HBMapImage& image = *images.emplace_back(makeGreyImage(level));
    parameters.mapKeysByLabel[key] = key;
    image.bindMesh(*parameters.meshes[0]);
    image.updateFaceMask(parameters.findTexelMap(0), *parameters.meshes[0]);
    return image;
}

void SquareHair::setGuide(std::size_t corner, const std::vector<V3f>& points)
{
    // A copy, because the set that the reference names is emptied next. Strands lie end to end in
    // one array, so a new point count would shift all later ones; the set is rebuilt strand by
    // strand instead.
    HBCurveSet old = parameters.guides.guides;
    HBCurveSet& guides = parameters.guides.guides;
    guides = HBCurveSet();
    for (std::size_t strand = 0; strand < old.strandCount(); ++strand) {
        if (strand == corner) {
            guides.vertices.insert(guides.vertices.end(), points.begin(), points.end());
            guides.finishStrand();
        } else {
            guides.appendStrand(old, strand);
        }
    }
    guides.updateLengths();
    parameters.guides.storeRestShape();
}

void SquareHair::distribute()
{
    const std::uint32_t seed = std::uint32_t(parameters.hairSeed) + HB::seedOffset + parameters.groupIndex;
    parameters.distributeRoots(parameters.hairsDensityMap, parameters.hairsDensity, seed, nullptr, false,
                               *parameters.rootSets[0]);
}

// The order matters: each clumping level changes the curves that the next stage receives, and
// tweaking works on the result of both.
void SquareHair::build()
{
    distribute();
    builder.generateCurves(0, nullptr, parameters.guides, curves, fractions);
    // As hair generation does it: a level is applied only while it is active.
    builder.buildClumpCurves1(nullptr, false, false);
    if (parameters.clumpiness1 > HB::negligible)
        builder.applyClumping1(nullptr, 0, curves, &associations1, false, true);
    builder.buildClumpCurves2(nullptr, false, false);
    if (parameters.clumpiness2 > HB::negligible)
        builder.applyClumping2(nullptr, 0, curves, &associations2, false, true);
    builder.tweakCurves(nullptr, 0, curves);
}

// Holds only for a square at height 0, and triangle must be 0 or 1.
std::vector<V3f> referenceRoots(std::size_t triangle, std::uint32_t seed, std::size_t count, std::uint8_t red)
{
    const V3f corners[] = {V3f(0, 0, 0), V3f(0, 0, 10), V3f(10, 0, 10), V3f(10, 0, 0)};
    const std::uint32_t indices[2][3] = {{0, 1, 2}, {0, 2, 3}};
    const std::uint32_t* at = indices[triangle];
    // The seed mixes in the triangle's vertex indices: triangle 0 adds (1 ^ 0) + 2 = 3 and
    // triangle 1 adds (2 ^ 0) + 3 = 5. The first number drawn is dropped.
    ReferenceRandom random((at[1] ^ at[0]) + at[2] + seed);
    random.nexti();
    std::vector<V3f> roots;
    for (std::size_t slot = 0; slot < count; ++slot) {
        float a = random.nextf(), b = random.nextf(), c = 1 - (a + b);
        // Folds a point outside the triangle back in: a = 0.7 and b = 0.6 give c = -0.3, and
        // become 0.3, 0.4 and 0.3.
        if (c <= 0) {
            a = 1 - a;
            b = 1 - b;
            c = 1 - (a + b);
        }
        // Drawn for every slot, kept or not, so a rejected root does not shift the numbers of
        // later slots. A red of 51 keeps the slot when the draw is below 0.2.
        if (float(red) > random.nextf() * 255)
            roots.push_back(corners[at[0]] * a + corners[at[1]] * b + corners[at[2]] * c);
    }
    return roots;
}

bool sameBits(const HBCurveSet& a, const HBCurveSet& b)
{
    // The sizes are compared first so that memcmp stays within both arrays. Comparing bytes tells
    // 0 from -0, which == on floats would not.
    return a.vertexOffsets == b.vertexOffsets && a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(V3f)) == 0;
}

// Saves the setting before changing it, and the destructor puts it back. Nested guards must
// therefore end in reverse order.
MultiThreading::MultiThreading(bool enabled) : m_before(kyIsMultiThreadingEnabled())
{
    kySetMultiThreadingEnabled(enabled);
}

MultiThreading::~MultiThreading()
{
    kySetMultiThreadingEnabled(m_before);
}
