#pragma once

#include "hairbuilder/HBGuideSet.h"
#include "hairbuilder/HBMapImage.h"
#include "hairbuilder/HBRootSet.h"
#include "hairbuilder/HBTexelMap.h"

#include <array>
#include <functional>

namespace HB {

/// Values of `HBParameters::interpolationMode`.
enum InterpolationMode { LatticeLinear = 1, LatticeSmooth = 2 };

/// Which curves a scraggle layer bends, and when.
enum HairScraggleMode {
    ScraggleNone = 0,
    ScraggleClumpCurves1 = 1,
    ScraggleClumpCurves2 = 2,
    ScraggleBeforeClump1 = 3,
    ScraggleBeforeClump2 = 4,
    ScraggleBeforeFrizz = 5
};

/// The parameters that are read root by root.
enum MapSlot {
    PartingAngleSlot,
    SingleGuideStrengthSlot,
    Clumpiness1Slot,
    Clumping1BiasSlot,
    Clumpiness2Slot,
    Clumping2BiasSlot,
    ReduceLengthSlot,
    RandomPitchSlot,
    RandomRollSlot,
    RandomYawSlot,
    RandomLengthSlot,
    Scraggliness1Slot,
    Scraggle1FrequencySlot,
    Scraggliness2Slot,
    Scraggle2FrequencySlot,
    FrizzBaseSlot,
    FrizzTipSlot,
    MapSlotCount
};

} // namespace HB

/// By `HB::MapSlot`, one factor for each root, to be used in place of sampling the parameter's map; or null. The
/// arrays belong to whoever filled the slots.
struct HBMapValueSlots : std::array<const float*, HB::MapSlotCount> {
    HBMapValueSlots() { fill(nullptr); }
};

/// A camera of the editor's. The builder only keeps it.
struct HBViewBlock {
    M44f matrix;
    V3f point{0};
    float value = 40;
};

/// The triangles of one mesh that are given their roots together.
using HBChunk = std::vector<std::uint64_t>;

/// The input and the shared working state of one hair build. Nothing here clamps a value or takes a lock.
///
/// A field whose name ends in Map is the key, in `maps`, of the map that scales the value before it; empty for none.
class HBParameters : public HBColourVariation
{
public:
    HBParameters() = default;
    HBParameters(const HBParameters&) = delete;
    HBParameters& operator=(const HBParameters&) = delete;

    /// Keeps the enabled bits that exist, adds clear ones, and releases the texel maps.
    void setMeshes(HBMeshList newMeshes);
    /// Null unless the mesh exists and is switched on.
    const HBMesh* enabledMesh(std::size_t index) const;
    /// Starts the set afresh with one guide, as yet without a curve, at each vertex of each mesh.
    void initGuides(HBGuideSet& guideSet) const;

    // Maps are either open (pixels, texel maps and face masks) or stored (compressed, without texel maps).

    /// Null for an unknown key.
    const HBMapImageList* findMap(const std::string& key) const;
    /// Null while the texel maps are released.
    const HBTexelMap* findTexelMap(std::size_t mesh) const;
    /// Builds the texel maps, gives each enabled mesh an image in each map (a new one is black) and updates the face
    /// masks. Does nothing at all while the texel maps exist.
    void prepareMaps();
    /// Sizes the list to the meshes and gives each enabled one that has no image a black one, of the map's kind.
    void completeMap(HBMapImageList& images) const;
    void forEachImage(const std::function<void(HBMapImage&)>& action);
    void buildTexelMapOfMesh(std::size_t meshIndex);
    void releaseTexelMaps();
    void compressMaps();
    /// An image that cannot be restored becomes all zeros.
    void decompressMaps();
    /// Brings the masks of a map's images on the enabled meshes up to date, and returns the map or null.
    const HBMapImageList* updateFaceMasks(const std::string& key);

    /// The slots of a root set; all null for one that has none.
    const HBMapValueSlots& precomputedMapValues(std::size_t rootSet) const;
    /// One filtered red value from 0 to 1 for each UV; 0 on a mesh without an image. Nothing at all when the mesh of
    /// the first root has none.
    static void sampleMapValues(const HBMapImageList* images, const HBRootSet& roots, const std::vector<V2f>& uvs,
                                std::vector<float>& out);
    /// The same for the colour of the nearest pixel.
    static void sampleMapColours(const HBMapImageList* images, const HBRootSet& roots, const std::vector<V2f>& uvs,
                                 std::vector<V3f>& out);

    // Roots. Bits 0 to 2 of a triangle's corner flags, which may be null, ask for a root on that corner; with
    // `cornersUseMap` only where the map has some red. Too many roots to count in 32 bits throw `std::bad_alloc`.

    /// Scatters `density` roots a square centimetre over the enabled meshes and thins them by the map. Without a map
    /// there are only corner roots. The flags run through the triangles of all enabled meshes. Needs open maps.
    void distributeRoots(const std::string& mapName, float density, std::uint32_t seed, const std::uint8_t* cornerFlags,
                         bool cornersUseMap, HBRootSet& out);
    /// The same for some triangles of one mesh, to which the flags then refer. The roots get mesh index 0, and the
    /// caller adds the mesh index to the seed.
    static void distributeTriangleRoots(const HBMapImage* image, const HBMesh& mesh, const HBChunk& triangles,
                                        float density, std::uint32_t seed, const std::uint8_t* cornerFlags,
                                        bool cornersUseMap, HBRootSet& out);
    /// Deals the triangles of a mesh that can get roots into 32 to 63 chunks, or one each when they are fewer.
    /// Returns how many it appended.
    std::size_t splitTrianglesIntoChunks(const std::string& mapName, std::size_t meshIndex,
                                         std::vector<HBChunk>& chunks, const std::uint8_t* cornerFlags);
    /// Bytes that the roots will take.
    static std::uint64_t estimateChunkMemory(const HBMapImage* image, const HBMesh& mesh, const HBChunk& triangles,
                                             float density);
    std::uint64_t estimateMapMemory(const std::string& mapName, float density);

    // For a viewer.

    /// Enables, and lists the segments of, the guides at the corners of the triangles that the density map admits.
    void selectGuidesByDensityMap();
    /// Copies the enabled guides, or all when there are no bits, and expresses each in its root frame.
    void buildLocalGuideCurves();
    /// The distances in front of a camera, which looks along -Z, that the meshes and guides span; 99999 and 0 for none.
    void depthRange(bool enabledOnly, const M44f& view, float& nearOut, float& farOut) const;

    // The editor's own; the builder never reads them.
    int headerValue = 99999;
    int headerSpare = 0;
    std::array<HBViewBlock, 2> views;

    HBMeshList meshes;
    HBBitList meshEnabled;
    std::map<std::string, HBMapImageList> maps;
    std::map<std::string, std::string> mapKeysByLabel;
    /// Added to the seeds, so that groups with the same settings differ.
    int groupIndex = 0;

    float hairsDensity = 10;
    std::string hairsDensityMap;
    int hairSeed = 0;

    float rootWidth = 0.02f;
    std::string rootWidthMap;
    float tipWidth = 0.01f;
    std::string tipWidthMap;
    V3f rootColour{0.8f, 0.58f, 0.14f};
    std::string rootColourMap;
    V3f tipColour{1.0f, 0.78f, 0.19f};
    std::string tipColourMap;

    int interpolationMode = HB::LatticeSmooth;
    float styleCurveSegmentLength = 1;
    float spareValue = 0.1f; ///< Not read.
    HBGuideSet guides;
    float interpolationSegmentLength = 1;
    float partingAngle = 3.1415927f; ///< Radians; half a turn switches parting off.
    std::string partingAngleMap;
    float singleGuideBase = 0;
    float singleGuideTip = 0;
    float singleGuideBias = 0.5f;
    std::string singleGuideStrengthMap; ///< Scales base and tip, not the bias.

    float clumpiness1 = 0;
    std::string clumpiness1Map;
    float clumping1Bias = 0.5f;
    std::string clumping1BiasMap;
    float clumping1CurvesDensity = 0.5f;
    std::string clumping1CurvesDensityMap;
    int clumping1Seed = 1986;

    float clumpiness2 = 0;
    std::string clumpiness2Map;
    float clumping2Bias = 0.5f;
    std::string clumping2BiasMap;
    float clumping2CurvesDensity = 5;
    std::string clumping2CurvesDensityMap;
    int clumping2Seed = 1986;

    float reduceLengthAmount = 0;
    std::string reduceLengthAmountMap;
    float randomLengthAmount = 0;
    std::string randomLengthAmountMap;
    int randomLengthSeed = 0;

    // Degrees.
    float randomPitchAngle = 0;
    std::string randomPitchAngleMap;
    float randomRollAngle = 0;
    std::string randomRollAngleMap;
    float randomYawAngle = 0;
    std::string randomYawAngleMap;
    int randomAngleSeed = 0;

    int scraggle1Mode = HB::ScraggleClumpCurves1;
    float scraggliness1 = 0;
    std::string scraggliness1Map;
    float scraggle1Frequency = 1;
    std::string scraggle1FrequencyMap;
    float scraggle1FreqRatio = 0.5f;
    float scraggle1FreqMult = 2;
    float scraggle1FreqDepth = 1;

    int scraggle2Mode = HB::ScraggleBeforeClump1;
    float scraggliness2 = 0;
    std::string scraggliness2Map;
    float scraggle2Frequency = 1;
    std::string scraggle2FrequencyMap;
    float scraggle2FreqRatio = 0.5f;
    float scraggle2FreqMult = 2;
    float scraggle2FreqDepth = 1;

    float frizzBaseAmount = 0;
    std::string frizzBaseAmountMap;
    float frizzTipAmount = 0;
    std::string frizzTipAmountMap;
    int frizzSeed = 0;
    int frizzSpare = 0; ///< Not read.

    struct DisplayBlock {
        float previewCurveLength = 3;
    } displayBlock;

    // Results of `buildLocalGuideCurves`: the copies, the guide each came from, and their vertices in root space.
    std::unique_ptr<HBCurveSet> localGuideCurves;
    std::vector<std::uint32_t> localGuideSources;
    std::vector<V3f> localGuideVertices;

    // One entry for each set of hair. Only the staged build fills the chunk lists.
    std::vector<std::unique_ptr<HBRootSet>> rootSets;
    std::vector<std::uint64_t> chunkMeshIndices;
    std::vector<HBChunk> chunkTriangles;
    std::vector<HBMapValueSlots> mapValueSlots;

    std::vector<HBTexelMap> texelMaps;   ///< One a mesh, or none.
    std::vector<std::uint8_t> spareList; ///< Not read.
};
