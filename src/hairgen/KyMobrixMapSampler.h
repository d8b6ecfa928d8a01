#pragma once

#include "hairgen/KyMobrixHairGenerationSettings.h"
#include "kycore/geometry/KyTriBaryPnt.h"
#include "kycore/properties/KyImageSampler.h"

/// Reads one value's map at points of the growth mesh, and keeps what it has read until the map or the points change.
class KyMobrixMapSampler
{
public:
    /// The sets of points that values are kept for.
    enum Points { Roots, Clump1Centres, Clump2Centres, PointSetCount };

    /// Takes over a record's map. The image is read only when the texture is another one.
    void refresh(const hairgen::ValueMap& map);

    /// One value from 0 to 1 for each location, 1 for an unbound one; null without a readable image or locations.
    /// The array lasts until the next change of the map or `clearValues`, which is due whenever the locations change.
    const float* sampleValues(Points points, const QVector<KyTriBaryPnt>& locations, const KyFacetMesh& mesh);
    void clearValues(Points points) { m_values[points].clear(); }
    void clearValues() { m_values = {}; }

private:
    float valueAt(const KyVec2& uv, const KyTextureModifier& modifier) const;

    hairgen::ValueMap m_map;
    KyImageSampler m_imageSampler;
    std::array<std::vector<float>, PointSetCount> m_values;
};

namespace hairgen {

/// A null image for no texture, and for one that cannot be read.
QImage readTextureImage(const KyTexture* texture);
/// The same, shared with every other holder of the texture's image; null for none.
std::shared_ptr<const QImage> sharedTextureImage(const KyTexture* texture);

} // namespace hairgen
