/*
 * Sets up and tears down the builder, keeps its maps and dirty flags, and guards its memory use.
 * The flags form a chain in build order, so marking one stage marks those after it too. Clearing
 * the caches drops the results and marks their stages dirty in one go, under the results lock.
 * Before a stage allocates, its estimate can be checked against the available memory, and a
 * refusal sets the stage's cancel flag.
 */
#include "hairbuilder/CoreHairBuilder.h"

#include "hairbuilder/Block.h"
#include "kycore/base/KyAppSettings.h"

#include <QRegularExpression>

using namespace HB;

namespace {

constexpr int defaultClearanceMegabytes = 200;
constexpr std::uint64_t bytesPerMegabyte = 1 << 20;

// Stands in for a missing listener, so calls need no null test. All builders without one share it.
IBlockNotify* defaultNotify()
{
    static NullBlockNotify notify;
    return &notify;
}

} // namespace

QString HB::stripNameSuffix(QString label)
{
    static const QRegularExpression suffix(QStringLiteral(R"(\s*\(\s*\d+\s*\)\s*$)"));
    // The pattern is tied to the end of the text, so each pass removes one suffix: "Hair (2) (3)",
    // "Hair (2)", "Hair". A match at 0, as in "(2)", ends the loop before the label becomes empty.
    for (int start = label.indexOf(suffix); start > 0; start = label.indexOf(suffix))
        label.truncate(start);
    return label;
}

CoreHairBuilder::CoreHairBuilder(HBParameters* parameters, IBlockNotify* notify)
    : notify(notify ? notify : defaultNotify()), parameters(parameters)
{
    // With a single thread the requests run one at a time, in the order they were queued.
    m_threadPool.setMaxThreadCount(1);
    const KyAppSettings settings(QStringLiteral("KyFilamorHairEditorPlugin"));
    memoryLimiting = settings.getBoolValue(QStringLiteral("globalMemoryUsageLimiting"), true);
    const int megabytes = settings.getIntValue(QStringLiteral("globalLimitMemoryClearance"), defaultClearanceMegabytes);
    // A negative setting counts as 0. The default of 200 gives 209715200 bytes.
    memoryClearance = std::max(megabytes, 0) * bytesPerMegabyte;
}

CoreHairBuilder::~CoreHairBuilder()
{
    release();
}

void CoreHairBuilder::clearCaches()
{
    // The lock is not recursive, so the caller must not hold it.
    const QMutexLocker lock(&resultsMutex);
    if (parameters) {
        releaseStorage(parameters->rootSets);
        releaseStorage(parameters->chunkMeshIndices);
        releaseStorage(parameters->chunkTriangles);
    }
    for (HBCurveSetList* results :
         {&previewCurves, &styleCurveSets, &clump1CurveSets, &clump2CurveSets, &tweakCurveSets})
        releaseStorage(*results);

    // A tree points into the positions of its roots, so neither may stay without the other.
    clumpTree1 = clumpTree2 = HBKdTree();
    clumpRoots1 = HBRootSet();
    clumpRoots2 = HBRootSet();
    clumpCurves1 = HBCurveSet();
    clumpCurves2 = HBCurveSet();
    releaseStorage(levelAssociations);

    chunkPlanDirty = rootsDirty = previewCurvesDirty = true;
    invalidateFromStyle(true);
}

void CoreHairBuilder::release()
{
    // A stage still running could use the caches while they are cleared, or fill them again.
    cancelAndDrainBlocks();
    clearCaches();
    curveMeshes.clear();
    if (!parameters)
        return;
    for (const auto& mesh : parameters->meshes) {
        if (mesh)
            mesh->deleteBuffers();
    }
    parameters->forEachImage(&HBMapImage::deleteTexture);
}

void CoreHairBuilder::rebuildGuideSet()
{
    planRootChunks(false);
    const QMutexLocker lock(&parametersMutex);
    HBGuideSet& guideSet = parameters->guides;
    parameters->initGuides(guideSet);
    guideSet.resetGuides(parameters->styleCurveSegmentLength, true);
    guideSet.guides.buildLineIndices();
    guideSet.guides.updateLengths();
    guideSet.updateColours();
    guideSet.updateBoundingBox();
}

void CoreHairBuilder::updateMaps(std::string* createdKey, const std::string* label)
{
    if (!mapsDirty)
        return;
    std::vector<std::size_t> enabledMeshes;
    for (std::size_t mesh = 0; mesh < parameters->meshes.size(); ++mesh) {
        if (parameters->enabledMesh(mesh))
            enabledMeshes.push_back(mesh);
    }

    // A first map is made only when an enabled mesh could use it.
    if (parameters->mapKeysByLabel.empty() && !enabledMeshes.empty()) {
        const std::string key = newUuidText();
        parameters->mapKeysByLabel[label ? *label : "Hair Density"] = key;
        parameters->maps.try_emplace(key);
        parameters->hairsDensityMap = key;
        if (createdKey)
            *createdKey = key;
    }

    for (const auto& [mapLabel, key] : parameters->mapKeysByLabel) {
        // A label may lead to a key that has no map; it is passed over.
        if (!parameters->findMap(key))
            continue;
        HBMapImageList& images = parameters->maps.at(key);
        parameters->completeMap(images);
        // Without texel maps, `prepareMaps` binds every image afresh.
        for (const std::size_t mesh : enabledMeshes) {
            // The images of enabled meshes exist here because completeMap() has just added the
            // missing ones.
            if (images[mesh]->faceMaskDirty || images[mesh]->faceMask.empty())
                parameters->releaseTexelMaps();
        }
    }
    parameters->prepareMaps();
    mapsDirty = false;
}

// If "Hair" and "Hair (2)" are taken, asking for "Hair (2)" strips it to "Hair", tries 2 again and
// returns "Hair (3)". A free label comes back unchanged, with its number.
QString CoreHairBuilder::uniqueMapName(const QString& label) const
{
    const QString base = stripNameSuffix(label);
    QString name = label;
    // Passing both arguments in one call keeps a "%2" inside the label from being replaced.
    for (int number = 2; parameters->mapKeysByLabel.count(name.toStdString()) != 0; ++number)
        name = QStringLiteral("%1 (%2)").arg(base, QString::number(number));
    return name;
}

// The result may point into `scratch`, so it is valid only until that is changed or destroyed.
const float* CoreHairBuilder::rootMapValues(const std::string& key, const float* precomputed, const HBRootSet& roots,
                                            std::vector<float>& scratch) const
{
    if (precomputed || key.empty())
        return precomputed;
    HBParameters::sampleMapValues(parameters->findMap(key), roots, roots.uvs, scratch);
    return scratch.empty() ? nullptr : scratch.data();
}

// The value goes to every later stage as well, so false marks them all as up to date, not just
// this one.
void CoreHairBuilder::invalidateFromStyle(bool value)
{
    styleDirty = value;
    invalidateFromClump1(value);
}

void CoreHairBuilder::invalidateFromClump1(bool value)
{
    clump1Dirty = value;
    invalidateFromClump2(value);
}

void CoreHairBuilder::invalidateFromClump2(bool value)
{
    clump2Dirty = value;
    invalidateTweak(value);
}

const HBRootSet* CoreHairBuilder::rootSet(std::size_t set) const
{
    return set < parameters->rootSets.size() ? parameters->rootSets[set].get() : nullptr;
}

bool CoreHairBuilder::hasMemoryFor(std::uint64_t bytes)
{
    const std::uint64_t available = queryAvailableMemory();
    // The first test keeps the unsigned subtraction from wrapping. With 1000 bytes available and a
    // clearance of 200, up to 800 are granted; with 100 available, none.
    if (available >= memoryClearance && bytes <= available - memoryClearance)
        return true;
    notify->outOfMemory();
    return false;
}

bool CoreHairBuilder::mayAllocate(HBCancelFlag* cancel, const std::function<std::uint64_t()>& estimateBytes)
{
    // The estimate is computed only when it matters: without a cancel flag, or with limiting off,
    // the answer is yes straight away.
    if (!cancel || !memoryLimiting || hasMemoryFor(estimateBytes()))
        return true;
    *cancel = true;
    return false;
}
