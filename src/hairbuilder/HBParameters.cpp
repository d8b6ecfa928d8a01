/*
 * Keeps the maps and texel maps of a hair build in step with its growth meshes, and samples the
 * maps at hair roots. The lists run parallel by mesh index, so a null or disabled mesh still takes
 * up an entry. For stored maps the order is `decompressMaps`, then `prepareMaps`, because face
 * masks cannot be computed without pixels. Non-empty `texelMaps` mark the maps as prepared.
 */
#include "hairbuilder/HBParameters.h"

#include "common/ParallelFor.h"

using namespace HB;

namespace {

constexpr int samplingGrain = 200;

template <class Value, class Sample>
void sampleAtRoots(const HBMapImageList* images, const HBRootSet& roots, const std::vector<V2f>& uvs,
                   std::vector<Value>& out, const Sample& sample)
{
    out.clear();
    // The mesh of the first root decides for the whole set. An empty output therefore means that
    // there is no map, while a zero can be a sampled value.
    if (roots.meshIndices.empty() || !readableImage(images, roots.meshIndices.front()))
        return;
    out.resize(uvs.size());
    parallelFor(uvs.size(), samplingGrain, [&](std::size_t root) {
        // Looked up root by root, since a set may span several meshes. Each call writes only its
        // own element.
        const HBMapImage* image = readableImage(images, roots.meshIndices[root]);
        out[root] = image ? sample(*image, uvs[root]) : Value(0);
    });
}

void restorePixels(HBMapImage& image)
{
    // A conversion needs empty pixels, so when both streams are present and the first decodes, the
    // second does nothing; if the first fails, the second still gets its turn.
    image.decodeJpegLs();
    image.decompressZlib();
    if (image.pixels.empty() && image.size != 0) {
        image.pixels.assign(pictureBytes(image.size), 0);
        // A leftover stream would keep the target of a later compression filled, and that
        // compression would then do nothing.
        releaseStorage(image.zlibData);
        releaseStorage(image.jpegLsData);
    }
}

std::uint32_t kindOfMap(const HBMapImageList& images)
{
    for (const auto& image : images) {
        if (image)
            return image->kind;
    }
    return HBMapImage::ValueMap;
}

} // namespace

void HBParameters::setMeshes(HBMeshList newMeshes)
{
    meshes = std::move(newMeshes);
    meshEnabled.resize(meshes.size(), false);
    // The texel maps describe the old meshes, and while they exist `prepareMaps` would return at
    // once.
    releaseTexelMaps();
}

const HBMesh* HBParameters::enabledMesh(std::size_t index) const
{
    return index < meshes.size() && isSet(meshEnabled, index) ? meshes[index].get() : nullptr;
}

void HBParameters::initGuides(HBGuideSet& guideSet) const
{
    guideSet = HBGuideSet();
    guideSet.setMeshes(meshes);
    guideSet.updateRootFrames(meshes);
    // Disabled meshes get guides too. Meshes with two vertices, null and one vertex give the pairs
    // (0, 0), (0, 1) and (2, 0).
    for (std::uint32_t mesh = 0; mesh < meshes.size(); ++mesh) {
        for (std::uint32_t vertex = 0; meshes[mesh] && vertex < meshes[mesh]->vertices.size(); ++vertex) {
            guideSet.guideMeshIndex.push_back(mesh);
            guideSet.guideVertexIndex.push_back(vertex);
        }
    }
}

const HBMapImageList* HBParameters::findMap(const std::string& key) const
{
    const auto found = maps.find(key);
    return found == maps.end() ? nullptr : &found->second;
}

const HBTexelMap* HBParameters::findTexelMap(std::size_t mesh) const
{
    return mesh < texelMaps.size() ? &texelMaps[mesh] : nullptr;
}

void HBParameters::prepareMaps()
{
    if (!texelMaps.empty())
        return;
    // Sized before the parallel loop, so that the tasks fill separate elements and the vector
    // never reallocates under them.
    texelMaps.assign(meshes.size(), HBTexelMap(mapSize));
    parallelFor(meshes.size(), 1, [this](std::size_t mesh) { buildTexelMapOfMesh(mesh); });

    for (auto& [key, images] : maps) {
        completeMap(images);
        for (std::size_t mesh = 0; mesh < meshes.size(); ++mesh) {
            if (!images[mesh] || !meshes[mesh])
                continue;
            // Binding marks the mask dirty, without which the update would skip it. `completeMap`
            // has already made the list long enough for this index.
            images[mesh]->bindMesh(*meshes[mesh]);
            images[mesh]->updateFaceMask(findTexelMap(mesh), *meshes[mesh]);
        }
    }
}

void HBParameters::completeMap(HBMapImageList& images) const
{
    // Read before the resize, which may drop the only image that tells the kind.
    const std::uint32_t kind = kindOfMap(images);
    images.resize(meshes.size());
    for (std::size_t mesh = 0; mesh < meshes.size(); ++mesh) {
        if (enabledMesh(mesh) && !images[mesh]) {
            images[mesh] = std::make_unique<HBMapImage>(mapSize);
            images[mesh]->kind = kind;
        }
    }
}

void HBParameters::buildTexelMapOfMesh(std::size_t meshIndex)
{
    if (const HBMesh* mesh = enabledMesh(meshIndex); mesh && findTexelMap(meshIndex))
        texelMaps[meshIndex].build(*mesh);
}

void HBParameters::releaseTexelMaps()
{
    releaseStorage(texelMaps);
}

void HBParameters::forEachImage(const std::function<void(HBMapImage&)>& action)
{
    for (auto& [key, images] : maps) {
        for (auto& image : images) {
            if (image)
                action(*image);
        }
    }
}

// Leaves the texel maps in place; call `releaseTexelMaps` as well, or a later `prepareMaps` does
// nothing.
void HBParameters::compressMaps()
{
    forEachImage(&HBMapImage::compressZlib);
}

void HBParameters::decompressMaps()
{
    forEachImage(restorePixels);
}

const HBMapImageList* HBParameters::updateFaceMasks(const std::string& key)
{
    const HBMapImageList* images = findMap(key);
    for (std::size_t index = 0; images && index < images->size(); ++index) {
        // The list is const but the images it points to are not, so their masks can be updated
        // through it. Clean masks are not recomputed.
        if (const HBMesh* mesh = enabledMesh(index); mesh && (*images)[index])
            (*images)[index]->updateFaceMask(findTexelMap(index), *mesh);
    }
    return images;
}

const HBMapValueSlots& HBParameters::precomputedMapValues(std::size_t rootSet) const
{
    // One shared all-null entry, so that a reference can be returned for a set without slots.
    static const HBMapValueSlots none;
    return rootSet < mapValueSlots.size() ? mapValueSlots[rootSet] : none;
}

void HBParameters::sampleMapValues(const HBMapImageList* images, const HBRootSet& roots, const std::vector<V2f>& uvs,
                                   std::vector<float>& out)
{
    sampleAtRoots(images, roots, uvs, out, std::mem_fn(&HBMapImage::filteredRed));
}

void HBParameters::sampleMapColours(const HBMapImageList* images, const HBRootSet& roots, const std::vector<V2f>& uvs,
                                    std::vector<V3f>& out)
{
    sampleAtRoots(images, roots, uvs, out, [](const HBMapImage& image, const V2f& uv) {
        const std::uint8_t* pixel = image.nearestPixel(uv);
        // Bytes become fractions and alpha is ignored: 255, 0, 51 gives (1, 0, 0.2).
        return V3f(pixel[0], pixel[1], pixel[2]) * HBMapImage::unitPerByte;
    });
}
