#pragma once

#include "hairbuilder/HBTypes.h"

/// What a guide set keeps of a growth mesh.
struct HBMeshSnapshot {
    std::vector<std::uint32_t> meshIndices; ///< The index of the growth mesh, once for each vertex.
    std::vector<V3f> positions;
    std::vector<std::uint32_t> triangleIndices; ///< Three vertices a triangle.

    /// Adds the size of the record to `total`.
    void serializedSize(std::uint64_t& total) const;
    void serialize(std::uint8_t* destination) const;
    /// False, with nothing changed, for a cut-off or corrupt record.
    bool deserialize(const std::uint8_t* source, const std::uint8_t* end);
};
