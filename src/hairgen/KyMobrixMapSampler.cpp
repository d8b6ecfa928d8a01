/*
 * Turns texture maps into floats from 0 to 1, one for each surface location. `refresh` compares
 * the new map with the held one and drops the cached values when they differ; `sampleValues` fills
 * the array of a point set in parallel when it is first asked for. A cached array is recognised by
 * its length alone, so the same number of moved locations needs `clearValues` first.
 */
#include "hairgen/KyMobrixMapSampler.h"

#include "common/ParallelFor.h"
#include "hairgen/SurfacePoints.h"

#include <algorithm>

using namespace hairgen;

namespace {
constexpr int grainSize = 100;
}

QImage hairgen::readTextureImage(const KyTexture* texture)
{
    QImage image;
    return texture && texture->getImageData(image) ? image : QImage();
}

std::shared_ptr<const QImage> hairgen::sharedTextureImage(const KyTexture* texture)
{
    return texture ? texture->getImage() : nullptr;
}

void KyMobrixMapSampler::refresh(const ValueMap& map)
{
    if (m_map == map)
        return;
    if (m_map.texture != map.texture)
        m_imageSampler.setImage(sharedTextureImage(map.texture.get()));
    m_map = map;
    clearValues();
}

const float* KyMobrixMapSampler::sampleValues(Points points, const QVector<KyTriBaryPnt>& locations,
                                              const KyFacetMesh& mesh)
{
    if (!m_imageSampler.hasImage() || locations.isEmpty())
        return nullptr;

    std::vector<float>& values = m_values[points];
    if (values.size() != std::size_t(locations.size())) {
        const KyTextureModifier modifier = m_map.textureModifier.value_or(KyTextureModifier());
        values.resize(locations.size());
        parallelFor(locations.size(), grainSize, [&](int i) {
            values[i] = locations[i].isBound() ? valueAt(uvAt(mesh, locations[i]), modifier) : 1;
        });
    }
    return values.data();
}

float KyMobrixMapSampler::valueAt(const KyVec2& uv, const KyTextureModifier& modifier) const
{
    const KyVec2 tiled =
        collapseToUnitSquare({uv.x * modifier.getHorizontalTiles() + modifier.getHorizontalTilingOffset(),
                              uv.y * modifier.getVerticalTiles() - modifier.getVerticalTilingOffset()});
    const float grey = m_imageSampler.bilinearInterpolationValue(tiled.x, 1 - tiled.y);
    // Grey 0.25, inverted, with scale 2 and offset -0.5 gives 0.75 * 2 - 0.5 = 1.
    const float value = (modifier.isInverted() ? 1 - grey : grey) * modifier.getScale() + modifier.getOffset();
    // A NaN fails the comparison and becomes 0.
    return value > 0 ? std::min(value, 1.0f) : 0;
}
