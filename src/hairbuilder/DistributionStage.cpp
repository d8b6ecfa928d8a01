// The first stage of the staged build: roots chunk by chunk, a short preview curve on each, and ribbons of those.

#include "common/ParallelFor.h"
#include "hairbuilder/CoreHairBuilder.h"
#include "hairbuilder/HBMath.h"

using namespace HB;

namespace {

// Turns the density map into roots and the roots into drawable preview hair, redoing only what the
// dirty flags ask for. Control runs backwards: `buildCurveMeshes` first runs the distribution
// stage, which first brings the roots up to date, which first plans the chunks. Chunks, root sets,
// preview curves and curve meshes share one index. A step that finishes clears its own flag and
// sets those of the steps that depend on it; a cancelled one leaves its flag set, so that the next
// call repeats it. `resultsMutex` guards the shared results.
constexpr std::uint32_t previewVertexCount = 5;

/// Offsets, positions, colours and line indices.
std::uint64_t previewBytes(std::uint64_t rootCount, std::uint64_t vertexCount)
{
    // For 1000 roots of 5 vertices: 1001 * 4 bytes of offsets, 2 * 5000 * 12 of positions and
    // colours and 2 * 4000 * 4 of line indices, 156004 in all. `vertexCount` must be at least 1,
    // or the unsigned subtraction wraps.
    return (rootCount + 1) * sizeof(std::uint32_t) + 2 * rootCount * vertexCount * sizeof(V3f) +
           2 * rootCount * (vertexCount - 1) * sizeof(std::uint32_t);
}

} // namespace

// Without `allMeshes`, a mesh needs a readable density image to get chunks. The argument has no
// effect while the plan is still clean.
void CoreHairBuilder::planRootChunks(bool allMeshes)
{
    const QMutexLocker lock(&resultsMutex);
    if (!chunkPlanDirty)
        return;
    parameters->rootSets.clear();
    parameters->chunkMeshIndices.clear();
    parameters->chunkTriangles.clear();

    const HBMapImageList* images = parameters->findMap(parameters->hairsDensityMap);
    for (std::size_t mesh = 0; mesh < parameters->meshes.size(); ++mesh) {
        if (!parameters->enabledMesh(mesh) || !(allMeshes || readableImage(images, mesh)))
            continue;
        parameters->splitTrianglesIntoChunks(parameters->hairsDensityMap, mesh, parameters->chunkTriangles, nullptr);
        // Only the entries that this mesh has just added are filled, as `resize` leaves the older
        // ones alone. If mesh 0 gives three chunks and mesh 2 gives two, the list reads 0, 0, 0,
        // 2, 2.
        parameters->chunkMeshIndices.resize(parameters->chunkTriangles.size(), mesh);
    }
    parameters->rootSets.resize(parameters->chunkTriangles.size());
    rootsDirty = true;
    chunkPlanDirty = false;
}

// Returns an empty set when the mesh is disabled or the memory is refused. Touches no shared
// results, so that many chunks can run at once without the lock.
HBRootSet CoreHairBuilder::distributeChunk(HBCancelFlag* cancel, std::size_t meshIndex, const HBChunk& triangles)
{
    const HBMesh* mesh = parameters->enabledMesh(meshIndex);
    const HBMapImage* image = readableImage(parameters->findMap(parameters->hairsDensityMap), meshIndex);
    const float density = previewDensityPercent / 100 * parameters->hairsDensity;
    HBRootSet roots;
    if (!mesh ||
        !mayAllocate(cancel, [&] { return HBParameters::estimateChunkMemory(image, *mesh, triangles, density); }))
        return roots;

    // The chunk's number is not part of the seed: all chunks of one mesh get the same.
    const std::uint32_t seed = std::uint32_t(meshIndex) + parameters->hairSeed + parameters->groupIndex + seedOffset;
    HBParameters::distributeTriangleRoots(image, *mesh, triangles, density, seed, nullptr, false, roots);
    roots.meshIndices.assign(roots.count(), std::uint32_t(meshIndex));
    return roots;
}

void CoreHairBuilder::distributeRootChunks(HBCancelFlag* cancel)
{
    if (!rootsDirty)
        return;
    // Must come before the lock below, because it takes `resultsMutex` itself.
    planRootChunks(false);

    QMutexLocker lock(&resultsMutex);
    const std::vector<std::uint64_t> meshIndices = parameters->chunkMeshIndices;
    const std::vector<HBChunk> chunks = parameters->chunkTriangles;
    // Frees the old roots before the new ones need memory. The list keeps its length, so until the
    // new roots are moved in, its entries are null.
    for (auto& roots : parameters->rootSets)
        roots.reset();
    lock.unlock();

    std::vector<std::unique_ptr<HBRootSet>> rootSets(chunks.size());
    // The workers read the copies made above and write only to their own slot, so they need no
    // lock.
    parallelFor(chunks.size(), 1, [&](std::size_t chunk) {
        rootSets[chunk] = std::make_unique<HBRootSet>(distributeChunk(cancel, meshIndices[chunk], chunks[chunk]));
    });
    if (isCancelled(cancel))
        return;

    lock.relock();
    parameters->rootSets = std::move(rootSets);
    rootsDirty = false;
    previewCurvesDirty = curveMeshesDirty = styleDirty = true;
}

// Leaves `out` as it was when the memory is refused.
void CoreHairBuilder::buildPreviewCurves(HBCancelFlag* cancel, float length, std::uint32_t vertexCount,
                                         const HBRootSet& roots, HBCurveSet& out)
{
    if (!mayAllocate(cancel, [&] { return previewBytes(roots.count(), vertexCount); }))
        return;
    out.vertices.clear();
    out.vertices.reserve(checkedCount(roots.count() * vertexCount));
    out.vertexOffsets = {0};
    out.vertexOffsets.reserve(roots.count() + 1);
    const float step = 1 / float(vertexCount);
    for (const M44f& frame : roots.frames) {
        // Vertices are laid out along the Y axis of the root's frame. The first one, at the local
        // origin, lands on the frame's translation.
        for (std::uint32_t k = 0; k < vertexCount; ++k)
            out.vertices.push_back(V3f(0, float(k) * step * length, 0) * frame);
        out.finishStrand();
    }
    out.buildLineIndices();
    colourCurves(out, roots);
}

void CoreHairBuilder::runDistributionStage(HBCancelFlag* cancel)
{
    if (isCancelled(cancel))
        return;
    distributeRootChunks(cancel);
    if (isCancelled(cancel) || !previewCurvesDirty)
        return;

    // Held from here to the end, so the root sets can't be replaced while the workers read them.
    const QMutexLocker lock(&resultsMutex);
    HBCurveSetList curveSets(parameters->rootSets.size());
    parallelFor(curveSets.size(), 1, [&](std::size_t set) {
        if (isCancelled(cancel) || !rootSet(set))
            return;
        curveSets[set] = std::make_unique<HBCurveSet>();
        buildPreviewCurves(cancel, parameters->displayBlock.previewCurveLength, previewVertexCount, *rootSet(set),
                           *curveSets[set]);
    });
    // Drops the partial result: the former preview curves stay in place and stay marked dirty.
    if (isCancelled(cancel))
        return;
    previewCurves = std::move(curveSets);
    previewCurvesDirty = false;
    curveMeshesDirty = styleDirty = true;
}

void CoreHairBuilder::buildCurveMeshes()
{
    runDistributionStage(nullptr);
    if (!curveMeshesDirty)
        return;
    const QMutexLocker lock(&resultsMutex);
    curveMeshes.resize(previewCurves.size());
    parallelFor(previewCurves.size(), 1, [this](std::size_t set) {
        if (!previewCurves[set])
            return;
        previewCurves[set]->updateLengths();
        HBCurveMesh& mesh = curveMeshes[set];
        // The pointer is to a set that `previewCurves` owns. Replacing that list destroys the set,
        // so whoever does it must also set `curveMeshesDirty`.
        mesh.setSource(previewCurves[set].get());
        if (!memoryLimiting || hasMemoryFor(mesh.estimateMemory()))
            mesh.build();
    });
    // Also cleared when a mesh was passed over for lack of memory; that mesh is not tried again
    // until the flag is next set.
    curveMeshesDirty = false;
}
