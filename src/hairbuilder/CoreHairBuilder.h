#pragma once

#include "hairbuilder/AvailableMemory.h"
#include "hairbuilder/ClumpCurveMod.h"
#include "hairbuilder/HBCurveMesh.h"
#include "hairbuilder/HBParameters.h"
#include "hairbuilder/IBlockNotify.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <iosfwd>

class Block;
class KyNode;

/// Builds hair on one parameter set:
///
///     roots -> style (blend the guides) -> clump level 1 -> clump level 2 -> tweak (scraggle, frizz, rotation)
///
/// The same input gives the same bits, on any number of threads. There are two ways to drive it. Direct calls work on
/// the caller's lists and read none of the dirty flags. The staged build runs on a thread of its own, at preview
/// density, and keeps its results here.
///
/// "Set" is an index into the parameter set's `rootSets` and into the lists that go with it, which must be long
/// enough. A null root set or curve set is passed over. Hair too large to address throws `std::bad_alloc`.
class CoreHairBuilder : public QObject
{
    Q_OBJECT
public:
    /// Both must outlive the builder. `notify` may be null.
    explicit CoreHairBuilder(HBParameters* parameters, IBlockNotify* notify = nullptr);
    ~CoreHairBuilder() override;

    /// Drops the root sets, the clump levels and every staged result.
    void clearCaches();
    /// Also stops the staged build and deletes the OpenGL objects of curve meshes, growth meshes and images.
    void release();

    // Meshes and maps. No stage may be running.

    /// Makes a growth mesh of each material group of the node's only shape. An unsuitable node changes nothing.
    void setMeshesFromNode(KyNode* node);
    /// Replaces the guides by straight ones along the normals. May run beside a staged build.
    void rebuildGuideSet();
    /// When `mapsDirty`, gives each enabled mesh an image in each map. With no map at all it makes a density map,
    /// under `label` if given, and reports its key.
    void updateMaps(std::string* createdKey = nullptr, const std::string* label = nullptr);
    /// The label itself while no map has it, else "label (n)" with the first free n from 2.
    QString uniqueMapName(const QString& label) const;
    /// The PNG files in the folder that share the file's "[tag]", and the tag's text. Without a tag, all PNG files and
    /// the folder's name.
    static void findMapFiles(const QString& fileName, const QString& folder, QStringList& files, QString& key);
    /// Registers a map and loads each 1024 by 1024 file for the mesh that its name starts with. Writes a line about
    /// each file to `log`. `kind` is an `HBMapImage::Kind`.
    void loadPngMap(const QString& folder, const QStringList& files, const std::string& label, const std::string& key,
                    int kind, std::ostream& log);
    /// One factor a root: `precomputed` if given, else the map sampled into `scratch`, else null.
    const float* rootMapValues(const std::string& key, const float* precomputed, const HBRootSet& roots,
                               std::vector<float>& scratch) const;

    // Style. With a cancel flag and `memoryLimiting`, hair that would not fit is refused and the flag set.

    /// Puts new curves, one a root, into the set's place.
    void generateCurves(std::size_t set, HBCancelFlag* cancel, const HBGuideSet& guides, HBCurveSetList& curveSets,
                        std::vector<HBFractions>& fractions);
    /// Moves existing curves to follow the guides, stretching with them from their rest shape. Counts stay. Fractions
    /// are used only when there is a list for each curve set.
    void interpolateCurves(std::size_t set, HBCancelFlag* cancel, HBCurveSetList& curveSets,
                           const std::vector<HBFractions>& fractions, const HBGuideSet& guides);
    void buildCurves(HBCancelFlag* cancel, const HBRootSet* roots, const HBMapValueSlots& mapSlots,
                     const HBGuideSet& guides, HBFractions& fractions, HBCurveSet* curves);
    void repositionCurves(HBCancelFlag* cancel, const HBRootSet* roots, const HBMapValueSlots& mapSlots,
                          const HBGuideSet& guides, HBCurveSet* curves, const float* fractions);
    /// Applies the random cut and the reduction to finished curves. With an `output` list the cut set goes there,
    /// `replaced` says so, and it is the uncut set that gets coloured.
    void cutCurves(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets, HBCurveSetList* output,
                   bool* replaced);

    // Clumping. Level 2 is the finer one; its curves are themselves pulled towards those of level 1.

    /// Scatters the level's centres and builds its tree. A level without a density map has none.
    void sampleClumpRoots1();
    void sampleClumpRoots2();
    /// Grows the level's curves from the parameter set's guides, on new centres unless `rootsReady`. With `update`,
    /// reshapes the existing ones as `interpolateCurves` does.
    void buildClumpCurves1(const HBCancelFlag* cancel, bool rootsReady, bool update);
    void buildClumpCurves2(const HBCancelFlag* cancel, bool rootsReady, bool update);
    void associateClumpLevels();
    /// Runs the scraggle layers placed before the level, then pulls the hair. Unless `inPlace`, the hair is first
    /// taken from the staged result before the level. `associations` has one list a set; without one to reuse, nothing
    /// is pulled. Never stops half way, whatever the cancel flag says.
    void applyClumping1(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& out,
                        std::vector<HBAssociations>* associations, bool reuseAssociations, bool inPlace);
    void applyClumping2(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& out,
                        std::vector<HBAssociations>* associations, bool reuseAssociations, bool inPlace);

    /// Scraggle, then frizz, then random rotation. The lengths are stale afterwards.
    void tweakCurves(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets);

    // The staged build. A request cancels those before it. Each stage first brings the earlier ones up to date.

    void queueDistBlock();
    void queueStyleBlock();
    void queueClumpBlock();
    void queueTweakBlock();
    /// Returns when no request is left.
    void cancelAndDrainBlocks();

    void invalidateFromStyle(bool value);
    void invalidateFromClump1(bool value);
    void invalidateFromClump2(bool value);
    void invalidateTweak(bool value) { tweakDirty = value; }

    // What the requests run, for use on the caller's thread while none is queued.

    void runDistributionStage(HBCancelFlag* cancel);
    void runStyleStage(HBCancelFlag* cancel);
    void runClumpStage(HBCancelFlag* cancel);
    void runTweakStage(HBCancelFlag* cancel);
    /// Runs the distribution stage and makes ribbons of its preview curves.
    void buildCurveMeshes();

    /// When `chunkPlanDirty`, divides the enabled meshes into chunks, each of which becomes a set.
    void planRootChunks(bool allMeshes);
    void distributeRootChunks(HBCancelFlag* cancel);
    /// Empty when memory is short.
    HBRootSet distributeChunk(HBCancelFlag* cancel, std::size_t meshIndex, const HBChunk& triangles);
    /// A straight curve along each root's normal, its vertices `length / vertexCount` apart.
    void buildPreviewCurves(HBCancelFlag* cancel, float length, std::uint32_t vertexCount, const HBRootSet& roots,
                            HBCurveSet& out);
    /// One set of the style stage, from the parameter set's own guides.
    void buildStyleCurvesAt(HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets);
    /// One set of the tweak stage; unless `inPlace`, the hair is first taken from `clump2CurveSets`.
    void tweakCurvesAt(const HBCancelFlag* cancel, std::size_t set, HBCurveSetList& curveSets, bool inPlace);

    QMutex parametersMutex; ///< Guards the parameter set's guides.
    QMutex resultsMutex;    ///< Guards the staged results, the root sets and the chunk lists.

    IBlockNotify* notify; ///< Never null.
    bool memoryLimiting = true;
    std::uint64_t memoryClearance = 0; ///< Bytes that a step must leave free.
    std::function<std::uint64_t()> queryAvailableMemory = HB::availableMemory;
    HBParameters* parameters;
    float previewDensityPercent = 10;
    bool simpleColours = true; ///< A fixed gradient in place of the parameter set's colours.
    bool noColours = false;    ///< Wins over `simpleColours`.

    // Staged results, one entry a set.
    std::vector<HBCurveMesh> curveMeshes;
    HBCurveSetList previewCurves;
    HBCurveSetList styleCurveSets;
    HBCurveSetList clump1CurveSets;
    HBCurveSetList clump2CurveSets;
    HBCurveSetList tweakCurveSets;

    // The clump levels. A tree points into the positions of its level's roots: reset them together.
    HBRootSet clumpRoots1;
    HBCurveSet clumpCurves1;
    HBKdTree clumpTree1;
    HBMapValueSlots clumpMapSlots1;
    HBRootSet clumpRoots2;
    HBCurveSet clumpCurves2;
    HBKdTree clumpTree2;
    HBAssociations levelAssociations; ///< From the centres of level 2 to those of level 1.
    HBMapValueSlots clumpMapSlots2;

    // What must be computed again.
    std::atomic<bool> chunkPlanDirty{true};
    std::atomic<bool> rootsDirty{true};
    std::atomic<bool> previewCurvesDirty{true};
    std::atomic<bool> curveMeshesDirty{true};
    std::atomic<bool> styleDirty{true};
    std::atomic<bool> mapsDirty{true};
    std::atomic<bool> clump1Dirty{true};
    std::atomic<bool> clump2Dirty{true};
    std::atomic<bool> tweakDirty{true};

    // Set when a stage has new results; for the owner to clear.
    std::atomic<bool> styleUpdated{true};
    std::atomic<bool> clumpUpdated{true};
    std::atomic<bool> tweakUpdated{true};

    /// Saves memory at the price of time: every request starts from nothing, and each stage takes its input away from
    /// the stage before in place of copying it. Only the owner clears it.
    std::atomic<bool> cachesStale{true};

private:
    struct ClumpLevel;

    /// Null for a set that does not exist.
    const HBRootSet* rootSet(std::size_t set) const;
    /// Whether so many bytes can be spared; tells `notify` if not.
    bool hasMemoryFor(std::uint64_t bytes);
    /// The check of a stage: made only with a cancel flag, which it sets on refusal.
    bool mayAllocate(HBCancelFlag* cancel, const std::function<std::uint64_t()>& estimateBytes);
    bool mayGrowCurves(HBCancelFlag* cancel, const HBGuideSet& guides, const HBRootSet& roots);
    void colourCurves(HBCurveSet& curves, const HBRootSet& roots) const;

    ClumpLevel clumpLevel1();
    ClumpLevel clumpLevel2();
    void sampleClumpRoots(const ClumpLevel& level);
    /// Returns false when there was nothing to do, or it was cancelled.
    bool growClumpCurves(const ClumpLevel& level, const HBCancelFlag* cancel, bool update);
    void applyClumping(const ClumpLevel& level, std::size_t set, HBCurveSetList& out,
                       std::vector<HBAssociations>* associations, bool reuseAssociations, bool inPlace);

    void queueBlock(std::unique_ptr<Block> block);
    void cancelBlocks();
    /// A copy of a staged result, or with `cachesStale` the result itself, which makes its stage dirty.
    /// The caller holds `resultsMutex`.
    std::unique_ptr<HBCurveSet> takeResult(HBCurveSetList& results, std::size_t set, std::atomic<bool>& stageDirty);
    void buildStyleCurves(HBCancelFlag* cancel, std::size_t set, const HBGuideSet& guides, HBCurveSetList& curveSets);
    void runClumpLevel1(const HBCancelFlag* cancel);
    void runClumpLevel2(const HBCancelFlag* cancel);

    std::deque<std::unique_ptr<Block>> m_blocks; ///< Oldest first.
    QThreadPool m_threadPool;
};

namespace HB {

/// Removes every trailing number in parentheses, unless nothing would be left: "Hair (2) (3)" becomes "Hair".
QString stripNameSuffix(QString label);

} // namespace HB
