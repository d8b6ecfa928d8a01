/*
 * Reads a strand asset through a shared handle and can keep a longer vertex list beside it. Asset
 * and list sit in one shared block, so a list built through one copy of the handle shows in the
 * others. The vertex count and the vertex pointer both switch to the list once it has entries, so
 * they must be read again after a build.
 */
#include "hairsim/HairAssetHandles.h"

#include "hairsim/StrandGeometry.h"

#include <QtMath>

namespace KyMobrixSimulation {

KyDynamicsHairSimableAsset::KyDynamicsHairSimableAsset()
{
    m_data->asset = std::make_shared<KyHairStrandAsset>();
}

KyDynamicsHairSimableAsset::KyDynamicsHairSimableAsset(KyDynamicsHairAssetData& source)
{
    m_data->asset = source.take();
}

const KyHairStrandAsset& KyDynamicsHairSimableAsset::strandAsset() const
{
    static const KyHairStrandAsset none;
    return isValid() ? *m_data->asset : none;
}

void KyDynamicsHairSimableAsset::buildVertexList()
{
    const float4* positions = strandPositions();
    if (!positions)
        return;

    QVector<float4> list(positions, positions + strandVertexCount());
    // A strand has one segment fewer than vertices: two strands of 4 give 8 strand and 6 side
    // vertices, 2 * 8 - 2 = 14.
    list.reserve(2 * strandVertexCount() - strandCount());
    for (int strand = 0; strand < strandCount(); ++strand) {
        const float4* points = strandAsset().strand(strand);
        for (int k = 0; k < verticesPerStrand() - 1; ++k) {
            // With 4 vertices a strand, the side vertices stand at 0, 90 and 180 degrees.
            const float angle = 2.0f * float(M_PI) * float(k) / float(verticesPerStrand());
            list.append(withW(segmentSideVertex(xyz(points[k]), xyz(points[k + 1]), angle), 0.0f));
        }
    }
    m_data->vertexList = list;
}

int KyDynamicsHairSimableAsset::vertexCount() const
{
    return hasVertexList() ? m_data->vertexList.size() : strandVertexCount();
}

const float4* KyDynamicsHairSimableAsset::vertexPositions() const
{
    return hasVertexList() ? m_data->vertexList.constData() : strandPositions();
}

float4* KyDynamicsHairSimableAsset::strandPositions() const
{
    return isValid() ? m_data->asset->positions.data() : nullptr;
}

float4* KyDynamicsHairSimableAsset::rootRotations() const
{
    // The substitute for a missing asset has no rotations, so a null asset is not dereferenced
    // here.
    return strandAsset().rootRotations.isEmpty() ? nullptr : m_data->asset->rootRotations.data();
}

} // namespace KyMobrixSimulation
