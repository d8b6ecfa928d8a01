#pragma once

#include "hairsim/KyHairStrandAsset.h"

#include <memory>

namespace KyMobrixSimulation {

/// A shared strand asset on its way from a builder or reader to its user, who takes it out of the handle.
class KyDynamicsHairAssetData
{
public:
    /// Null once it has been taken.
    KyHairStrandAsset* asset() const { return m_asset.get(); }
    bool hasPositions() const { return m_asset && m_asset->positions; }
    std::shared_ptr<KyHairStrandAsset> take() { return std::exchange(m_asset, {}); }

private:
    std::shared_ptr<KyHairStrandAsset> m_asset = std::make_shared<KyHairStrandAsset>();
};

/// A strand asset as the solver's tables see it. Copies share everything. Without an asset, counts are 0 and arrays
/// null.
class KyDynamicsHairSimableAsset
{
public:
    /// Holds an empty asset.
    KyDynamicsHairSimableAsset();
    /// Takes the asset out of `source`.
    explicit KyDynamicsHairSimableAsset(KyDynamicsHairAssetData& source);

    /// True for an empty asset as well; `strandPositions` tells whether there is hair.
    bool isValid() const { return m_data->asset != nullptr; }
    const KyHairStrandAsset& strandAsset() const;

    /// Extends the vertices by a side vertex for every segment, which lets springs resist the twist of a strand.
    void buildVertexList();
    bool hasVertexList() const { return !m_data->vertexList.isEmpty(); }
    /// The strands' vertices, followed by the side vertices when there are any.
    int vertexCount() const;
    const float4* vertexPositions() const;

    float4* strandPositions() const;
    float4* rootRotations() const;
    int verticesPerStrand() const { return strandAsset().numVerticesPerStrand; }
    int strandCount() const { return strandAsset().realStrandCount; }
    int strandVertexCount() const { return strandAsset().realVertexCount; }
    int totalStrandCount() const { return strandAsset().numTotalStrands; }
    int totalVertexCount() const { return strandAsset().numTotalVertices; }
    int segmentCount() const { return totalVertexCount() - totalStrandCount(); }

private:
    struct Data {
        std::shared_ptr<KyHairStrandAsset> asset;
        QVector<float4> vertexList;
    };

    std::shared_ptr<Data> m_data = std::make_shared<Data>();
};

} // namespace KyMobrixSimulation
