// The parameter set's two ways of scattering roots: over all meshes at once, and chunk by chunk.

#include "common/ParallelFor.h"
#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBParameters.h"
#include "hairbuilder/RootPlacement.h"

#include <thrust/execution_policy.h>
#include <thrust/remove.h>

#include <numeric>

using namespace HB;

namespace {

/// The mesh index of a slot whose candidate was refused.
constexpr std::uint32_t noRoot = 0xFFFFFFFF;
constexpr std::size_t chunksPerMesh = 32;
constexpr std::uint64_t bytesPerRoot = 100;

struct SurfaceTriangle {
    std::uint32_t mesh;
    std::uint32_t triangle;
};

void removeRefused(HBRootSet& roots)
{
    auto& places = roots.baryCoords;
    auto& meshes = roots.meshIndices;
    const auto isRefused = [](std::uint32_t mesh) { return mesh == noRoot; };
    // The mesh indices decide which places go, so the places must be compacted first. Both passes
    // drop the same slots and keep the order, so place and mesh still match.
    places.erase(thrust::remove_if(thrust::seq, places.begin(), places.end(), meshes.begin(), isRefused), places.end());
    meshes.erase(thrust::remove_if(thrust::seq, meshes.begin(), meshes.end(), isRefused), meshes.end());
}

const HBMapImage* withPixels(const HBMapImage* image)
{
    // An image that holds no pixels is treated like no image at all.
    return image && image->hasPixels() ? image : nullptr;
}

float admittedArea(const HBMapImage* image, const HBMesh& mesh, const HBChunk& triangles)
{
    float area = 0;
    for (const std::uint64_t triangle : triangles) {
        // Without an image nothing is admitted and the area is 0.
        if (image && image->admits(triangle))
            area += mesh.triangleAreas[triangle];
    }
    return area;
}

HBChunk allTriangles(const HBMesh& mesh)
{
    HBChunk triangles(mesh.triangleCount());
    std::iota(triangles.begin(), triangles.end(), 0);
    return triangles;
}

} // namespace

void HBParameters::distributeRoots(const std::string& mapName, float density, std::uint32_t seed,
                                   const std::uint8_t* cornerFlags, bool cornersUseMap, HBRootSet& out)
{
    // Comes first because the placers and the area sums rely on face masks that fit the meshes.
    const HBMapImageList* images = updateFaceMasks(mapName);
    std::vector<RootPlacer> placers;
    std::vector<SurfaceTriangle> triangles;
    for (std::uint32_t index = 0; index < meshes.size(); ++index) {
        const HBMesh* mesh = enabledMesh(index);
        // The flags run on over the triangles of all enabled meshes, so the count so far is this
        // mesh's offset. With 10 triangles, a disabled mesh and 20 triangles, the third mesh
        // starts at 10.
        const std::uint8_t* meshFlags = cornerFlags ? cornerFlags + triangles.size() : nullptr;
        // A disabled mesh gets a placer too, with a null mesh, so that `placers` can be indexed by
        // mesh.
        placers.push_back({mesh, readableImage(images, index), density, seed + index, meshFlags, cornersUseMap});
        for (std::uint32_t triangle = 0; mesh && triangle < mesh->triangleCount(); ++triangle)
            triangles.push_back({index, triangle});
    }

    std::vector<std::uint64_t> counts(triangles.size());
    parallelFor(triangles.size(), defaultGrain, [&](std::size_t i) {
        const auto [mesh, triangle] = triangles[i];
        counts[i] = placers[mesh].cornerCount(triangle) + placers[mesh].candidateCount(triangle);
    });
    // Counting first gives each triangle a range of its own, so the parallel loop below can write
    // without locks. Counts of 2, 0 and 3 start at 0, 2 and 2, with 5 slots in all.
    const std::vector<std::uint32_t> starts = offsetsFromCounts(counts);

    HBRootSet roots;
    roots.baryCoords.resize(starts.back());
    roots.meshIndices.assign(starts.back(), noRoot);
    parallelFor(triangles.size(), defaultGrain, [&](std::size_t i) {
        const auto [mesh, triangle] = triangles[i];
        BaryCoord* places = roots.baryCoords.data() + starts[i];
        std::uint32_t placed = placers[mesh].placeCorners(triangle, places);
        // A refused corner leaves its slot to one more random candidate.
        placed += placers[mesh].placeAtRandom(triangle, std::uint32_t(counts[i]) - placed, places + placed);
        // Only filled slots get a mesh index. With five slots, one corner placed and three of the
        // four remaining candidates accepted, the last slot keeps `noRoot` and is removed below.
        std::fill_n(roots.meshIndices.begin() + starts[i], placed, mesh);
    });
    removeRefused(roots);
    roots.computeMeshAttributes(meshes);
    out = std::move(roots);
}

void HBParameters::distributeTriangleRoots(const HBMapImage* image, const HBMesh& mesh, const HBChunk& triangles,
                                           float density, std::uint32_t seed, const std::uint8_t* cornerFlags,
                                           bool cornersUseMap, HBRootSet& out)
{
    // Works in sequence on one mesh and uses the seed as given, whereas `distributeRoots` adds the
    // mesh index to it.
    const RootPlacer placer{&mesh, withPixels(image), density, seed, cornerFlags, cornersUseMap};
    std::uint64_t room = 0;
    for (const std::uint32_t triangle : triangles)
        room += placer.cornerCount(triangle) + placer.candidateCount(triangle);

    // Room for the case that nothing is refused. The size must be final before `next` points into
    // the list, since growing it could move the items.
    out.baryCoords.resize(checkedCount(room));
    BaryCoord* next = out.baryCoords.data();
    for (const std::uint32_t triangle : triangles) {
        next += placer.placeCorners(triangle, next);
        // Unlike in `distributeRoots`, a refused corner brings no extra candidate here, so the two
        // can yield different numbers of roots.
        next += placer.placeAtRandom(triangle, std::uint32_t(placer.candidateCount(triangle)), next);
    }
    out.baryCoords.resize(next - out.baryCoords.data());
    // The caller passes a single mesh, so every root has index 0.
    out.meshIndices.assign(out.count(), 0);
    out.computeMeshAttributes(mesh);
}

std::size_t HBParameters::splitTrianglesIntoChunks(const std::string& mapName, std::size_t meshIndex,
                                                   std::vector<HBChunk>& chunks, const std::uint8_t* cornerFlags)
{
    if (meshIndex >= meshes.size() || !meshes[meshIndex])
        return 0;
    const HBMesh& mesh = *meshes[meshIndex];
    const HBMapImageList* images = findMap(mapName);
    const HBMapImage* image = readableImage(images, meshIndex);
    if (image) {
        (*images)[meshIndex]->updateFaceMask(findTexelMap(meshIndex), mesh);
        // A mask that does not have one entry for each triangle cannot be used, so no chunks are
        // made.
        if (image->faceMask.size() != mesh.triangleCount())
            return 0;
    }

    HBChunk selected;
    for (std::size_t triangle = 0; triangle < mesh.triangleCount(); ++triangle) {
        // Without an image only triangles with flagged corners are selected.
        if ((image && image->admits(triangle)) || hasCornerFlags(cornerFlags, triangle))
            selected.push_back(triangle);
    }
    // 32 is a target, not a limit: 100 triangles give chunks of 3 and thus 34 of them. The minimum
    // of 1 keeps the loop below advancing when fewer than 32 are selected.
    const std::size_t chunkSize = std::max<std::size_t>(selected.size() / chunksPerMesh, 1);
    const std::size_t countBefore = chunks.size();
    for (std::size_t first = 0; first < selected.size(); first += chunkSize)
        chunks.emplace_back(selected.begin() + first, selected.begin() + std::min(first + chunkSize, selected.size()));
    // Chunks already in the list stay, and only the new ones are counted.
    return chunks.size() - countBefore;
}

std::uint64_t HBParameters::estimateChunkMemory(const HBMapImage* image, const HBMesh& mesh, const HBChunk& triangles,
                                                float density)
{
    // An estimate from area alone, without roots at corners: an area of 2 at density 500 means
    // 1000 roots and 100000 bytes.
    return bytesPerRoot * wholeCount(admittedArea(withPixels(image), mesh, triangles) * density);
}

std::uint64_t HBParameters::estimateMapMemory(const std::string& mapName, float density)
{
    const HBMapImageList* images = updateFaceMasks(mapName);
    float area = 0;
    for (std::size_t index = 0; index < meshes.size(); ++index) {
        if (const HBMesh* mesh = enabledMesh(index))
            area += admittedArea(readableImage(images, index), *mesh, allTriangles(*mesh));
    }
    // The areas of all enabled meshes are summed before they become a count, so the result can
    // differ slightly from the sum of the chunks' estimates.
    return bytesPerRoot * wholeCount(area * density);
}
